// The project use cases over a real database: what is stored, what is
// queued in the outbox, and what is refused with which message.

#include <gtest/gtest.h>

#include <QJsonDocument>
#include <QJsonObject>
#include <QTest>
#include <QUuid>

#include <functional>

#include "core/database/missing_record_exception.h"
#include "features/projects/data/project_model.h"
#include "features/projects/domain/project_validation_exception.h"
#include "projects/project_fixture.h"

namespace korvane::test {
namespace {

// Compared as whole text against the failure of a refused edit, so any rewording in the use case
// has to be made here too.
const QString kReadOnly = QStringLiteral("هذا المشروع مقفول للقراءة فقط - غيّر حالته إلى \"نشط\" أولاً للتعديل");

// Tests drive a use case through await() or failureOf(), then read the result back with
// projectRows() and outbox(). failureOf() gives the message of a failed call and an empty string
// for one that succeeded, so comparing it with "" asserts success. A project made by added() has
// already queued one "create" entry, which is why later outbox counts start from 1.
class ProjectUsecasesTest : public ProjectTest {
 protected:
  // Adds one project and returns it as stored.
  Project added(const QString& name = QStringLiteral("مشروع الياسمين"), ProjectStatus status = ProjectStatus::active) {
    await(add().call(
        {.clientName = QStringLiteral("الياسمين"), .name = name, .status = status, .type = ProjectType::structure}));
    // Takes the last row as the new one, so a test that adds several projects depends on
    // projectRows() listing them in insertion order.
    return ProjectModel::fromRow(projectRows().back());
  }
  // Searches the raw rows, which include soft-deleted ones, and throws on an unknown id instead of
  // handing back an empty project that a comparison might accept.
  Project stored(const QString& id) {
    for (const auto& row : projectRows()) {
      if (row.id == id) return ProjectModel::fromRow(row);
    }
    throw std::runtime_error("no such project");
  }
};

TEST_F(ProjectUsecasesTest, AddStoresTheTrimmedRecordAndQueuesItsPayload) {
  await(add().call({.clientName = QStringLiteral("  أبو سمير  "),
                    .name = QStringLiteral("  مشروع أبو سمير "),
                    .status = ProjectStatus::active,
                    .type = ProjectType::finishing}));
  const auto rows = projectRows();
  ASSERT_EQ(rows.size(), 1u);
  const ProjectRow& row = rows[0];
  // The use case makes the id itself, so the test can only check its form, a random (version 4)
  // UUID, and then reuse row.id when it checks the outbox entry.
  EXPECT_FALSE(QUuid::fromString(row.id).isNull());
  EXPECT_EQ(QUuid::fromString(row.id).version(), QUuid::Random);
  EXPECT_EQ(row.name, "مشروع أبو سمير");
  EXPECT_EQ(row.clientName, "أبو سمير");
  // Type and status are stored as Arabic words, not as enum numbers; the same words go into the
  // payload below.
  EXPECT_EQ(row.type, "إكساء");
  EXPECT_EQ(row.status, "نشط");
  EXPECT_EQ(row.budgetUsd, 0);
  EXPECT_EQ(row.budgetSyp, 0);
  EXPECT_EQ(row.location, std::nullopt);
  EXPECT_EQ(row.startDate, std::nullopt);
  EXPECT_EQ(row.notes, std::nullopt);
  EXPECT_EQ(row.serverId, std::nullopt);
  EXPECT_EQ(row.version, 1);
  EXPECT_FALSE(row.isDeleted);
  // Equality holds because the clock stands on a whole second: stored times drop the milliseconds.
  // A new record has the same creation and update time.
  EXPECT_EQ(row.createdAt, clock.now());
  EXPECT_EQ(row.updatedAt, clock.now());

  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 1u);
  EXPECT_EQ(ops[0].entityTable, "projects");
  EXPECT_EQ(ops[0].entityId, row.id);
  EXPECT_EQ(ops[0].operationType, "create");
  EXPECT_EQ(ops[0].status, "pending");
  // Compared as exact text, which fixes the key order, the nulls for absent values (the keys are
  // not left out) and the budgets as strings with four decimals. The version and the timestamps
  // are not part of the payload.
  EXPECT_EQ(ops[0].payloadJson, R"({"id":")" + row.id +
                                    R"(","name":"مشروع أبو سمير","client_name":"أبو سمير","location":null,)"
                                    R"("type":"إكساء","status":"نشط","start_date":null,)"
                                    R"("budget_usd":"0.0000","budget_syp":"0.0000","notes":null})");
}

