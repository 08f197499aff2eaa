// The push: batches of at most 20 in outbox order, one operation per record
// with its current content, the rewrites of an unsent record, and every kind
// of result written back.

#include <QJsonArray>
#include <QSet>

#include "core/sync/sync_engine_steps.h"
#include "sync_engine/sync_engine_fixture.h"

namespace korvane::test {
namespace {

using standin::ScriptedResult;
using standin::StandinResponse;

class PushTest : public SyncEngineTest {};

TEST_F(PushTest, TwentyFiveCreatesGoOutAsTwentyAndFiveWithDistinctOpIdsAndComeBackApplied) {
  // Padded to two digits, p00 to p24, so the check of p07 below names a real record.
  for (int i = 0; i < 25; ++i) createProject(QStringLiteral("p%1").arg(i, 2, 10, QLatin1Char('0')));

  const SyncCycleReport report = cycle();

  EXPECT_EQ(remote().pushSizes(), (std::vector<int>{20, 5}));
  QSet<QString> opIds;
  for (const QJsonObject& op : remote().receivedOps()) {
    opIds.insert(op.value("op_id").toString());
    EXPECT_EQ(op.value("action").toString(), "create");
    // A record new to the server has no version to compare, so a create sends null.
    EXPECT_TRUE(op.value("expected_version").isNull());
    EXPECT_EQ(op.value("payload").toObject().value("id"), op.value("entity_id"));
  }
  EXPECT_EQ(opIds.size(), 25);
  EXPECT_EQ(report.pushed, 25);
  EXPECT_EQ(report.applied, 25);
  EXPECT_EQ(report.error, std::nullopt);
  EXPECT_TRUE(outbox().empty());
  const auto stored = remote().find("projects", "p07");
  ASSERT_TRUE(stored);
  // The answer's server id and version are written to the local row; later updates send this
  // version as the expected one.
  EXPECT_EQ(project("p07")->serverId, QString::fromStdString(stored->serverId));
  EXPECT_EQ(project("p07")->version, stored->version);
}

// A full batch says nothing about whether more rows follow, so the push reads again. After exactly
// 20 rows that read is empty and must not lead to a request with no operations.
TEST_F(PushTest, FortyFiveRowsAreThreeBatchesAndExactlyTwentyEndWithAnEmptyRead) {
  for (int i = 0; i < 45; ++i) createProject(QStringLiteral("a%1").arg(i));
  cycle();
  EXPECT_EQ(remote().pushSizes(), (std::vector<int>{20, 20, 5}));

  for (int i = 0; i < 20; ++i) createProject(QStringLiteral("b%1").arg(i));
  cycle();
  // The sizes add up over both cycles; the second one adds a single 20.
  EXPECT_EQ(remote().pushSizes(), (std::vector<int>{20, 20, 5, 20}));
  EXPECT_TRUE(outbox().empty());
}

// Three outbox rows stand for one record. Sending an update would fail, as the server does not
// know the record, so the operation stays a create, and the payload comes from the current row,
// not from the first one.
TEST_F(PushTest, ACreateFollowedByEditsGoesOutOnceAsACreateWithTheCurrentContent) {
  createProject("p1", "الاسم الأول");
  renameProject("p1", "الاسم الثاني");
  renameProject("p1", "الاسم الأخير");

  cycle();

  const auto ops = remote().receivedOps();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].value("action").toString(), "create");
  EXPECT_EQ(ops[0].value("payload").toObject().value("name").toString(), "الاسم الأخير");
  EXPECT_TRUE(outbox().empty());
}

// The server has not heard of p1, so both rows cancel out and leave the outbox without a request.
TEST_F(PushTest, ACreateFollowedByADeleteSendsNothing) {
  createProject("p1");
  deleteProject("p1");

  const SyncCycleReport report = cycle();

  EXPECT_TRUE(server.requestsTo("POST", "/sync/push").empty());
  EXPECT_EQ(report.pushed, 0);
  EXPECT_TRUE(outbox().empty());
}

