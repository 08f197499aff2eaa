/*
 * Exercises the outbox queue stored in pending_operations. Rows are queued inside a write
 * transaction, taken in batches, moved between pending, syncing and failed, and finally deleted;
 * the tests read them back after each step. The fixture queues rows under a fixed clock, and since
 * ids start at 1 in a new file, the tests name rows by number. Steps are awaited one after
 * another, while live lists and change signals arrive through the event loop and have to be waited
 * for.
 */
#include <gtest/gtest.h>
#include <QJsonDocument>
#include <QJsonObject>
#include <QSignalSpy>

#include "core/database/daos/sync_dao.h"
#include "database_test_util.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Swapped texts must not compile: the table and the operation are typed.
template <typename... A>
concept CanEnqueue = requires(const SyncDao& dao, Tx& tx, A... a) {
  // The call is only checked for validity and never runs; the pack lets one concept try the four
  // argument types in any order.
  dao.enqueueOperation(tx, a...);
};
// This positive case gives the refusals below their meaning: if the method were renamed, the
// concept would be false for every order and those would pass on their own.
static_assert(CanEnqueue<EntityTable, QString, OperationType, QString>);
static_assert(!CanEnqueue<QString, QString, QString, QString>);
static_assert(!CanEnqueue<QString, EntityTable, OperationType, QString>);
static_assert(!CanEnqueue<EntityTable, QString, QString, OperationType>);

class SyncDaoTest : public DatabaseTest {
 protected:
  SyncDao& dao() { return db().syncDao(); }

  // Queues n rows, each in its own awaited transaction, so ids follow the loop. Row i is stamped
  // start + i * secondsApart: three rows one second apart get 1700000000, 1700000001 and
  // 1700000002. With the default of 0 all rows share one time and only the id tells them apart.
  void enqueue(int n, QDateTime start = at(1700000000), int secondsApart = 0) {
    for (int i = 0; i < n; ++i) {
      // The time is captured by value, so the clock stands still for this row; it must be set
      // before the transaction, where the row gets its created_at.
      dao().setClock([t = start.addSecs(qint64(i) * secondsApart)] { return t; });
      await(db().transaction([this, i](Tx& tx) {
        dao().enqueueOperation(tx, EntityTable::workshopPayments, QStringLiteral("e%1").arg(i), OperationType::create,
                               QStringLiteral("{}"));
      }));
    }
    // Takes the fixed clock away so the last row's time does not leak into later steps. A test
    // that wants its own clock must therefore set it after calling enqueue.
    dao().setClock({});
  }
  std::vector<PendingOperationRow> all() {
    return await(db().run([this](Tx& tx) { return dao().getAllOperations(tx); }));
  }
  // The id must exist: the optional result is dereferenced without a check.
  PendingOperationRow row(qint64 id) {
    return *await(db().run([id](Tx& tx) {
      return tx.selectOne<PendingOperationRow>("SELECT * FROM pending_operations WHERE id = ?", id);
    }));
  }
  // Keeps the order of the rows, so comparing the result also checks the sorting.
  static std::vector<qint64> ids(const std::vector<PendingOperationRow>& rows) {
    std::vector<qint64> out;
    for (const auto& r : rows) out.push_back(r.id);
    return out;
  }
};

TEST_F(SyncDaoTest, EnqueueStoresTheTextsAndDefaults) {
  dao().setClock([] { return QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30, 750)); });
  const QString payload = QString::fromUtf8(QJsonDocument(QJsonObject{{"id", "sp-1"}}).toJson(QJsonDocument::Compact));
  await(db().transaction([&](Tx& tx) {
    dao().enqueueOperation(tx, EntityTable::supplierPayments, "sp-1", OperationType::remove, payload);
  }));
  auto rows = all();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].entityTable, "supplier_payments");
  EXPECT_EQ(rows[0].entityId, "sp-1");
  // The enumerator is called remove because delete is a C++ keyword; the stored text is still
  // "delete".
  EXPECT_EQ(rows[0].operationType, "delete");
  EXPECT_EQ(rows[0].payloadJson, "{\"id\":\"sp-1\"}");
  // The clock gave 10:15:30.750. The fraction is cut off, not rounded, or this would read
  // 10:15:31.
  EXPECT_EQ(rows[0].createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30)));
  EXPECT_EQ(rows[0].attemptCount, 0);
  EXPECT_EQ(rows[0].status, "pending");
  EXPECT_FALSE(rows[0].lastAttemptAt.has_value());
  EXPECT_FALSE(rows[0].errorMessage.has_value());
  EXPECT_TRUE(rows[0].toString().startsWith("PendingOperationRow(id: 1, entityTable: supplier_payments, "));
  // Converts every table to its name and back. The cast from int relies on the enumerators running
  // from 0 to kEntityTableCount - 1 without gaps.
  for (int i = 0; i < kEntityTableCount; ++i)
    EXPECT_EQ(entityTableFromName(QString::fromLatin1(entityTableName(EntityTable(i)).data())), EntityTable(i));
  EXPECT_EQ(operationTypeText(OperationType::create), "create");
  EXPECT_EQ(operationTypeText(OperationType::update), "update");
  EXPECT_EQ(outboxStatusText(OutboxStatus::syncing), "syncing");
}