TEST_F(ProjectUsecasesTest, AddRefusesBadNamesAndWritesNothing) {
  const struct {
    QString name;
    std::optional<QString> clientName;
    QString message;
  } cases[] = {
      {"   ", std::nullopt, "اسم المشروع مطلوب"},
      {"", "عميل", "اسم المشروع مطلوب"},
      {QString(201, u'م'), std::nullopt, "الحد الاقصى 200 حرف"},
      {"مشروع", QString(201, u'ع'), "الحد الاقصى 200 حرف"},
      // Two UTF-16 units per character beyond the basic plane: 101 of them are 202 units.
      {QString::fromUcs4(std::u32string(101, U'\U0001F3D7').c_str()), std::nullopt, "الحد الاقصى 200 حرف"},
  };
  // The first two rows show that a name of spaces counts as missing, and that a valid client name
  // does not make up for an empty project name. The fourth has a good name, so its refusal can
  // only come from the client name.
  for (const auto& c : cases) {
    const auto failure = failureOf(add().call({.clientName = c.clientName, .name = c.name, .status = {}, .type = {}}));
    // The length printed on failure tells the cases apart: 3, 0, 201, 5 and 202.
    EXPECT_EQ(QString::fromStdString(failure), c.message) << c.name.size();
  }
  // Checked once after the loop: a single row or entry left by any of the refused calls would show
  // here.
  EXPECT_TRUE(projectRows().empty());
  EXPECT_TRUE(outbox().empty());
}

TEST_F(ProjectUsecasesTest, AddAcceptsExactlyTwoHundredCharactersAndTrimsBeforeCounting) {
  // Untrimmed, the client name has 204 units and the name 202, so a limit applied before trimming
  // would refuse both. With the 201 cases above, this pins the limit as inclusive at 200.
  await(add().call({.clientName = "  " + QString(200, u'ع') + "  ", .name = " " + QString(200, u'م') + " "}));
  ASSERT_EQ(projectRows().size(), 1u);
  EXPECT_EQ(projectRows()[0].name.size(), 200);
  EXPECT_EQ(projectRows()[0].clientName->size(), 200);
}

TEST_F(ProjectUsecasesTest, ABlankClientNameIsStoredAsNullAndSentAsNull) {
  await(add().call({.clientName = QStringLiteral("  "), .name = QStringLiteral("مشروع جديد")}));
  EXPECT_EQ(projectRows()[0].clientName, std::nullopt);
  const QJsonObject payload = QJsonDocument::fromJson(outbox()[0].payloadJson.toUtf8()).object();
  // isNull() is false for a key that is absent, because QJsonObject then returns an undefined
  // value. The key must therefore be present and hold null.
  EXPECT_TRUE(payload.value("client_name").isNull());
}

TEST_F(ProjectUsecasesTest, EditWithNothingGivenStillWritesANewUpdateTimeAndQueuesAnUpdate) {
  const Project p = added();
  // A step of whole seconds is needed for the stored update time to differ, since fractions of a
  // second are lost on storage.
  clock.advanceMSecs(5000);
  await(edit().call(p, {}));
  const Project after = stored(p.id);
  EXPECT_EQ(after.updatedAt, clock.now());
  EXPECT_GT(after.updatedAt, p.updatedAt);
  EXPECT_EQ(after.name, p.name);
  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].operationType, "update");
  // The payload of an update is the complete record as stored after the edit, not just the changed
  // fields.
  EXPECT_EQ(ops[1].payloadJson, ProjectModel::toJson(after));
}

TEST_F(ProjectUsecasesTest, EditChangesOnlyWhatIsGiven) {
  const Project p = added();
  // A field left unset in the changes means "keep the stored value"; the checks below cover both
  // the two given fields and those left alone.
  await(edit().call(p, {.name = QStringLiteral("  مشروع آخر "), .type = ProjectType::finishing}));
  const Project after = stored(p.id);
  EXPECT_EQ(after.name, "مشروع آخر");
  EXPECT_EQ(after.type, ProjectType::finishing);
  EXPECT_EQ(after.clientName, p.clientName);
  EXPECT_EQ(after.status, p.status);
  EXPECT_EQ(after.createdAt, p.createdAt);
}