// Here the create was sent, and the client can't tell whether it arrived. Dropping both rows, as
// for an unsent record, would leave the record alive on the server.
TEST_F(PushTest, ADeleteAfterACreateWhoseAnswerWasLostStillReachesTheServer) {
  createProject("p1");
  remote().loseAnswers(1);  // the server creates it, the answer never arrives
  EXPECT_TRUE(cycle().error.has_value());
  // Without an answer there is no server id, so the local row looks like one that was never sent.
  EXPECT_EQ(project("p1")->serverId, std::nullopt);
  deleteProject("p1");

  const SyncCycleReport report = cycle();

  EXPECT_EQ(report.applied, 1);
  const auto ops = remote().receivedOps();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].value("action").toString(), "create");
  // The operation is a create that is already marked deleted. It gives the right end state whether
  // or not the server has the record.
  EXPECT_TRUE(ops[1].value("is_deleted").toBool());
  // The repeated create did not make a second record.
  EXPECT_EQ(remote().all().size(), 1u);
  EXPECT_TRUE(remote().find("projects", "p1")->isDeleted);
  EXPECT_TRUE(project("p1")->isDeleted);
  EXPECT_TRUE(outbox().empty());
}

TEST_F(PushTest, AnUpdateOfAPushedRowCarriesItsVersionAndADeleteOnlyItsId) {
  createProject("p1");
  createProject("p2");
  cycle();
  renameProject("p1", "اسم جديد");
  deleteProject("p2");

  cycle();

  const auto ops = remote().receivedOps();
  // The first two operations are the creates from the first cycle, so the update and the delete
  // are at 2 and 3.
  ASSERT_EQ(ops.size(), 4u);
  EXPECT_EQ(ops[2].value("action").toString(), "update");
  EXPECT_EQ(ops[2].value("expected_version").toInt(), 1);
  EXPECT_EQ(ops[3].value("action").toString(), "delete");
  EXPECT_EQ(ops[3].value("expected_version").toInt(), 1);
  EXPECT_TRUE(ops[3].value("is_deleted").toBool());
  // The deleted record's other fields are not sent.
  EXPECT_EQ(ops[3].value("payload").toObject(), (QJsonObject{{"id", "p2"}}));
  // The version from the answer replaces the 1 that was sent, so the next update expects 2.
  EXPECT_EQ(project("p1")->version, 2);
  EXPECT_TRUE(remote().find("projects", "p2")->isDeleted);
}

// Such rows can't be turned into an operation. If they stayed, each cycle would read them again,
// and they would take places in the batch.
TEST_F(PushTest, AnOutboxRowWithoutItsLocalRowOrOfAnUnknownTableIsDroppedUnsent) {
  write([this](Tx& tx) {
    outboxDao().enqueueOperation(tx, EntityTable::projects, "missing", OperationType::update, "{}");
    // Inserted with SQL, since enqueueOperation takes an EntityTable and users is not one of them.
    tx.execute(
        "INSERT INTO \"pending_operations\" (\"entity_table\", \"entity_id\", \"operation_type\", \"payload_json\", "
        "\"created_at\") VALUES ('users', 'u1', 'create', '{}', 0)");
  });
  const SyncCycleReport report = cycle();
  EXPECT_TRUE(server.requestsTo("POST", "/sync/push").empty());
  EXPECT_EQ(report.error, std::nullopt);
  EXPECT_TRUE(outbox().empty());
}

