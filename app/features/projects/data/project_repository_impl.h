#pragma once

// Projects over the local database: the projects DAO for the rows and the
// outbox DAO for the queued change, both in one transaction per write.

#include "core/database/app_database.h"
#include "core/database/daos/projects_dao.h"
#include "core/database/daos/sync_dao.h"
#include "features/projects/domain/project_repository.h"

namespace korvane {

class ProjectRepositoryImpl final : public ProjectRepository {
 public:
  ProjectRepositoryImpl(AppDatabase& db, ProjectsDao& projectsDao, SyncDao& syncDao)
      : m_db(db), m_projectsDao(projectsDao), m_syncDao(syncDao) {}

  Stream<std::vector<Project>> watchAll() const override;
  Stream<std::optional<Project>> watchById(const QString& id) const override;

  QFuture<void> addProject(const Project& project) const override;
  QFuture<void> updateProject(const Project& project) const override;
  QFuture<void> deleteProject(const QString& id) const override;

 private:
  AppDatabase& m_db;
  ProjectsDao& m_projectsDao;
  SyncDao& m_syncDao;
};

}  // namespace korvane
