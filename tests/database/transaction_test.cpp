/*
 * Checks how the database runs jobs: a body works on a Tx, its result or exception reaches the
 * caller through the awaited future, and a commit announces the tables it wrote. Commit, rollback
 * and savepoints come first, then the live queries that depend on those announcements, and also
 * foreign key switching, time storage, wiping, opening and closing, the providers and two objects
 * on one file. Signals and live results travel through the event loop, so the tests wait or pump
 * events before they count.
 */
#include <gtest/gtest.h>
#include <QFile>
#include <QSignalSpy>

#include "core/utils/date_format.h"
#include "database_test_util.h"
#include "shared_providers/database_providers.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class TransactionTest : public DatabaseTest {
 protected:
  qint64 count(Sql sql) {
    return await(db().run([sql](Tx& tx) { return *tx.scalar<qint64>(sql); }));
  }
};

// A type of the tests' own: catching it shows that the exception came through with its type intact
// and was not wrapped in a database error.
struct BodyFailure : std::runtime_error {
  using std::runtime_error::runtime_error;
};

TEST_F(TransactionTest, CommitsTheBodyAndReturnsItsResult) {
  auto id = await(db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    // The project has to go in first, because the reference is checked when this statement runs,
    // not at commit.
    return tx.insert(workshopInsert("w1", "p1"));
  }));
  EXPECT_GT(id, 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM workshops"), 1);
}

TEST_F(TransactionTest, FailureRollsBackEveryWriteAndReachesTheCallerUnchanged) {
  auto failing = db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    tx.insert(workshopInsert("w1", "p1"));
    throw BodyFailure("stop");
  });
  EXPECT_THROW(await(failing), BodyFailure);
  // A failing statement: the SQLite error passes through as it is.
  auto failingStatement = db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    tx.insert(projectInsert("p1"));  // same id
  });
  // EXPECT_THROW cannot look at the error code, hence the try block; ADD_FAILURE keeps the test
  // from passing when nothing is thrown.
  try {
    await(failingStatement);
    ADD_FAILURE() << "no failure";
  } catch (const DatabaseException& e) {
    // The extended result code, which names the primary key, not just the general constraint
    // error.
    EXPECT_EQ(e.code(), SQLITE_CONSTRAINT_PRIMARYKEY);
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 0);
  EXPECT_EQ(count("SELECT COUNT(*) FROM workshops"), 0);
}

TEST_F(TransactionTest, FailingSavepointRollsBackOnlyItsOwnWrites) {
  await(db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    bool caught = false;
    try {
      // A transaction on a Tx opens a savepoint inside the running one. Its failure undoes p2,
      // while p1, written before it, stays.
      tx.transaction([](Tx& inner) {
        inner.insert(projectInsert("p2"));
        inner.insert(workshopInsert("w1", "missing-project"));  // fails on the reference
      });
    } catch (const DatabaseException& e) {
      caught = std::string(e.what()).find("FOREIGN KEY") != std::string::npos;
    }
    EXPECT_TRUE(caught);
    // A kept savepoint stays part of the transaction.
    tx.transaction([](Tx& inner) { inner.insert(projectInsert("p3")); });
  }));
  // p1 and p3 are left; p2 went with its savepoint.
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 2);
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects WHERE id = 'p2'"), 0);
}

TEST_F(TransactionTest, SavepointFailureLeftUncaughtRollsBackTheOuterTransaction) {
  auto f = db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    // The duplicate id fails inside the savepoint. Since the outer body does not catch it, the
    // exception leaves that body too and takes the first p1 with it.
    tx.transaction([](Tx& inner) { inner.insert(projectInsert("p1")); });
  });
  EXPECT_THROW(await(f), DatabaseException);
  EXPECT_EQ(count("SELECT COUNT(*) FROM projects"), 0);
}

TEST_F(TransactionTest, CommitAnnouncesTheWrittenTablesOnTheUiThreadAndRollbackNothing) {
  QSignalSpy spy(&db(), &AppDatabase::tablesChanged);
  await(db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    tx.insert(workshopInsert("w1", "p1"));
    tx.scalar<qint64>("SELECT COUNT(*) FROM suppliers");  // read only
  }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return spy.count() >= 1; }, 5000));
  // Two inserts in one transaction give one signal that carries both tables; suppliers was only
  // read and is not in the set.
  EXPECT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<TableSet>(), (TableSet{TableId::projects, TableId::workshops}));

  spy.clear();
  EXPECT_THROW(await(db().transaction([](Tx& tx) {
                 tx.insert(projectInsert("p2"));
                 throw BodyFailure("no");
               })),
               BodyFailure);
  // A savepoint that rolled back announces nothing either.
  await(db().transaction([](Tx& tx) {
    try {
      tx.transaction([](Tx& inner) {
        inner.insert(projectInsert("p3"));
        throw BodyFailure("inner");
      });
    } catch (const BodyFailure&) {
    }
  }));
  // Pumped once after both rollbacks, so a late signal from either would be counted.
  pumpEvents();
  EXPECT_EQ(spy.count(), 0);

  // An unconditioned DELETE is announced too.
  await(db().customStatement("DELETE FROM workshops"));
  pumpEvents();
  ASSERT_EQ(spy.count(), 1);
  EXPECT_EQ(spy.at(0).at(0).value<TableSet>(), TableSet{TableId::workshops});
}

