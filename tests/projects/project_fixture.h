/*
 * Builds one repository on the test database and lends it by reference to use cases made fresh for
 * each call. What a use case writes can then be read back through the same database, as project
 * rows or as queued operations. The repository has to be released before the base fixture tears
 * down.
 */
#pragma once

// A project repository over a database file in a temporary folder, use cases
// on a clock the test sets, and readers of the stored rows and the outbox.

#include <gtest/gtest.h>

#include <QDateTime>

#include <memory>
#include <vector>

#include "core/database/daos/projects_dao.h"
#include "core/database/daos/sync_dao.h"
#include "core/utils/clock.h"
#include "database/database_test_util.h"
#include "features/projects/data/project_repository_impl.h"
#include "features/projects/domain/usecases/add_project_usecase.h"
#include "features/projects/domain/usecases/delete_project_usecase.h"
#include "features/projects/domain/usecases/edit_project_usecase.h"
#include "support/manual_clock.h"

namespace korvane::test {

class ProjectTest : public DatabaseTest {
 protected:
  ProjectRepositoryImpl& repository() {
    // Made on first use, so a test that needs no repository never builds one.
    if (!m_repository) m_repository = std::make_unique<ProjectRepositoryImpl>(db(), db().projectsDao(), db().syncDao());
    return *m_repository;
  }
  AddProjectUsecase add() { return AddProjectUsecase(repository(), clock); }
  EditProjectUsecase edit() { return EditProjectUsecase(repository(), clock); }
  DeleteProjectUsecase remove() { return DeleteProjectUsecase(repository()); }

  std::vector<ProjectRow> projectRows() {
    return await(db().run([](Tx& tx) { return tx.select<ProjectRow>("SELECT * FROM \"projects\" ORDER BY rowid"); }));
  }
  std::vector<PendingOperationRow> outbox() {
    const SyncDao& sync = db().syncDao();
    return await(db().run([&sync](Tx& tx) { return sync.getAllOperations(tx); }));
  }

  void TearDown() override {
    // The repository was built on the database and its DAOs, so it goes before the base class
    // cleans up.
    m_repository.reset();
    DatabaseTest::TearDown();
  }

  // Stands still until a test moves it, so stamped times are predictable.
  ManualClock clock{QDateTime(QDate(2024, 5, 1), QTime(9, 0))};

 private:
  std::unique_ptr<ProjectRepositoryImpl> m_repository;
};

}  // namespace korvane::test