// A cycle without a session is no error: the report equals a default one, neither push nor pull is
// sent, and the change waits in the outbox for the next sign-in.
TEST_F(PushTest, WithoutASessionTheReportIsAllZeroAndNothingIsSent) {
  createProject("p1");
  run(session.clear());
  const SyncCycleReport report = cycle();
  EXPECT_EQ(report, SyncCycleReport{});
  EXPECT_TRUE(server.requests().empty());
  EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(PushTest, ASecondCycleWhileOneRunsReturnsNothingAndOnlyOneReportIsEmitted) {
  createProject("p1");
  std::vector<SyncCycleReport> heard;
  Subscription listening = engine->reports().listen([&](const SyncCycleReport& r) { heard.push_back(r); });
  auto first = start(engine->runCycle());
  auto second = start(engine->runCycle());
  waitAll(first, second);
  ASSERT_TRUE(first->value && *first->value);
  // The second call has finished, and its result is an empty optional: it neither waits for the
  // first cycle nor starts another afterwards.
  EXPECT_EQ(*second->value, std::nullopt);
  EXPECT_EQ(heard.size(), 1u);
  EXPECT_EQ(heard[0].applied, 1);
}

// ---- results ----------------------------------------------------------------

struct ResultCase {
  const char* name;
  ScriptedResult script;
  // Written into the outbox row before the cycle, so a case can start just below the limit of
  // attempts.
  qint64 attemptsBefore;
  // What the outbox row became: none = deleted.
  std::optional<QString> status;
  // The numbers expected in the report, not in the outbox row.
  int rejected, stale, failures;
  // The error text kept in the outbox row; compared only when the row is still there.
  std::optional<QString> message;
};

class PushResultTest : public PushTest, public ::testing::WithParamInterface<ResultCase> {};

// Each case sends one update of a pushed project and gets a scripted result. The checks cover the
// report and what became of the outbox row.
TEST_P(PushResultTest, EndsAsTheRulesSay) {
  const ResultCase& c = GetParam();
  createProject("p1");
  cycle();
  remote().put("projects", "p1", projectPayload("p1", "على الخادم"));  // the server is now at version 2
  renameProject("p1", "محلي");
  // Changes every row of the outbox, which holds just the rename: the create was applied in the
  // first cycle.
  write(
      [this, &c](Tx& tx) { tx.execute("UPDATE \"pending_operations\" SET \"attempt_count\" = ?", c.attemptsBefore); });
  remote().scriptResult("projects", "p1", c.script);

  const SyncCycleReport report = cycle();

  EXPECT_EQ(report.rejected, c.rejected);
  EXPECT_EQ(report.stale, c.stale);
  EXPECT_EQ(report.failures.size(), c.failures) << report.failures.join("\n").toStdString();
  const auto rows = outbox();
  if (!c.status) {
    EXPECT_TRUE(rows.empty());
    return;
  }
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_EQ(rows[0].status, *c.status);
  // The attempt is counted for every result that keeps the row, also for one that makes it failed.
  EXPECT_EQ(rows[0].attemptCount, c.attemptsBefore + 1);
  EXPECT_EQ(rows[0].errorMessage, c.message);
  if (c.rejected) {
    EXPECT_EQ(report.rejectedMessages, QStringList{*c.message});
  }
}

// A stale result brings no message of its own, so this text is stored in the row.
const QString kConflict = QStringLiteral("تعارض إصدار — سيعاد الإرسال بالنسخة الصحيحة");

// Conflicts are sent again until the fifth attempt: with 3 attempts before, the fourth stays
// pending; with 4, the fifth becomes failed. Other rejections fail at once. SUPERSEDED removes the
// row, with or without a copy in the answer. A status the client does not know keeps the row
// pending and counts as a failure.
INSTANTIATE_TEST_SUITE_P(
    Kinds, PushResultTest,
    ::testing::Values(
        ResultCase{"validation", {"rejected", "VALIDATION", "", "الاسم مطلوب"}, 0, "failed", 1, 0, 0, "الاسم مطلوب"},
        ResultCase{"noMessage", {"rejected", "PROJECT_LOCKED", "", ""}, 0, "failed", 1, 0, 0, "مرفوض من الخادم"},
        ResultCase{"mismatch", {"rejected", "VERSION_MISMATCH", "", "قديم"}, 0, "pending", 1, 0, 0, "قديم"},
        ResultCase{"fifthMismatch", {"rejected", "VERSION_MISMATCH", "", "قديم"}, 4, "failed", 1, 0, 0, "قديم"},
        ResultCase{"staleWrite", {"stale", "", "STALE_WRITE"}, 0, "pending", 0, 1, 0, kConflict},
        ResultCase{"fourthStaleWrite", {"stale", "", "STALE_WRITE"}, 3, "pending", 0, 1, 0, kConflict},
        ResultCase{"fifthStaleWrite", {"stale", "", "STALE_WRITE"}, 4, "failed", 0, 1, 0, kConflict},
        ResultCase{"staleWithCopy", {"stale", "", "SUPERSEDED"}, 0, std::nullopt, 0, 1, 0, std::nullopt},
        ResultCase{"staleWithoutCopy",
                   {"stale", "", "SUPERSEDED", "", std::nullopt, false},
                   0,
                   std::nullopt,
                   0,
                   1,
                   0,
                   std::nullopt},
        ResultCase{"unknownStatus", {"deferred", "", "", "لاحقاً"}, 0, "pending", 0, 0, 1, "لاحقاً"}),
    [](const auto& info) { return std::string(info.param.name); });

// The project is at version 1 here and at 2 on the server, so the update is refused. The local row
// takes version 2 but keeps its name, and the row still in the outbox then goes out with the right
// version.
TEST_F(PushTest, AStaleWriteTakesTheServerVersionAndTheResendIsApplied) {
  createProject("p1");
  cycle();
  remote().put("projects", "p1", projectPayload("p1", "على الخادم"));
  renameProject("p1", "محلي");

  const SyncCycleReport first = cycle();
  EXPECT_EQ(first.stale, 1);
  EXPECT_EQ(project("p1")->version, 2);
  EXPECT_EQ(project("p1")->name, "محلي");

  const SyncCycleReport second = cycle();
  EXPECT_EQ(second.applied, 1);
  EXPECT_TRUE(outbox().empty());
  EXPECT_EQ(remote().find("projects", "p1")->payload.value("name").toString(), "محلي");
}

// The same conflict as above, answered as a rejection with a code instead of a stale result. Both
// have to lead to a resend that is applied.
TEST_F(PushTest, AVersionMismatchTakesTheVersionItIsGiven) {
  remote().setVersionConflict(standin::VersionConflict::versionMismatch);
  createProject("p1");
  cycle();
  remote().put("projects", "p1", projectPayload("p1", "على الخادم"));
  renameProject("p1", "محلي");

  EXPECT_EQ(cycle().rejected, 1);
  EXPECT_EQ(project("p1")->version, 2);
  EXPECT_EQ(cycle().applied, 1);
  EXPECT_EQ(remote().find("projects", "p1")->payload.value("name").toString(), "محلي");
}

// The server's copy overwrites what the user typed, which is right only if nothing newer is
// waiting. A later change of the same record must win and be sent.
TEST_F(PushTest, AStaleCopyReplacesTheLocalRowUnlessANewerChangeIsQueued) {
  createProject("p1");
  createProject("p2");
  cycle();
  remote().put("projects", "p1", projectPayload("p1", "نسخة الخادم 1"));
  remote().put("projects", "p2", projectPayload("p2", "نسخة الخادم 2"));
  renameProject("p1", "محلي 1");
  renameProject("p2", "محلي 2");
  // With the two renames these fill the first batch of 20, so the next rename of p2 is row 21 and
  // is not part of the request that gets the stale result.
  for (int i = 0; i < 18; ++i) createProject(QStringLiteral("f%1").arg(i));
  // A newer change of p2, queued beyond the first batch of 20.
  renameProject("p2", "محلي 2 أحدث");
  remote().scriptResult("projects", "p1", {"stale", "", "SUPERSEDED"});
  remote().scriptResult("projects", "p2", {"stale", "", "SUPERSEDED"});

  const SyncCycleReport report = cycle();

  EXPECT_EQ(report.stale, 2);
  EXPECT_EQ(project("p1")->name, "نسخة الخادم 1");
  EXPECT_EQ(project("p1")->version, 2);
  EXPECT_EQ(project("p2")->name, "محلي 2 أحدث");
  EXPECT_TRUE(outbox().empty());
  const auto p2 = remote().find("projects", "p2");
  EXPECT_EQ(p2->payload.value("name").toString(), "محلي 2 أحدث");
  // The create made version 1, the put above version 2, and the resend from the second batch
  // version 3.
  EXPECT_EQ(p2->version, 3);
}

TEST_F(PushTest, RecalculatedInvoiceTotalsAreWrittenAndOtherEntriesIgnored) {
  // Parents go first, because foreign keys are checked. These inserts queue nothing; p2 below is
  // what causes a push whose answer can carry the totals.
  write([](Tx& tx) {
    const QDateTime now = QDateTime::currentDateTime();
    tx.insert(ProjectsTableCompanion{.id = "p1", .name = "م", .type = "هيكل", .createdAt = now, .updatedAt = now});
    tx.insert(SuppliersTableCompanion{
        .id = "s1", .projectId = "p1", .name = "مورد", .material = "حديد", .createdAt = now, .updatedAt = now});
    tx.insert(InvoicesTableCompanion{
        .id = "i1", .supplierId = "s1", .projectId = "p1", .date = now, .createdAt = now, .updatedAt = now});
  });
  createProject("p2");
  // The amount is a text with a thousands separator and must be read as 1250.5. The other two
  // entries, a supplier and a null amount, are passed over, so one is counted and the null does
  // not wipe the total.
  remote().addRecalculated({{"entity", "invoices"}, {"id", "i1"}, {"total_amount", "1,250.5"}});
  remote().addRecalculated({{"entity", "suppliers"}, {"id", "s1"}, {"total_amount", 3}});
  remote().addRecalculated({{"entity", "invoices"}, {"id", "i1"}, {"total_amount", QJsonValue::Null}});

  EXPECT_EQ(cycle().recalculated, 1);
  EXPECT_EQ(read([](Tx& tx) { return tx.selectByIds<InvoiceRow>({"i1"}).front().totalAmount; }), 1250.5);
}

TEST_F(PushTest, AFailedRequestEndsTheCycleWithItsCodeAndLeavesTheBatchForTheNext) {
  createProject("p1");
  server.script(
      "POST", "/sync/push",
      {standin::StandinResponse::error(503, "SERVER_ERROR", "الخادم غير متاح"), std::chrono::milliseconds(0)});
  std::vector<SyncCycleReport> heard;
  Subscription listening = engine->reports().listen([&](const SyncCycleReport& r) { heard.push_back(r); });

  const SyncCycleReport report = cycle();

  ASSERT_EQ(heard.size(), 1u);
  EXPECT_TRUE(report.errorCode.has_value());
  EXPECT_TRUE(report.error.has_value());
  // The row was marked before the request and stays so after the failure. The next cycle therefore
  // has to pick up syncing rows too, or the change would be stuck.
  EXPECT_EQ(outbox()[0].status, "syncing");
  EXPECT_EQ(cycle().applied, 1);
  EXPECT_TRUE(outbox().empty());
}

// Taking one of these answers for a push without results could drop the rows, and the changes
// would be lost.
TEST_F(PushTest, AnAnswerThatIsNoPushAnswerEndsTheCycleWithAnErrorAndKeepsEveryRow) {
  const QDateTime since = QDateTime::currentDateTime().addDays(-1);
  const std::vector<std::pair<const char*, StandinResponse>> answers = {
      {"html", StandinResponse::text(200, "<html><body>Wi-Fi login</body></html>", "text/html")},
      {"text", StandinResponse::text(200, "ok")},
      {"array", StandinResponse::json(200, QJsonArray{})},
      {"no results", StandinResponse::json(200, QJsonObject{{"recalculated", QJsonArray{}}})},
      {"results not a list", StandinResponse::json(200, QJsonObject{{"results", QJsonObject{}}})},
  };
  createProject("p1");
  createProject("p2");
  for (const auto& [name, answer] : answers) {
    SCOPED_TRACE(name);
    state->setLastSync(since);
    // The log is checked for pulls below, so each round starts with an empty one.
    server.clearLog();
    server.script("POST", "/sync/push", {answer});

    const SyncCycleReport report = cycle();

    EXPECT_EQ(report.errorCode, "UNEXPECTED_RESPONSE");
    EXPECT_EQ(report.error, "استجابة غير متوقعة من الخادم");
    EXPECT_EQ(report.applied, 0);
    EXPECT_EQ(outbox().size(), 2u);
    EXPECT_EQ(state->lastSync(), since);
    // A failed push ends the cycle before the pull.
    EXPECT_TRUE(server.requestsTo("GET", "/sync/pull").empty());
  }
  EXPECT_FALSE(project("p1")->serverId.has_value());
}

// JSON numbers arrive as doubles, and converting one outside the range of qint64 is undefined in
// C++. 9223372036854775808 is one above the largest qint64 and must be ignored. Fractions are cut
// towards zero: 7.9 gives 7 and -3.5 gives -3.
TEST_F(PushTest, AVersionWithoutAnIntegerFormLeavesTheColumnAsItIs) {
  struct Case {
    double version;
    qint64 expected;
  };
  // The local row is at version 1.
  const std::vector<Case> cases = {{1e300, 1},
                                   {9223372036854775808.0, 1},
                                   {-9223372036854775808.0 * 2, 1},
                                   {2e19, 1},
                                   {-2e19, 1},
                                   {7.9, 7},
                                   {-3.5, -3},
                                   {9007199254740992.0, 9007199254740992}};
  // Each of the three statuses can bring a version, so all eight numbers are tried with each.
  for (const char* status : {"applied", "rejected", "stale"}) {
    for (std::size_t i = 0; i < cases.size(); ++i) {
      SCOPED_TRACE(std::string(status) + " case " + std::to_string(i));
      // A new project for each case, such as stale-3, so no round starts from a version that
      // another one wrote.
      const QString id = QStringLiteral("%1-%2").arg(QLatin1String(status)).arg(i);
      createProject(id);
      // Rejected and stale rows of earlier rounds can still be queued; the last row is the one
      // just created.
      const PendingOperationRow row = outbox().back();
      // Built by hand as if the row had been read and sent: opIds leads from the operation id in
      // the answer to the outbox row, and live holds that row.
      sync_steps::PushBatch batch;
      batch.read = {row};
      batch.live.emplace(row.id, row);
      batch.opIds.emplace(QStringLiteral("op"), row.id);
      QJsonObject result{{"op_id", "op"}, {"status", status}, {"version", cases[i].version}};
      // The version counts for a rejection with this code and for a stale write, so each result
      // gets the fields that lead there.
      if (QLatin1String(status) == QLatin1String("rejected")) result.insert("code", "VERSION_MISMATCH");
      if (QLatin1String(status) == QLatin1String("stale")) {
        result.insert("reason", "STALE_WRITE");
        result.insert("record", QJsonObject{{"id", id}});
      }
      // Writes the answer without a request, so the test controls the exact number.
      write([&](Tx& tx) {
        return sync_steps::writePushAnswer(tx, outboxDao(), batch, QJsonObject{{"results", QJsonArray{result}}},
                                           QDateTime::currentDateTime(), SyncEngine::kMaxConflictAttempts);
      });
      EXPECT_EQ(project(id)->version, cases[i].expected);
    }
  }
}

}  // namespace
}  // namespace korvane::test
