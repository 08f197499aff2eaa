#pragma once

// Projects: the live list, one project by id (deleted ones included) and the
// writes. Writes run inside the caller's transaction and catch nothing. A soft
// delete returns the rows it changed: 0 when the row is missing or already
// deleted. Rows that tie on a list's order come by creation time, then by
// insertion order.

#include <QFuture>
#include <QString>

#include <optional>
#include <vector>

#include "core/database/tables/projects_table.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

class ProjectsDao {
 public:
  explicit ProjectsDao(AppDatabase& db) : m_db(db) {}
  AppDatabase& attachedDatabase() const { return m_db; }

  const ProjectsTable& projectsTable() const;

  // Live projects, newest created_at first.
  Stream<std::vector<ProjectRow>> watchAll() const;
  // The project with this id, also after its soft delete; none when no row has it.
  Stream<std::optional<ProjectRow>> watchById(const QString& id) const;
  // True when the row has a server id, deleted or not.
  QFuture<bool> isPushed(const QString& id) const;
  static bool isPushed(Tx& tx, const QString& id);

  qint64 insertProject(Tx& tx, const ProjectsTableCompanion& companion) const;
  int updateProject(Tx& tx, const ProjectsTableCompanion& companion) const;
  int softDeleteProject(Tx& tx, const QString& id) const;

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