TEST_F(TransactionTest, WithoutForeignKeysSwitchesThemOnAgainAlsoAfterAFailure) {
  await(db().withoutForeignKeys([](Tx& tx) {
    EXPECT_EQ(*tx.scalar<qint64>("PRAGMA foreign_keys"), 0);
    tx.insert(workshopInsert("w1", "p-later"));  // the parent may come later in a pull
    tx.insert(projectInsert("p-later"));
  }));
  EXPECT_EQ(count("PRAGMA foreign_keys"), 1);
  EXPECT_THROW(await(db().withoutForeignKeys([](Tx&) { throw BodyFailure("x"); })), BodyFailure);
  // The setting belongs to the connection: left off after a failure, it would stay off for later
  // jobs as well.
  EXPECT_EQ(count("PRAGMA foreign_keys"), 1);
  // Goes beyond the reported setting and shows that a missing parent is really refused again.
  EXPECT_NE(failureOf(db().transaction([](Tx& tx) { tx.insert(workshopInsert("w2", "none")); })).find("FOREIGN KEY"),
            std::string::npos);
}

TEST_F(TransactionTest, TimesAreStoredAsWholeSecondsAndReadBackInUtc) {
  // A local time with a fraction: .750 on creation and .751 for the update, both inside second 30.
  const QDateTime written = QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30, 750));
  const QDateTime nextMs = written.addMSecs(1);
  await(db().transaction([=](Tx& tx) {
    tx.insert(ProjectsTableCompanion::insert(
        {.id = "p1", .name = "n", .type = "هيكل", .createdAt = written, .updatedAt = written}));
    // Only updatedAt is set in this companion; createdAt keeps its stored value.
    tx.updateById("p1", ProjectsTableCompanion{.updatedAt = nextMs});
  }));
  auto row = await(db().run([](Tx& tx) { return *tx.selectOne<ProjectRow>("SELECT * FROM projects"); }));
  // QDateTime compares instants, so the expected local time equals the value read back in UTC.
  EXPECT_EQ(row.createdAt, QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30)));
  // The same instant, read in UTC: no zone lookup per row; shown in local time.
  EXPECT_EQ(row.createdAt.timeSpec(), Qt::UTC);
  // The text is made in local time, as the value was, so this holds in any time zone.
  EXPECT_EQ(formatDate(row.createdAt), QStringLiteral("2024-05-01"));
  EXPECT_EQ(formatTime(row.createdAt), QStringLiteral("10:15"));
  EXPECT_EQ(row.updatedAt, row.createdAt);  // the extra millisecond is lost on storage
}

TEST_F(TransactionTest, WipeEmptiesEveryTableChildrenFirstAndLiveQueriesSeeIt) {
  // With a row in every table, deleting a parent before its children would break a foreign key.
  await(db().transaction([](Tx& tx) { insertOneRowEverywhere(tx); }));
  std::vector<qint64> seen;
  auto sub = db().watch<qint64>({TableId::projects, TableId::pendingOperations},
                                [](Tx& tx) {
                                  return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects") +
                                         *tx.scalar<qint64>("SELECT COUNT(*) FROM pending_operations");
                                })
                 .listen([&](const qint64& n) { seen.push_back(n); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 5000));
  // One project plus one outbox row.
  EXPECT_EQ(seen.back(), 2);

  await(db().wipeAllData());
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
  // The next result is already 0; a 1 here would mean the query saw one table emptied and the
  // other not yet.
  EXPECT_EQ(seen.back(), 0);
  for (const auto& table : allTables()) {
    const std::string sql = "SELECT COUNT(*) FROM " + table.name;
    // This text is joined at run time and so goes in through fromDeclarations; the table name
    // comes from the schema declarations, not from stored data.
    EXPECT_EQ(await(db().run([sql](Tx& tx) { return *tx.scalar<qint64>(Sql::fromDeclarations(sql)); })), 0)
        << table.name;
  }
}

TEST_F(TransactionTest, LiveQueryRunsAgainOnlyAfterCommitsToItsTables) {
  std::vector<qint64> seen;
  auto sub = db().watch<qint64>({TableId::projects},
                                [](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); })
                 .listen([&](const qint64& n) { seen.push_back(n); });
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 1; }, 5000));
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p1")); }));
  ASSERT_TRUE(QTest::qWaitFor([&] { return seen.size() == 2; }, 5000));
  EXPECT_EQ(seen, (std::vector<qint64>{0, 1}));

  // Another table, a rollback: no new result.
  await(db().transaction([](Tx& tx) { tx.insert(workshopInsert("w1", "p1")); }));
  EXPECT_THROW(await(db().transaction([](Tx& tx) {
                 tx.insert(projectInsert("p2"));
                 throw BodyFailure("x");
               })),
               BodyFailure);
  // There is no condition to wait for when nothing should arrive, so a short fixed wait gives a
  // stray result the time to show up.
  QTest::qWait(50);
  EXPECT_EQ(seen.size(), 2u);

  // After cancel nothing more arrives.
  sub.cancel();
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p3")); }));
  QTest::qWait(50);
  EXPECT_EQ(seen.size(), 2u);
}