TEST_F(SyncDaoTest, AFailedRepositoryTransactionLeavesNeitherChangeNorOutboxRow) {
  EXPECT_THROW(await(db().transaction([this](Tx& tx) {
                 tx.insert(projectInsert("p1"));
                 dao().enqueueOperation(tx, EntityTable::projects, "p1", OperationType::create, "{}");
                 tx.insert(projectInsert("p1"));  // fails after both writes
               })),
               DatabaseException);
  EXPECT_TRUE(all().empty());
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); })), 0);
  // A companion refused by validation rolls back the same way.
  EXPECT_THROW(await(db().transaction([this](Tx& tx) {
                 dao().enqueueOperation(tx, EntityTable::projects, "p1", OperationType::create, "{}");
                 // The empty second argument is what gets refused; the outbox row queued just
                 // before it must disappear as well.
                 tx.insert(projectInsert("p1", ""));
               })),
               InvalidDataException);
  EXPECT_TRUE(all().empty());
}

// Takes one row through pending, syncing and failed. All three count as unsynced; only deleting
// the row clears the answer.
TEST_F(SyncDaoTest, HasUnsyncedOperationsForEveryStatus) {
  EXPECT_FALSE(await(dao().hasUnsyncedOperations()));
  enqueue(1);
  EXPECT_TRUE(await(dao().hasUnsyncedOperations()));
  await(dao().markSyncing({1}));
  EXPECT_TRUE(await(dao().hasUnsyncedOperations()));
  await(dao().markFailed(1, 1, QStringLiteral("x"), true));
  EXPECT_TRUE(await(dao().hasUnsyncedOperations()));
  await(dao().deleteOperation(1));
  EXPECT_FALSE(await(dao().hasUnsyncedOperations()));
}

TEST_F(SyncDaoTest, BatchesOfTwentyExcludeTakenIdsAndOtherStatuses) {
  // Of 27 rows, 26 becomes syncing and 27 failed, which leaves 25 pending: a full batch of 20,
  // then 5, then none.
  enqueue(27);
  await(dao().markSyncing({26}));
  await(dao().markFailed(27, 1, std::nullopt, true));
  auto first = await(dao().getNextBatch({}));
  std::vector<qint64> expected;
  for (qint64 i = 1; i <= 20; ++i) expected.push_back(i);
  EXPECT_EQ(ids(first), expected);

  QSet<qint64> taken(expected.begin(), expected.end());
  EXPECT_EQ(ids(await(dao().getNextBatch(taken))), (std::vector<qint64>{21, 22, 23, 24, 25}));
  for (qint64 i = 21; i <= 25; ++i) taken.insert(i);
  EXPECT_TRUE(await(dao().getNextBatch(taken)).empty());

  // A very long push: the taken set has no bound.
  QSet<qint64> huge;
  // 60,000 ids are far more than the 32,766 bound parameters SQLite accepts by default, so a query
  // with one placeholder per id would fail here. Only id 1 of the set exists, so the batch starts
  // at 2.
  for (qint64 i = 100; i < 60100; ++i) huge.insert(i);
  huge.insert(1);
  EXPECT_EQ(ids(await(dao().getNextBatch(huge))).front(), 2);
}

TEST_F(SyncDaoTest, BatchesAfterTheLastTakenIdWalkTheKeyAndSkipOtherStatuses) {
  enqueue(27);
  await(dao().markSyncing({3, 26}));
  await(dao().markFailed(27, 1, std::nullopt, true));
  const auto after = [this](qint64 last) {
    return ids(await(db().run([this, last](Tx& tx) { return dao().getNextBatchAfter(tx, last); })));
  };
  // Ids 1 to 21 without 3 make exactly 20: the limit counts matching rows, not rows passed over.
  // The last id, 21, is then the starting point of the next call.
  std::vector<qint64> expected;
  for (qint64 i = 1; i <= 21; ++i) {
    if (i != 3) expected.push_back(i);
  }
  EXPECT_EQ(after(0), expected);
  EXPECT_EQ(after(21), (std::vector<qint64>{22, 23, 24, 25}));
  // Rows 26 and 27 still exist past 25 but are not pending.
  EXPECT_TRUE(after(25).empty());
  // The query walks the primary key: no sort, no scan of the rows before.
  const QString plan = await(db().run([](Tx& tx) {
    QString detail;
    // EXPLAIN QUERY PLAN returns id, parent, an unused column and the readable detail, hence
    // column 3.
    auto cursor = tx.query(Sql("EXPLAIN QUERY PLAN ") + SyncDao::kNextBatchAfterQuery, qint64(0));
    while (cursor.next()) detail += cursor.get<QString>(3) + QLatin1Char('\n');
    return detail;
  }));
  // "rowid>?" shows a seek to the starting key; a TEMP B-TREE entry would mean the rows are sorted
  // separately.
  EXPECT_TRUE(plan.contains("INTEGER PRIMARY KEY (rowid>?)")) << plan.toStdString();
  EXPECT_FALSE(plan.contains("TEMP B-TREE")) << plan.toStdString();
}

