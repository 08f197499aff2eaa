#pragma once

// Statements and their items over the local database: the statements DAO for
// the rows and the outbox DAO for the queued change, both in one transaction
// per write.

#include "core/database/app_database.h"
#include "core/database/daos/statements_dao.h"
#include "core/database/daos/sync_dao.h"
#include "features/statements/domain/statement_repository.h"

namespace korvane {

class StatementRepositoryImpl final : public StatementRepository {
 public:
  StatementRepositoryImpl(AppDatabase& db, StatementsDao& statementsDao, SyncDao& syncDao)
      : m_db(db), m_statementsDao(statementsDao), m_syncDao(syncDao) {}

  Stream<std::vector<Statement>> watchByProject(const QString& projectId) const override;
  Stream<std::optional<Statement>> watchById(const QString& statementId) const override;
  Stream<std::vector<StatementItem>> watchItems(const QString& statementId) const override;

  QFuture<void> addStatement(const Statement& statement) const override;
  QFuture<void> updateStatement(const Statement& statement) const override;
  QFuture<void> deleteStatement(const QString& statementId) const override;
  QFuture<void> addItem(const StatementItem& item) const override;
  QFuture<void> updateItem(const StatementItem& item) const override;
  QFuture<void> deleteItem(const QString& itemId) const override;

  QFuture<bool> isPushed(const QString& statementId) const override;

 private:
  AppDatabase& m_db;
  StatementsDao& m_statementsDao;
  SyncDao& m_syncDao;
};

}  // namespace korvane
