// The pull: the since of the last complete pull, pages by cursor, records
// with outbox work left alone, pages that fail in part or whole, and the
// since saved only after a complete pull.

#include <QJsonArray>
#include <QUrlQuery>

#include <QTimeZone>

#include "core/database/daos/dao_support.h"
#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_payment_model.h"
#include "features/workshops/data/workshop_payment_repository_impl.h"
#include "features/workshops/data/workshop_repository_impl.h"
#include "sync_engine/sync_engine_fixture.h"

namespace korvane::test {
namespace {

using standin::StandinResponse;

class PullTest : public SyncEngineTest {
 protected:
  // Reads the server's log, so it covers all pulls since the last clearLog, in the order they
  // arrived.
  std::vector<QUrlQuery> pullQueries() {
    std::vector<QUrlQuery> queries;
    for (const auto& logged : server.requestsTo("GET", "/sync/pull")) {
      queries.emplace_back(QString::fromStdString(logged.query));
    }
    return queries;
  }
  // The next pull answers this page instead of the store.
  void scriptPage(const QJsonArray& records, const QJsonValue& hasMore, const QJsonValue& cursor,
                  const QString& serverTime = QStringLiteral("2025-03-01T10:00:00.000Z")) {
    server.script("GET", "/sync/pull",
                  {StandinResponse::json(200, QJsonObject{{"records", records},
                                                          {"server_time", serverTime},
                                                          {"has_more", hasMore},
                                                          {"next_cursor", cursor}})});
  }
  // Wraps a payload the way the server sends a record; the id is copied from the payload, so the
  // two agree.
  static QJsonObject envelope(const QString& entity, const QJsonObject& payload) {
    return {{"entity", entity}, {"id", payload.value("id")}, {"payload", payload}, {"version", 1}};
  }
  // The project is only named by its id. Nothing creates it, so each test decides whether and when
  // the parent exists.
  static QJsonObject workshop(const QString& id, const QString& projectId) {
    return {{"id", id}, {"project_id", projectId}, {"name", "ورشة"}, {"category", "كهرباء"}};
  }
};

// With no last sync saved, the epoch is sent as the since, and the first page is asked for without
// a cursor.
TEST_F(PullTest, TheFirstPullAsksFromTheStartOfTimeWithPagesOf200) {
  cycle();
  const auto queries = pullQueries();
  ASSERT_EQ(queries.size(), 1u);
  EXPECT_EQ(queries[0].queryItemValue("since", QUrl::FullyDecoded), "1970-01-01T00:00:00.000Z");
  EXPECT_EQ(queries[0].queryItemValue("limit"), "200");
  EXPECT_FALSE(queries[0].hasQueryItem("cursor"));
}

// The since stays the same on all pages of one pull, while the cursor moves on. If the since
// changed between pages, the cursor would belong to a different list.
TEST_F(PullTest, PaginationFollowsTheCursorWithOneSinceAndSavesTheServerTimeOnce) {
  // 450 records in pages of 200 make pages of 200, 200 and 50, hence the three requests expected
  // below.
  for (int i = 0; i < 450; ++i) {
    const QString id = QStringLiteral("r%1").arg(i, 3, 10, QLatin1Char('0'));
    remote().put("projects", id.toStdString(), projectPayload(id, QStringLiteral("مشروع %1").arg(i)));
  }

  const SyncCycleReport report = cycle();

  EXPECT_EQ(report.pulled, 450);
  const auto queries = pullQueries();
  ASSERT_EQ(queries.size(), 3u);
  EXPECT_FALSE(queries[0].hasQueryItem("cursor"));
  EXPECT_TRUE(queries[1].hasQueryItem("cursor"));
  // A repeated cursor would fetch the same page again.
  EXPECT_NE(queries[1].queryItemValue("cursor"), queries[2].queryItemValue("cursor"));
  for (const auto& query : queries)
    EXPECT_EQ(query.queryItemValue("since", QUrl::FullyDecoded), "1970-01-01T00:00:00.000Z");
  const auto saved = state->lastSync();
  ASSERT_TRUE(saved);
  EXPECT_EQ(project("r449")->name, "مشروع 449");
  // The pull stores the server's own id next to the local one.
  EXPECT_EQ(project("r449")->serverId, QString::fromStdString(remote().find("projects", "r449")->serverId));

  // Without this, the first query in the log would still be the one of the first cycle.
  server.clearLog();
  EXPECT_EQ(cycle().pulled, 0);
  // The saved time is read back and formatted again, so it must survive the state file without
  // loss for the two texts to match.
  EXPECT_EQ(pullQueries().at(0).queryItemValue("since", QUrl::FullyDecoded),
            RemoteRecordCodec::toWireTimestamp(*saved));
}

TEST_F(PullTest, ARecordWithOutboxWorkIsLeftAloneAndTheSinceStillMoves) {
  createProject("p1", "محلي");
  // The rejection leaves the create in the outbox as failed. That row is what protects p1 in the
  // second cycle.
  remote().scriptResult("projects", "p1", {"rejected", "VALIDATION", "", "مرفوض"});
  cycle();
  remote().put("projects", "p1", projectPayload("p1", "من الخادم"));
  remote().put("projects", "p2", projectPayload("p2", "آخر"));

  const SyncCycleReport report = cycle();

  // Only p2 counts; a record left alone is neither pulled nor a failure, and so does not hold back
  // the since.
  EXPECT_EQ(report.pulled, 1);
  EXPECT_EQ(project("p1")->name, "محلي");
  EXPECT_EQ(project("p2")->name, "آخر");
  EXPECT_TRUE(state->lastSync().has_value());
}

TEST_F(PullTest, APageInMixedOrderWritesParentsFirstAndUnknownEntitiesFailLast) {
  // The workshop comes before the project it belongs to, and users is no entity the client stores.
  scriptPage(QJsonArray{envelope("workshops", workshop("w1", "p1")), envelope("users", {{"id", "u1"}}),
                        envelope("projects", projectPayload("p1", "مشروع"))},
             false, QJsonValue::Null);

  const SyncCycleReport report = cycle();

  EXPECT_EQ(report.pulled, 2);
  // A failure is written as entity/id:message.
  EXPECT_EQ(report.failures, QStringList{"users/u1:سجل وارد غير صالح: users"});
  // One failed record is enough to keep the since unsaved, so the next pull asks for the same span
  // again.
  EXPECT_FALSE(state->lastSync().has_value());
}

TEST_F(PullTest, AFirstPullWhoseParentsComeOnALaterPageWritesEveryPageAndSavesTheSince) {
  // The project changed after its 250 workshops were added, so it comes on
  // the second page; one workshop's project never comes at all.
  for (int i = 0; i < 250; ++i) {
    // The number is padded to three digits: 7 becomes w007.
    const QString id = QStringLiteral("w%1").arg(i, 3, 10, QLatin1Char('0'));
    remote().put("workshops", id.toStdString(), workshop(id, "p1"));
  }
  remote().put("workshops", "orphan", workshop("orphan", "ghost"));
  remote().put("projects", "p1", projectPayload("p1", "مشروع"));

  const SyncCycleReport report = cycle();

  EXPECT_EQ(report.error, std::nullopt);
  EXPECT_EQ(report.failures, QStringList{});
  // 250 workshops, the orphan and the project make 252 records, which fit two pages of at most
  // 200.
  EXPECT_EQ(report.pulled, 252);
  EXPECT_EQ(pullQueries().size(), 2u);
  EXPECT_TRUE(state->lastSync().has_value());
  const auto counts = read([](Tx& tx) {
    return std::pair{tx.scalar<qint64>("SELECT COUNT(*) FROM workshops").value_or(0),
                     tx.scalar<qint64>("SELECT COUNT(*) FROM projects").value_or(0)};
  });
  EXPECT_EQ(counts.first, 251);
  EXPECT_EQ(counts.second, 1);
  // Only the orphan still points nowhere; foreign keys are back on after the pull.
  const auto dangling = read([](Tx& tx) {
    // w000 and w249 name p1, which has arrived by now, so they no longer count. Only the orphan's
    // project, ghost, is still absent.
    return RemoteRecordsApplier::danglingReferences(tx, {{EntityTable::workshops, {"w000", "w249", "orphan"}}});
  });
  EXPECT_EQ(dangling, (std::map<EntityTable, int>{{EntityTable::workshops, 1}}));
  // Proves that the checks are on for ordinary writes: a workshop of an absent project must be
  // refused.
  EXPECT_THROW(
      write([](Tx& tx) {
        const QDateTime now = QDateTime::currentDateTime();
        tx.insert(WorkshopsTableCompanion{
            .id = "w9", .projectId = "nowhere", .name = "و", .category = "", .createdAt = now, .updatedAt = now});
      }),
      std::exception);
}

// The pull may store a child without its parent, and the user can then open it. Editing and
// deleting it must work although the parent row does not exist.
TEST_F(PullTest, ARecordWrittenWithoutItsParentStaysEditableWithForeignKeysOn) {
  QJsonObject payment{{"id", "wp1"},       {"workshop_id", "ghost-w"},       {"project_id", "ghost-p"}, {"amount", 150},
                      {"currency", "USD"}, {"date", "2025-02-01T09:00:00Z"}, {"note", "دفعة"}};
  scriptPage(QJsonArray{envelope("workshops", workshop("w1", "ghost-p")), envelope("workshop_payments", payment)},
             false, QJsonValue::Null);
  ASSERT_EQ(cycle().pulled, 2);
  // The saves below prove something only if foreign keys are being checked again at this point.
  ASSERT_EQ(read([](Tx& tx) { return tx.scalar<qint64>("PRAGMA foreign_keys").value_or(0); }), 1);

  WorkshopRepositoryImpl workshops(*db, db->workshopsDao(), db->syncDao());
  WorkshopPaymentRepositoryImpl payments(*db, db->paymentsDao(), db->syncDao());
  Workshop edited = WorkshopModel::fromRow(*read([](Tx& tx) { return dao::liveById<WorkshopRow>(tx, "w1"); }));
  edited.name = QStringLiteral("ورشة معدلة");
  await(workshops.updateWorkshop(edited));
  WorkshopPayment paid =
      WorkshopPaymentModel::fromRow(*read([](Tx& tx) { return PaymentsDao::getWorkshopPaymentById(tx, "wp1"); }));
  paid.amount = 175;
  await(payments.updatePayment(paid));
  await(payments.deletePayment("wp1"));

  EXPECT_EQ(read([](Tx& tx) { return dao::liveById<WorkshopRow>(tx, "w1"); })->name, "ورشة معدلة");
  // Read by id, because the deleted payment keeps its row and is only marked.
  const auto stored = read([](Tx& tx) { return tx.selectByIds<WorkshopPaymentRow>({"wp1"}); });
  ASSERT_EQ(stored.size(), 1u);
  EXPECT_EQ(stored[0].amount, 175);
  EXPECT_TRUE(stored[0].isDeleted);
  QStringList queued;
  for (const auto& row : outbox()) queued << row.entityTable + QLatin1Char('/') + row.operationType;
  // The update and the delete of the payment stay two rows here; nothing merges them before a
  // push.
  EXPECT_EQ(queued, (QStringList{"workshops/update", "workshop_payments/update", "workshop_payments/delete"}));
}

TEST_F(PullTest, OneBadRecordCostsOnlyItselfAndKeepsTheSince) {
  QJsonArray first;
  for (int i = 0; i < 9; ++i) {
    first.append(envelope("projects", projectPayload(QStringLiteral("p%1").arg(i), QStringLiteral("م%1").arg(i))));
  }
  QJsonObject bad = envelope("projects", projectPayload("bad", "م"));
  // The field has to be a boolean. The number 1 makes this one record invalid while its payload is
  // fine.
  bad.insert("is_deleted", 1);
  first.append(bad);
  scriptPage(first, true, "c1");
  scriptPage(QJsonArray{envelope("projects", projectPayload("later", "لاحق"))}, false, QJsonValue::Null);

  const SyncCycleReport report = cycle();

  // Nine good records of the first page and one of the second.
  EXPECT_EQ(report.pulled, 10);
  ASSERT_EQ(report.failures.size(), 1);
  EXPECT_TRUE(report.failures[0].startsWith("projects/bad:"));
  EXPECT_TRUE(project("later").has_value());
  EXPECT_FALSE(state->lastSync().has_value());
  // The second request shows that the bad record did not stop the paging.
  EXPECT_EQ(pullQueries().at(1).queryItemValue("cursor"), "c1");
}

// The server says that there is more but gives no cursor. Asking again without one would fetch the
// first page once more, so the pull stops after one request, and it does not count as complete.
TEST_F(PullTest, MoreWithoutACursorEndsThePullWithoutSavingTheSince) {
  scriptPage(QJsonArray{envelope("projects", projectPayload("p1", "م"))}, true, QJsonValue::Null);
  const SyncCycleReport report = cycle();
  EXPECT_EQ(report.pulled, 1);
  EXPECT_EQ(pullQueries().size(), 1u);
  EXPECT_FALSE(state->lastSync().has_value());
}

TEST_F(PullTest, ACursorThatIsNoTextEndsTheCycleWithTheInternalError) {
  // The number 7 stands where a text is expected. The page holds no records, so the cursor alone
  // causes the error.
  scriptPage(QJsonArray{}, true, 7);
  const SyncCycleReport report = cycle();
  EXPECT_EQ(report.errorCode, "sync_internal");
  EXPECT_EQ(report.error, "خطأ داخلي في المزامنة");
}

// A status of 200 is no proof of a sync answer: a login page of a network can come with it. Taking
// such an answer for an empty page would save a since and skip the changes before it.
TEST_F(PullTest, AnAnswerThatIsNoPullAnswerEndsTheCycleWithAnErrorAndKeepsEverything) {
  const QDateTime since(QDate(2025, 1, 1), QTime(8, 0), QTimeZone::utc());
  const std::vector<std::pair<const char*, StandinResponse>> answers = {
      {"html", StandinResponse::text(200, "<html><body>Wi-Fi login</body></html>", "text/html")},
      {"text", StandinResponse::text(200, "ok")},
      {"array", StandinResponse::json(200, QJsonArray{})},
      {"no records", StandinResponse::json(200, QJsonObject{{"has_more", false}})},
      {"records not a list", StandinResponse::json(200, QJsonObject{{"records", "none"}})},
  };
  createProject("p1");
  // Leaves one failed row in the outbox, so that each round can check that the bad answer removed
  // nothing.
  remote().scriptResult("projects", "p1", {"rejected", "VALIDATION", "", "مرفوض"});
  cycle();
  for (const auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    // Sets a known time in each round; the cycle above has already saved one of its own.
    state->setLastSync(since);
    server.script("GET", "/sync/pull", {answer});

    const SyncCycleReport report = cycle();

    EXPECT_EQ(report.errorCode, "UNEXPECTED_RESPONSE");
    EXPECT_EQ(report.error, "استجابة غير متوقعة من الخادم");
    // QDateTime compares instants, so the UTC value here equals the local time that the store
    // returns.
    EXPECT_EQ(state->lastSync(), since);
    EXPECT_EQ(outbox().size(), 1u);
  }
}

TEST_F(PullTest, WhetherARecordHasOutboxWorkIsReadInsideThePageTransaction) {
  // A change saved just before the page's own work, in the same transaction,
  // protects its record: the check cannot be older than the page.
  const AppliedPage page = await(db->withoutForeignKeys([this](Tx& tx) {
    outboxDao().enqueueOperation(tx, EntityTable::projects, "p1", OperationType::update, "{}");
    // Called directly with the open transaction, so the row enqueued above is visible though not
    // yet committed.
    return RemoteRecordsApplier::applyPage(tx, {envelope("projects", projectPayload("p1", "من الخادم"))},
                                           QDateTime::currentDateTime());
  }));
  EXPECT_EQ(page.applied, 0);
  // There was no local p1 before, so its absence shows that the page did not write it.
  EXPECT_FALSE(project("p1").has_value());
}

// Uses the applier without the engine, which lets the test place reads and saves between two
// pages.
TEST_F(PullTest, PagesInARowKeepTheirStatementsWhileASaveBetweenThemStillChecksReferences) {
  RemoteRecordCodec codec(*db);
  RemoteRecordsApplier applier(*db, codec);
  // Asks the connection how many prepared statements SQLite had to compile again so far. The test
  // compares two readings, not the number itself.
  const auto recompiled = [this] { return read([](Tx& tx) { return tx.connection().recompiledStatements(); }); };
  const auto page = [&](const QString& id) {
    const AppliedPage applied = await(applier.applyRecords({envelope("workshops", workshop(id, "p-later"))}));
    // A parent that is not there yet is no failure of the record.
    EXPECT_TRUE(applied.failures.isEmpty()) << applied.failures.join('\n').toStdString();
    return applied.applied;
  };

  // A child whose parent comes later is written, page after page.
  EXPECT_EQ(page("w1"), 1);
  // Taken after the first page, so whatever that page costs is not counted against the second.
  const qint64 afterFirst = recompiled();
  read([](Tx& tx) { return tx.scalar<qint64>("SELECT COUNT(*) FROM \"workshops\""); });  // a read between pages
  EXPECT_EQ(page("w2"), 1);
  // Switching foreign keys would have made every statement compile again.
  EXPECT_EQ(recompiled(), afterFirst);

  // A save between two pages runs with foreign keys on.
  std::string failure;
  try {
    // Plain SQL goes past the repositories, so the database itself has to refuse the row.
    write([](Tx& tx) {
      tx.execute(
          "INSERT INTO \"workshops\" (\"id\", \"project_id\", \"name\", \"category\", \"created_at\", "
          "\"updated_at\") VALUES ('w-local', 'nowhere', 'ورشة', '', 0, 0)");
    });
  } catch (const DatabaseException& error) {
    failure = error.what();
  }
  // If nothing was thrown, the text is empty, find returns npos, and this fails as well.
  EXPECT_NE(failure.find("FOREIGN KEY"), std::string::npos) << failure;
  EXPECT_EQ(read([](Tx& tx) { return *tx.scalar<qint64>("PRAGMA foreign_keys"); }), 1);
  // And the next page has them off again.
  EXPECT_EQ(page("w3"), 1);
  // w1, w2 and w3; the refused w-local left no row.
  EXPECT_EQ(read([](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM \"workshops\""); }), 3);
}

// The client has not seen p1 before, yet the deleted record gets a row of its own instead of being
// skipped.
TEST_F(PullTest, ADeletedRecordIsStoredDeleted) {
  remote().put("projects", "p1", projectPayload("p1", "م"), true);
  cycle();
  EXPECT_TRUE(project("p1")->isDeleted);
}

}  // namespace
}  // namespace korvane::test
