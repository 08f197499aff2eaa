/*
 * Serves projects from the local database and records each write for sync. Reads map the DAO's row
 * streams to domain records. Each write runs the row change first and the outbox entry second
 * inside one transaction, so an exception from the first step means the second is never reached.
 */
#include "features/projects/data/project_repository_impl.h"

#include "core/database/missing_record_exception.h"
#include "core/state/stream_map.h"
#include "core/utils/json_writer.h"
#include "features/projects/data/project_model.h"

namespace korvane {

Stream<std::vector<Project>> ProjectRepositoryImpl::watchAll() const {
  return mapStream(m_projectsDao.watchAll(), [](const std::vector<ProjectRow>& rows) {
    std::vector<Project> projects;
    projects.reserve(rows.size());
    for (const auto& row : rows) projects.push_back(ProjectModel::fromRow(row));
    return projects;
  });
}

// A missing row is passed on as an empty value, so a listener hears about it instead of waiting.
Stream<std::optional<Project>> ProjectRepositoryImpl::watchById(const QString& id) const {
  return mapStream(m_projectsDao.watchById(id), [](const std::optional<ProjectRow>& row) -> std::optional<Project> {
    if (!row) return std::nullopt;
    return ProjectModel::fromRow(*row);
  });
}

// The work is handed over as a lambda and its result arrives by future, so the project is captured
// by value and the caller's object may go away. The DAOs are captured by reference and must
// outlive the transaction; this repository object itself is not captured.
QFuture<void> ProjectRepositoryImpl::addProject(const Project& project) const {
  const ProjectsDao& projects = m_projectsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&projects, &sync, project](Tx& tx) {
    projects.insertProject(tx, ProjectModel::toInsertCompanion(project));
    sync.enqueueOperation(tx, EntityTable::projects, project.id, OperationType::create, ProjectModel::toJson(project));
  });
}

QFuture<void> ProjectRepositoryImpl::updateProject(const Project& project) const {
  const ProjectsDao& projects = m_projectsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&projects, &sync, project](Tx& tx) {
    // The check has to stand before the enqueue: when the update matched no row it throws, the
    // returned future fails and no operation is queued for a project that is not stored.
    MissingRecordException::requireChanged(projects.updateProject(tx, ProjectModel::toUpdateCompanion(project)));
    sync.enqueueOperation(tx, EntityTable::projects, project.id, OperationType::update, ProjectModel::toJson(project));
  });
}

QFuture<void> ProjectRepositoryImpl::deleteProject(const QString& id) const {
  const ProjectsDao& projects = m_projectsDao;
  const SyncDao& sync = m_syncDao;
  return m_db.transaction([&projects, &sync, id](Tx& tx) {
    // Missing or already deleted: nothing changed, and nothing may be queued.
    MissingRecordException::requireChanged(projects.softDeleteProject(tx, id));
    // The row is soft-deleted, and the queued payload carries the id alone.
    sync.enqueueOperation(tx, EntityTable::projects, id, OperationType::remove,
                          JsonObjectWriter().add(QStringLiteral("id"), id).toString());
  });
}

}  // namespace korvane
