/*
 * Checks how companions, the partial rows given to insert, update and upsert, turn into SQL
 * values, which of them are refused, and what the accepted ones leave in the database. A companion
 * field is absent, null or set, and the tests follow that difference from toString and toColumns
 * through validation to the stored row. The fixture tests start from a committed project p1. They
 * write in a transaction, wait for it, then read rows back in a separate run or compare the text
 * of the failure. Validation comes before the SQL, so the expected messages are mostly its own and
 * not those of SQLite.
 */
#include <gtest/gtest.h>
#include <QSignalSpy>

#include "database_test_util.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class CompanionTest : public DatabaseTest {
 protected:
  // The row p1 has to be committed first: the workshop, supplier and statement rows below name it
  // as their projectId, and most updates aim at it.
  void SetUp() override {
    await(db().transaction([](Tx& tx) { tx.insert(projectInsert("p1")); }));
  }
  // Reads the row whether or not it is marked deleted, since the query has no is_deleted
  // condition. The result is dereferenced at once, so the id must exist.
  ProjectRow project(const QString& id = "p1") {
    return await(
        db().run([id](Tx& tx) { return *tx.selectOne<ProjectRow>("SELECT * FROM projects WHERE id = ?", id); }));
  }
  // Gives the failure text, or an empty string when the insert went through. An accepted row stays
  // in the table, so a caller that loops needs a new id each time.
  std::string insertFailure(const ProjectsTableCompanion& c) {
    return failureOf(db().transaction([c](Tx& tx) { tx.insert(c); }));
  }
};

// The result has n times unit.size() UTF-16 units, which is what the length rule counts. A single
// QChar also fits as unit, through its conversion to QString.
QString repeated(const QString& unit, int n) {
  QString s;
  for (int i = 0; i < n; ++i) s += unit;
  return s;
}

// A field set to std::nullopt prints as Value(null), while a field left out prints as
// Value.absent(). The exact text matters beyond logging, because the refusal message for a bad
// companion contains it.
TEST(Companion, TextFormListsEveryFieldWithRowidLast) {
  auto c = ProjectsTableCompanion{.id = QStringLiteral("p1"), .clientName = std::nullopt, .budgetUsd = 2.5};
  EXPECT_EQ(c.toString(),
            "ProjectsTableCompanion(id: Value(p1), serverId: Value.absent(), name: Value.absent(), clientName: "
            "Value(null), location: Value.absent(), type: Value.absent(), status: Value.absent(), startDate: "
            "Value.absent(), budgetUsd: Value(2.5), budgetSyp: Value.absent(), notes: Value.absent(), createdAt: "
            "Value.absent(), updatedAt: Value.absent(), isDeleted: Value.absent(), version: Value.absent(), rowid: "
            "Value.absent())");
}

// Null counts as present: notes yields a column holding an empty SqlValue, while the fields left
// out yield no column at all. The result follows the table's column order, so the four fields set
// here land at indexes 0 to 3.
TEST(Companion, ToColumnsHoldsExactlyThePresentFieldsInColumnOrder) {
  auto c = ProjectsTableCompanion{.id = QStringLiteral("p1"),
                                  .notes = Value<QString>::null(),
                                  .updatedAt = QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30, 750)),
                                  .isDeleted = true};
  auto cols = c.toColumns();
  ASSERT_EQ(cols.size(), 4u);
  EXPECT_STREQ(cols[0].column->sqlName, "id");
  EXPECT_STREQ(cols[1].column->sqlName, "notes");
  EXPECT_EQ(cols[1].value, SqlValue{});
  // Times are stored as whole seconds: 10:15:30.750 goes in and the value for 10:15:30 comes out,
  // so the milliseconds are lost on the way to the database.
  EXPECT_EQ(cols[2].value, SqlValue(QDateTime(QDate(2024, 5, 1), QTime(10, 15, 30)).toSecsSinceEpoch()));
  EXPECT_EQ(cols[3].value, SqlValue(qint64(1)));
  // Equality and hash follow the columns.
  auto same = c;
  EXPECT_EQ(c, same);
  EXPECT_EQ(c.hashCode(), same.hashCode());
  // Both companions still carry isDeleted, so it is the value, not the set of present columns,
  // that makes them differ.
  same.isDeleted = false;
  EXPECT_NE(c, same);
}