TEST_F(SyncDaoTest, MarkFailedResetsAndDeletesFollowTheStates) {
  enqueue(3);
  dao().setClock([] { return at(1800000000); });
  // The last argument decides the state: false returns the row to pending for another try, true
  // parks it as failed. The attempt count is stored as given, not added up.
  await(dao().markFailed(1, 3, QStringLiteral("رفض الخادم"), false));
  auto r1 = row(1);
  EXPECT_EQ(r1.status, "pending");
  EXPECT_EQ(r1.attemptCount, 3);
  EXPECT_EQ(r1.lastAttemptAt, at(1800000000));
  EXPECT_EQ(r1.errorMessage, QStringLiteral("رفض الخادم"));

  await(dao().markFailed(1, 4, QStringLiteral("نهائي"), true));
  EXPECT_EQ(row(1).status, "failed");
  EXPECT_EQ(row(1).attemptCount, 4);

  // Manual retry: pending, count 0, no message, last attempt kept.
  await(dao().resetToPending(1));
  auto retried = row(1);
  EXPECT_EQ(retried.status, "pending");
  EXPECT_EQ(retried.attemptCount, 0);
  EXPECT_FALSE(retried.errorMessage.has_value());
  EXPECT_EQ(retried.lastAttemptAt, at(1800000000));

  // resetSyncing touches only "syncing" rows and only their status.
  await(dao().markSyncing({2, 3}));
  // Moves row 3 on from syncing to failed, so that only row 2 is left for resetSyncing to change.
  await(dao().markFailed(3, 2, QStringLiteral("m"), true));
  await(dao().resetSyncing());
  EXPECT_EQ(row(2).status, "pending");
  EXPECT_EQ(row(3).status, "failed");

  // Unknown ids change nothing and fail nothing.
  await(dao().markFailed(999, 1, std::nullopt, true));
  await(dao().resetToPending(999));
  await(dao().deleteOperation(999));
  EXPECT_EQ(all().size(), 3u);

  // Synced rows are deleted whatever their state: row 1 is pending and row 3 failed at this point.
  await(dao().markSyncedMany({1, 3}));
  EXPECT_EQ(ids(all()), (std::vector<qint64>{2}));
  await(dao().deleteOperation(2));
  EXPECT_TRUE(all().empty());
}

TEST_F(SyncDaoTest, EmptyListsIssueNoStatement) {
  enqueue(1);
  QSignalSpy spy(&db(), &AppDatabase::tablesChanged);
  await(dao().markSyncedMany({}));
  await(dao().markSyncing({}));
  // Change signals are delivered through the event loop, so a count of zero proves something only
  // after pending events have run.
  pumpEvents();
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(all().size(), 1u);
}

TEST_F(SyncDaoTest, LiveListsInTheirOrdersFollowEveryCommit) {
  // Queued a second apart: 1 oldest.
  enqueue(3, at(1700000000), 1);
  std::vector<std::vector<qint64>> allSeen, failedSeen;
  auto subAll = dao().watchAllOperations().listen([&](const auto& rows) { allSeen.push_back(ids(rows)); });
  auto subFailed = dao().watchFailedOperations().listen([&](const auto& rows) { failedSeen.push_back(ids(rows)); });
  // Both first results must be in before the commits below, or the starting lists could be missed.
  ASSERT_TRUE(QTest::qWaitFor([&] { return allSeen.size() == 1 && failedSeen.size() == 1; }, 5000));
  EXPECT_EQ(allSeen.back(), (std::vector<qint64>{1, 2, 3}));
  EXPECT_TRUE(failedSeen.back().empty());

  await(dao().markFailed(1, 1, std::nullopt, true));
  await(dao().markFailed(3, 1, std::nullopt, true));
  // Waits for the content and not for a number of results, because two commits close together need
  // not give two separate lists.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !failedSeen.back().empty() && failedSeen.back().size() == 2; }, 5000));
  EXPECT_EQ(failedSeen.back(), (std::vector<qint64>{3, 1}));  // most recently queued first
}

TEST_F(SyncDaoTest, IdsKeepGrowingAfterAWipe) {
  enqueue(3);
  await(db().wipeAllData());
  enqueue(1);
  // Ids 1 to 3 were used before the wipe and are not handed out again, so an id remembered from
  // then cannot hit a new row.
  EXPECT_EQ(ids(all()), (std::vector<qint64>{4}));
}

}  // namespace