// The real repository, remembering the records it was given to write (the
// stored update time keeps whole seconds only).
class RememberingRepository final : public ProjectRepository {
 public:
  // Keeps a reference only, so the real repository must outlive this object.
  explicit RememberingRepository(const ProjectRepository& real) : m_real(real) {}
  Stream<std::vector<Project>> watchAll() const override { return m_real.watchAll(); }
  Stream<std::optional<Project>> watchById(const QString& id) const override { return m_real.watchById(id); }
  QFuture<void> addProject(const Project& p) const override { return m_real.addProject(p); }
  QFuture<void> updateProject(const Project& p) const override {
    // Recorded before the write is passed on, with the milliseconds still in place.
    written.push_back(p);
    return m_real.updateProject(p);
  }
  QFuture<void> deleteProject(const QString& id) const override { return m_real.deleteProject(id); }
  // Mutable because updateProject() is const in the interface, yet has to append here.
  mutable std::vector<Project> written;

 private:
  const ProjectRepository& m_real;
};

// An edit must move the update time forward even when the clock has not moved. With the clock at T
// and the project last updated at T, the first edit writes T+1 ms; the second is given T+1 and
// writes T+2.
TEST_F(ProjectUsecasesTest, TwoEditsInOneMillisecondGetUpdateTimesOneMillisecondApart) {
  Project p = added();
  p.updatedAt = clock.now();  // as the previous edit left it, to the millisecond
  RememberingRepository remembering(repository());
  EditProjectUsecase usecase(remembering, clock);  // the clock stands still
  await(usecase.call(p, {}));
  // Passes on the record as written, not as stored: reading it back would cut T+1 ms down to T,
  // and the second edit would produce T+1 again.
  await(usecase.call(remembering.written.back(), {.name = QStringLiteral("مشروع ب")}));
  ASSERT_EQ(remembering.written.size(), 2u);
  EXPECT_EQ(remembering.written[0].updatedAt, clock.now().addMSecs(1));
  EXPECT_EQ(remembering.written[1].updatedAt, clock.now().addMSecs(2));
}

// The cases of one status share a project, so the accepted change has to come last: it alters the
// row, and the comparison of stored(p.id) with p in the refused branch would fail after it.
TEST_F(ProjectUsecasesTest, AReadOnlyProjectTakesAStatusChangeAlone) {
  for (const auto status : {ProjectStatus::paused, ProjectStatus::finished}) {
    const Project p = added(QStringLiteral("مشروع"), status);
    const struct {
      ProjectChanges changes;
      bool refused;
    } cases[] = {
        {{.type = ProjectType::finishing}, true},
        {{.name = QStringLiteral("مشروع ب")}, true},
        {{.clientName = QStringLiteral("ب")}, true},
        // Even together with a reactivation.
        {{.status = ProjectStatus::active, .type = ProjectType::finishing}, true},
        {{.status = status == ProjectStatus::paused ? ProjectStatus::finished : ProjectStatus::paused}, false},
    };
    for (const auto& c : cases) {
      // Taken anew for each case because the outbox grows along the way: 1 entry during the four
      // refusals of the paused project, 2 after its status change, 3 once the finished project is
      // added.
      const auto before = outbox().size();
      const auto failure = failureOf(edit().call(p, c.changes));
      if (c.refused) {
        EXPECT_EQ(QString::fromStdString(failure), kReadOnly);
        EXPECT_EQ(outbox().size(), before);
        EXPECT_EQ(stored(p.id), p);
      } else {
        EXPECT_EQ(failure, "");
        EXPECT_EQ(outbox().size(), before + 1);
      }
    }
  }
}

TEST_F(ProjectUsecasesTest, ReactivatingMakesTheNextEditPossible) {
  const Project p = added(QStringLiteral("مشروع"), ProjectStatus::finished);
  await(edit().call(p, {.status = ProjectStatus::active}));
  // Read back because p still carries the finished status; the next edit has to be given the
  // reactivated project.
  const Project active = stored(p.id);
  EXPECT_TRUE(active.isEditable());
  await(edit().call(active, {.name = QStringLiteral("مشروع جديد"), .type = ProjectType::structureAndFinishing}));
  EXPECT_EQ(stored(p.id).name, "مشروع جديد");
}

