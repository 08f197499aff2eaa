/*
 * Reads and writes project rows. The two streams treat deletion differently: watchAll drops a
 * soft-deleted project, while watchById keeps delivering it with its flag set.
 */
#include "core/database/daos/projects_dao.h"

#include "core/database/daos/dao_support.h"

namespace korvane {

const ProjectsTable& ProjectsDao::projectsTable() const { return m_db.projectsTable(); }

Stream<std::vector<ProjectRow>> ProjectsDao::watchAll() const {
  return dao::watch(m_db, {TableId::projects}, [](Tx& tx) {
    return tx.select<ProjectRow>(
        "SELECT * FROM \"projects\" WHERE \"is_deleted\" = 0 ORDER BY \"created_at\" DESC, \"rowid\" DESC");
  });
}

Stream<std::optional<ProjectRow>> ProjectsDao::watchById(const QString& id) const {
  return dao::watch(m_db, {TableId::projects}, [id](Tx& tx) {
    // No is_deleted filter, so a listener sees a soft delete as a changed row; an empty optional
    // means that no row has this id.
    return tx.selectOne<ProjectRow>("SELECT * FROM \"projects\" WHERE \"id\" = ?", id);
  });
}

QFuture<bool> ProjectsDao::isPushed(const QString& id) const {
  return dao::read(m_db, [id](Tx& tx) { return isPushed(tx, id); });
}

// The dao:: prefix is needed, since the plain name would find this class's own overloads instead
// of the shared template.
bool ProjectsDao::isPushed(Tx& tx, const QString& id) { return dao::isPushed<ProjectsSchema>(tx, id); }

qint64 ProjectsDao::insertProject(Tx& tx, const ProjectsTableCompanion& companion) const {
  return tx.insert(companion);
}

int ProjectsDao::updateProject(Tx& tx, const ProjectsTableCompanion& companion) const {
  return dao::updateById(tx, companion);
}

int ProjectsDao::softDeleteProject(Tx& tx, const QString& id) const {
  // Flags the project row alone; rows of other tables that carry its id are not touched.
  return dao::softDelete<ProjectsTableCompanion>(tx, id);
}

}  // namespace korvane