// One name to insert, with the reason expected in the refusal; what only labels the trace.
struct NameCase {
  const char* what;
  QString name;
  const char* failure;  // nullptr: accepted
};

// The limits are 1 and 200, both allowed. A single blank passes because nothing is trimmed before
// counting. The last case has 199 letters plus one character that takes two units: 201 units,
// hence refused, although a reader would count 200 characters.
TEST_F(CompanionTest, NameLengthRuleCountsUtf16UnitsUntrimmed) {
  const QChar arabic(0x0628);
  // U+1F600 lies above U+FFFF, so QString holds it as a surrogate pair and its size is 2.
  const QString outsideBmp = QString::fromUcs4(U"\U0001F600");
  const std::vector<NameCase> cases = {
      {"empty", "", "Must at least be 1 characters long."},
      {"one blank", " ", nullptr},
      {"200 latin", repeated("a", 200), nullptr},
      {"201 latin", repeated("a", 201), "Must at most be 200 characters long."},
      {"200 arabic", repeated(arabic, 200), nullptr},
      {"199 arabic and one outside the BMP", repeated(arabic, 199) + outsideBmp,
       "Must at most be 200 characters long."},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    // Ids run n1, n2 and so on, so a name accepted earlier can't make a later insert fail on a
    // duplicate key.
    const QString id = QStringLiteral("n%1").arg(++n);
    const auto companion = projectInsert(id, c.name);
    const auto failure = insertFailure(companion);
    if (!c.failure) {
      EXPECT_EQ(failure, "");
      continue;
    }
    // The expected text is built from the same companion that was inserted and compared whole, so
    // the wording, the bullet and the closing line feed are all fixed here.
    const QString expected = QStringLiteral("Sorry, ") + companion.toString() +
                             QStringLiteral(" cannot be used for that because: \n• name: ") + c.failure + u'\n';
    EXPECT_EQ(QString::fromStdString(failure), expected);
    // A refused insert must leave no row behind, not merely report an error.
    EXPECT_EQ(
        await(db().run([id](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM projects WHERE id = ?", id); })),
        0);
  }
  // The rule holds for the workshop and supplier names too.
  const auto t = at(1);
  // Only the reason is searched for, as the full message also carries the text of the whole
  // companion.
  EXPECT_NE(failureOf(db().transaction([&](Tx& tx) {
              tx.insert(WorkshopsTableCompanion::insert(
                  {.id = "w", .projectId = "p1", .name = "", .category = "c", .createdAt = t, .updatedAt = t}));
            })).find("• name: Must at least be 1 characters long."),
            std::string::npos);
  EXPECT_NE(failureOf(db().transaction([&](Tx& tx) {
              tx.insert(SuppliersTableCompanion::insert({.id = "s",
                                                         .projectId = "p1",
                                                         .name = repeated("x", 201),
                                                         .material = "m",
                                                         .createdAt = t,
                                                         .updatedAt = t}));
            })).find("• name: Must at most be 200 characters long."),
            std::string::npos);
}

// An update is validated for the fields it carries, so a change of location alone needs no name. A
// field that is carried gets the same length rule as on insert.
TEST_F(CompanionTest, UpdateChecksOnlyWhatItCarries) {
  // Without name: no length check. With an empty name: refused though the row exists.
  EXPECT_EQ(await(db().transaction(
                [](Tx& tx) { return tx.updateById("p1", ProjectsTableCompanion{.location = QStringLiteral("حلب")}); })),
            1);
  // QString() is a null string in Qt, yet as a field value it counts as empty text and not as
  // NULL: the refusal names the length rule, not the nullability rule.
  const std::string failure = failureOf(
      db().transaction([](Tx& tx) { return tx.updateById("p1", ProjectsTableCompanion{.name = QString()}); }));
  EXPECT_NE(failure.find("• name: Must at least be 1 characters long.\n"), std::string::npos);
  EXPECT_EQ(project().name, QStringLiteral("مشروع"));
  // NULL in a NOT NULL column is refused before SQLite sees it.
  EXPECT_NE(failureOf(db().transaction([](Tx& tx) {
              // Value<QString>::null() makes the field present and null. Leaving type out would
              // pass, since absent means the column is not touched.
              return tx.updateById("p1", ProjectsTableCompanion{.type = Value<QString>::null()});
            }))
                .find("• type: This column is not nullable and doesn't have a default value. Null fields thus can't be "
                      "inserted.\n"),
            std::string::npos);
}

// The second argument of validateIntegrity tells an insert (true) from an update (false). Only an
// insert asks for missing columns, and it lists all of them instead of stopping at the first. The
// rowid is absent here too but is not reported, because SQLite assigns it.
TEST_F(CompanionTest, InsertReportsEveryMissingRequiredColumnInColumnOrder) {
  // Every column present but the two times: refused on insert, fine as an update.
  const ProjectsTableCompanion c{.id = QStringLiteral("p1"),
                                 .serverId = std::nullopt,
                                 .name = QStringLiteral("اسم"),
                                 .clientName = std::nullopt,
                                 .location = std::nullopt,
                                 .type = QStringLiteral("هيكل"),
                                 .status = QStringLiteral("نشط"),
                                 .startDate = std::nullopt,
                                 .budgetUsd = 1.0,
                                 .budgetSyp = 2.0,
                                 .notes = std::nullopt,
                                 .isDeleted = false,
                                 .version = qint64(1)};
  const auto result = db().projectsTable().validateIntegrity(c, true);
  ASSERT_EQ(result.size(), 2u);
  EXPECT_EQ(result[0], (VerificationFailure{"createdAt", schema::kRequired}));
  EXPECT_EQ(result[1], (VerificationFailure{"updatedAt", schema::kRequired}));
  EXPECT_TRUE(db().projectsTable().validateIntegrity(c, false).empty());
  const std::string failure = failureOf(db().transaction([c](Tx& tx) { tx.insert(c); }));
  EXPECT_NE(failure.find(" cannot be used for that because: \n• createdAt: This value was required, but isn't present\n"
                         "• updatedAt: This value was required, but isn't present\n"),
            std::string::npos);
  // The very companion refused as an insert changes one row as an update, which leaves both stored
  // times as they were.
  EXPECT_EQ(await(db().transaction([c](Tx& tx) { return tx.updateById("p1", c); })), 1);
}

// An update without any column has nothing to set, so it returns 0 even though p1 exists, and
// listeners get no tablesChanged. A return of 0 therefore doesn't prove that the row is missing.
TEST_F(CompanionTest, EmptyUpdateRunsNothingAndReportsZeroRows) {
  QSignalSpy spy(&db(), &AppDatabase::tablesChanged);
  EXPECT_EQ(await(db().transaction([](Tx& tx) { return tx.updateById("p1", ProjectsTableCompanion{}); })), 0);
  // Lets a signal still waiting in the event loop arrive, otherwise a count of 0 would prove
  // nothing.
  pumpEvents();
  EXPECT_EQ(spy.count(), 0);
  EXPECT_EQ(await(db().transaction(
                [](Tx& tx) { return tx.updateById("nobody", ProjectsTableCompanion{.notes = QStringLiteral("x")}); })),
            0);
}

// Marking a row deleted sets just isDeleted and updatedAt. That pair has to pass as an update on
// each entity table, so no table may have a rule that such a companion breaks.
TEST_F(CompanionTest, SoftDeleteCompanionPassesOnEveryTable) {
  for (int i = 0; i < kEntityTableCount; ++i) {
    // The visitor turns the run-time enum value into a tag type, so the lambda body is compiled
    // once per schema and S::Companion is that table's own type.
    visitEntityTable(EntityTable(i), [](auto tag) {
      using S = typename decltype(tag)::Schema;
      typename S::Companion c;
      c.isDeleted = true;
      c.updatedAt = at(5);
      EXPECT_TRUE(schema::validateIntegrity<S>(c, false).empty()) << S::kSqlName;
    });
  }
}

// Both updates run in one transaction, in order. The second carries clientName as null and leaves
// notes out, so the client name is cleared while notes keeps the n written by the first.
TEST_F(CompanionTest, NullClearsAColumnAndAbsentKeepsIt) {
  await(db().transaction([](Tx& tx) {
    tx.updateById("p1", ProjectsTableCompanion{.clientName = QStringLiteral("زبون"), .notes = QStringLiteral("n")});
    tx.updateById("p1", ProjectsTableCompanion{.clientName = std::nullopt});
  }));
  auto p = project();
  EXPECT_FALSE(p.clientName.has_value());
  EXPECT_EQ(p.notes, QStringLiteral("n"));
}

// The length rule for names doesn't extend to statement titles, so an empty title is stored. The
// raw UPDATE bypasses companion validation, and a bool field could not hold 2 anyway, so there it
// is the table's own CHECK that refuses the value.
TEST_F(CompanionTest, StatementWithEmptyTitleIsStoredAndIsDeletedTwoFailsTheCheck) {
  const auto t = at(1);
  await(db().transaction([t](Tx& tx) {
    tx.insert(StatementsTableCompanion::insert({.id = "st",
                                                .projectId = "p1",
                                                .title = "",
                                                .date = t,
                                                .periodFrom = t,
                                                .periodTo = t,
                                                .createdAt = t,
                                                .updatedAt = t}));
  }));
  EXPECT_NE(failureOf(db().transaction([](Tx& tx) { tx.execute("UPDATE projects SET is_deleted = 2"); })).find("CHECK"),
            std::string::npos);
}

// Replacing a row by delete and insert would give it a new rowid and would hit the workshop that
// refers to it. The upsert has to update the existing row instead, so the test compares the rowid
// and counts the child row.
TEST_F(CompanionTest, UpsertOverwritesInPlaceKeepingRowidAndChildren) {
  await(db().transaction([](Tx& tx) { tx.insert(workshopInsert("w1", "p1")); }));
  auto rowid = [this] {
    return await(db().run([](Tx& tx) { return *tx.scalar<qint64>("SELECT rowid FROM projects WHERE id = 'p1'"); }));
  };
  const qint64 before = rowid();
  const auto t = at(2000);
  auto pulled = ProjectsTableCompanion{.id = QStringLiteral("p1"),
                                       .serverId = QStringLiteral("srv-1"),
                                       .name = QStringLiteral("جديد"),
                                       .clientName = std::nullopt,
                                       .location = std::nullopt,
                                       .type = QStringLiteral("إكساء"),
                                       .status = QStringLiteral("متوقف"),
                                       .startDate = std::nullopt,
                                       .budgetUsd = 3.0,
                                       .budgetSyp = 4.0,
                                       .notes = std::nullopt,
                                       .createdAt = t,
                                       .updatedAt = t,
                                       .isDeleted = false,
                                       .version = qint64(7)};
  await(db().transaction([pulled](Tx& tx) { tx.upsert(pulled); }));  // foreign keys on: no delete happened
  EXPECT_EQ(rowid(), before);
  auto p = project();
  EXPECT_EQ(p.name, QStringLiteral("جديد"));
  EXPECT_EQ(p.serverId, QStringLiteral("srv-1"));
  EXPECT_EQ(p.version, 7);
  EXPECT_EQ(await(db().run([](Tx& tx) { return *tx.scalar<qint64>("SELECT COUNT(*) FROM workshops"); })), 1);

  // With an id not yet in the table the same call inserts. The copy keeps the serverId srv-1 of
  // p1, so the match is made on id and not on serverId.
  auto fresh = pulled;
  fresh.id = QStringLiteral("p2");
  await(db().transaction([fresh](Tx& tx) { tx.upsert(fresh); }));
  EXPECT_EQ(project("p2").version, 7);
  // Validated as an insert.
  EXPECT_NE(failureOf(db().transaction([](Tx& tx) {
              tx.upsert(ProjectsTableCompanion{.id = QStringLiteral("p1")});
            })).find("• name: This value was required"),
            std::string::npos);
}

// Ids without a row are skipped silently, so 40003 ids give two rows. Unlike the DAO reads of live
// rows, this one also returns rows marked deleted.
TEST_F(CompanionTest, SelectByIdsTakesAnyNumberOfIdsAndDeletedRows) {
  await(db().transaction([](Tx& tx) {
    tx.insert(projectInsert("p2"));
    tx.updateById("p2", ProjectsTableCompanion{.isDeleted = true});
  }));
  QStringList ids;
  for (int i = 0; i < 40000; ++i) ids << QStringLiteral("x%1").arg(i);  // beyond any bound-variable limit
  // The quotes in the last id show that ids travel as data: they must not break the statement.
  ids << "p1"
      << "p2"
      << "it's \"quoted\"";
  auto rows = await(db().run([ids](Tx& tx) { return tx.selectByIds<ProjectRow>(ids); }));
  ASSERT_EQ(rows.size(), 2u);
  // The order of the result is left open. One row deleted and one not means that both p1 and p2
  // came back.
  EXPECT_TRUE(rows[0].isDeleted != rows[1].isDeleted);
}

}  // namespace