TEST_F(ProjectUsecasesTest, EditRefusesLongNamesAndAnEmptyResultingName) {
  const Project p = added();
  EXPECT_EQ(QString::fromStdString(failureOf(edit().call(p, {.name = QString(201, u'م')}))), "الحد الاقصى 200 حرف");
  EXPECT_EQ(QString::fromStdString(failureOf(edit().call(p, {.clientName = QString(201, u'م')}))),
            "الحد الاقصى 200 حرف");
  // A name of spaces is treated as given and empty, not as left out, so it is refused instead of
  // keeping the old name.
  EXPECT_EQ(QString::fromStdString(failureOf(edit().call(p, {.name = QStringLiteral("   ")}))), "اسم المشروع مطلوب");
  Project blank = p;
  blank.name = QStringLiteral("  ");  // a stored name that is blank
  // The resulting name is checked even when the edit does not touch it, so empty changes fail on a
  // blank name.
  EXPECT_EQ(QString::fromStdString(failureOf(edit().call(blank, {}))), "اسم المشروع مطلوب");
  // Only the entry from added() is there; none of the four refusals queued anything.
  EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(ProjectUsecasesTest, AnEditOrDeleteOfAMissingRowFailsAndQueuesNothing) {
  // The ghost has a valid name so that the name check passes and the missing row is what makes the
  // edit fail.
  const Project ghost{.id = QStringLiteral("nobody"), .name = QStringLiteral("مشروع")};
  EXPECT_EQ(QString::fromStdString(failureOf(edit().call(ghost, {}))), MissingRecordException::text());
  EXPECT_EQ(QString::fromStdString(failureOf(remove().call(QStringLiteral("nobody")))), MissingRecordException::text());
  EXPECT_TRUE(outbox().empty());
  EXPECT_TRUE(projectRows().empty());
}

TEST_F(ProjectUsecasesTest, DeleteIsSoftWhateverTheStatusAndQueuesTheIdAlone) {
  // Finished on purpose: this status blocks ordinary edits but must not block a delete.
  const Project p = added(QStringLiteral("مشروع"), ProjectStatus::finished);
  clock.advanceMSecs(3000);
  await(remove().call(p.id));
  const auto rows = projectRows();
  ASSERT_EQ(rows.size(), 1u);
  EXPECT_TRUE(rows[0].isDeleted);
  // The delete also renews the update time; the clock was moved three whole seconds so that the
  // stored values differ.
  EXPECT_GT(rows[0].updatedAt, p.updatedAt);
  const auto ops = outbox();
  ASSERT_EQ(ops.size(), 2u);
  EXPECT_EQ(ops[1].operationType, "delete");
  EXPECT_EQ(ops[1].payloadJson, R"({"id":")" + p.id + R"("})");

  // A second delete finds no live row.
  EXPECT_EQ(QString::fromStdString(failureOf(remove().call(p.id))), MissingRecordException::text());
  EXPECT_EQ(outbox().size(), 2u);
}

TEST_F(ProjectUsecasesTest, DeletingAProjectLeavesItsPaymentsInPlace) {
  const Project p = added();
  // Inserts the payment directly, without an outbox entry, as only its row matters here.
  await(db().transaction([id = p.id](Tx& tx) {
    tx.insert(FunderPaymentsTableCompanion::insert(
        {.id = "f1", .projectId = id, .amount = 10.0, .date = at(1), .createdAt = at(1), .updatedAt = at(1)}));
  }));
  await(remove().call(p.id));
  // Reads the database file over a separate connection, so the value is what was committed.
  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("SELECT is_deleted FROM funder_payments WHERE id = 'f1'"), "0");
}

// Every write is one transaction: when queuing the change fails, the row
// change is rolled back with it, and the failure reaches the caller.
TEST_F(ProjectUsecasesTest, AFailedOutboxRowRollsTheWholeWriteBack) {
  // Must come before the trigger is created, or its own outbox entry would be refused.
  const Project p = added();
  {
    RawDb raw(dbPath());
    // RAISE(ABORT) undoes only the failing statement and leaves the transaction open in SQLite.
    // The project row written earlier in it disappears only if the write itself rolls back, which
    // is what the checks below establish.
    raw.exec(
        "CREATE TRIGGER refuse_outbox BEFORE INSERT ON pending_operations "
        "BEGIN SELECT RAISE(ABORT, 'outbox refused'); END");
  }
  const auto before = projectRows();
  // Searches within the message, since the database error may wrap the trigger's text in more
  // words.
  EXPECT_NE(failureOf(add().call({.name = QStringLiteral("مشروع ثان")})).find("outbox refused"), std::string::npos);
  EXPECT_NE(failureOf(edit().call(p, {.name = QStringLiteral("مشروع آخر")})).find("outbox refused"), std::string::npos);
  EXPECT_NE(failureOf(remove().call(p.id)).find("outbox refused"), std::string::npos);
  EXPECT_EQ(projectRows(), before);
  EXPECT_EQ(outbox().size(), 1u);
}