TEST_F(TransactionTest, LiveQueryHandsAReadFailureToItsListener) {
  std::string error;
  auto sub = db().watch<qint64>({TableId::projects},
                                [](Tx& tx) { return *tx.scalar<qint64>("SELECT name FROM projects_missing"); })
                 .listen([](const qint64&) {},
                         [&](std::exception_ptr e) {
                           // The listener gets an exception_ptr, which has to be rethrown to reach
                           // its type and message. No commit is needed: the query's first run
                           // already fails.
                           try {
                             std::rethrow_exception(e);
                           } catch (const DatabaseException& ex) {
                             error = ex.what();
                           }
                         });
  ASSERT_TRUE(QTest::qWaitFor([&] { return !error.empty(); }, 5000));
  EXPECT_NE(error.find("no such table"), std::string::npos);
}

TEST_F(TransactionTest, ClosedDatabaseFailsNewJobs) {
  // Runs one job first, so that an open database is closed, not one that was never used.
  await(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); }));
  db().close();
  // The refusal arrives through the returned future, like any other job failure.
  EXPECT_EQ(failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); })), "the database is closed");
}

TEST_F(TransactionTest, FileIsOpenedByTheFirstJobAndNotByClosing) {
  // A database made and closed without a statement leaves no file behind.
  db().close();
  EXPECT_FALSE(QFile::exists(dbPath()));
  // Closes through the fixture, so that db() works again below; after db().close() alone the next
  // job would be refused.
  closeDb();
  await(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT 1"); }));
  EXPECT_TRUE(QFile::exists(dbPath()));
}

TEST_F(TransactionTest, ProvidersHandOutOneDatabaseAndItsDaos) {
  {
    ProviderScope scope;
    // Set before the first read of the database, which takes its file path from this provider.
    scope.overrideWithValue(databaseFilePathProvider, dbPath());
    AppDatabase& first = scope.read(databaseProvider);
    EXPECT_EQ(&first, &scope.read(databaseProvider));
    SyncDao& dao = scope.read(syncDaoProvider);
    EXPECT_EQ(&dao, &first.syncDao());
    EXPECT_EQ(&dao, &scope.read(syncDaoProvider).get());
    EXPECT_EQ(first.filePath(), dbPath());
    EXPECT_EQ(&scope.read(projectsDaoProvider).get(), &first.projectsDao());
    EXPECT_EQ(&scope.read(workshopsDaoProvider).get(), &first.workshopsDao());
    EXPECT_EQ(&scope.read(suppliersDaoProvider).get(), &first.suppliersDao());
    EXPECT_EQ(&scope.read(paymentsDaoProvider).get(), &first.paymentsDao());
    EXPECT_EQ(&scope.read(statementsDaoProvider).get(), &first.statementsDao());
    EXPECT_EQ(&scope.read(conversionsDaoProvider).get(), &first.conversionsDao());
    EXPECT_EQ(&first.projectsDao().attachedDatabase(), &first);

    // The DAO providers must go together with the database, or they would keep handing out DAOs of
    // the old one. The references first and dao belong to that old database and are not used after
    // this.
    scope.invalidate(databaseProvider);
    EXPECT_FALSE(scope.exists(syncDaoProvider));
    // The addresses of first and second are not compared, since a new object may be placed where
    // the old one was.
    AppDatabase& second = scope.read(databaseProvider);
    EXPECT_EQ(&scope.read(syncDaoProvider).get(), &second.syncDao());
    EXPECT_FALSE(await(second.syncDao().hasUnsyncedOperations()));
  }
}

}  // namespace

namespace {

TEST_F(TransactionTest, TwoDatabaseObjectsOnOneFileShareOneWorkerAndBothHearCommits) {
  AppDatabase other(dbPath());
  QSignalSpy spyOther(&other, &AppDatabase::tablesChanged);
  QSignalSpy spyFirst(&db(), &AppDatabase::tablesChanged);
  await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p1")); }));
  // The commit ran through db() only, yet the other object on the same file hears it too.
  ASSERT_TRUE(QTest::qWaitFor([&] { return spyOther.count() == 1 && spyFirst.count() == 1; }, 5000));
  EXPECT_EQ(await(other.run([](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); })), 1);
  // Closing one object must leave the shared worker running for the other, which the next query
  // shows.
  other.close();
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); })), 1);
}

}  // namespace