// Each write walked statement by statement: the database fails its i-th
// statement for every i; each failure leaves the rows and the outbox as they
// were and reaches the caller; past the last statement the write lands whole.
TEST_F(ProjectUsecasesTest, EveryFailedStatementOfAWriteLeavesNothingWritten) {
  const Project p = added();
  // The writes are kept as functions because each round needs a fresh call. Delete comes last: the
  // edit needs the project to be live.
  const struct {
    const char* name;
    std::function<QFuture<void>()> write;
  } writes[] = {
      {"add", [&] { return add().call({.name = QStringLiteral("مشروع ثان")}); }},
      {"edit", [&] { return edit().call(p, {.name = QStringLiteral("مشروع آخر")}); }},
      {"delete", [&] { return remove().call(p.id); }},
  };
  for (const auto& w : writes) {
    int failures = 0;
    // No end condition: the loop leaves at the first write that succeeds. A write of four
    // statements fails for i = 1 to 4 and succeeds at i = 5, with failures at 4. The bound of 50
    // stops a write that would fail forever.
    for (int i = 1;; ++i) {
      ASSERT_LT(i, 50) << w.name << ": the write never ran to the end";
      const auto rowsBefore = projectRows();
      const auto outboxBefore = outbox().size();
      await(db().failStatementForTesting(i));
      const std::string failure = failureOf(w.write());
      // Disarmed before anything is read, so that the checks below do not hit the planned failure
      // themselves. For the same reason the earlier state is read before arming.
      await(db().failStatementForTesting(0));
      // No failure means the write ended before reaching its i-th statement, so it must have
      // landed with exactly one new entry.
      if (failure.empty()) {
        EXPECT_EQ(outbox().size(), outboxBefore + 1) << w.name;
        break;
      }
      ++failures;
      EXPECT_NE(failure.find("statement failed on purpose"), std::string::npos) << w.name << ": " << failure;
      EXPECT_EQ(projectRows(), rowsBefore) << w.name << " statement " << i;
      EXPECT_EQ(outbox().size(), outboxBefore) << w.name << " statement " << i;
    }
    EXPECT_GE(failures, 4) << w.name;  // BEGIN, the row, the outbox entry, COMMIT at least
  }
}

// Goes to the repository directly because the add use case makes a new id each time and could not
// produce a duplicate.
TEST_F(ProjectUsecasesTest, AnInsertThatFailsQueuesNothing) {
  const Project p = added();
  // The same id again: the primary key refuses the row, and its outbox entry goes with it.
  EXPECT_NE(failureOf(repository().addProject(p)), "");
  EXPECT_EQ(projectRows().size(), 1u);
  EXPECT_EQ(outbox().size(), 1u);
}

TEST_F(ProjectUsecasesTest, RepositoryStreamsFollowWritesAndByIdKeepsADeletedProject) {
  const Project p = added();
  // Declared before the subscriptions, so these vectors are destroyed after them and the
  // callbacks' references stay valid until then.
  std::vector<std::vector<Project>> lists;
  std::vector<std::optional<Project>> byId;
  std::vector<std::optional<Project>> missing;
  auto s1 = repository().watchAll().listen([&](const auto& v) { lists.push_back(v); });
  auto s2 = repository().watchById(p.id).listen([&](const auto& v) { byId.push_back(v); });
  auto s3 = repository().watchById("nobody").listen([&](const auto& v) { missing.push_back(v); });
  // Runs the event loop until each stream has delivered its first value; the back() calls below
  // need a non-empty vector.
  ASSERT_TRUE(QTest::qWaitFor([&] { return !lists.empty() && !byId.empty() && !missing.empty(); }));
  EXPECT_EQ(lists.back(), std::vector<Project>{p});
  EXPECT_EQ(byId.back(), p);
  // An unknown id yields an empty optional as a value, not silence.
  EXPECT_EQ(missing.back(), std::nullopt);

  await(remove().call(p.id));
  // Waits for a second value from both streams, since the first ones still show the project as
  // live.
  ASSERT_TRUE(QTest::qWaitFor([&] { return lists.size() >= 2 && byId.size() >= 2; }));
  EXPECT_TRUE(lists.back().empty());
  ASSERT_TRUE(byId.back().has_value());
  // The list drops a deleted project, while the stream by id still delivers it.
  EXPECT_EQ(byId.back()->id, p.id);
}

}  // namespace
}  // namespace korvane::test
