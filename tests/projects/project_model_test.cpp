/*
 * Checks the mapping of a project between its database row, the domain object, the companions used
 * for writing and the JSON payload. One sample row feeds most of the cases: it is read into a
 * project, sometimes copied with changes, and then turned into a companion or a payload. Types and
 * statuses are stored and sent as Arabic labels, and the columns owned by sync must never be
 * written from a project.
 */
#include "features/projects/data/project_model.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Fills the fields with values unlike their defaults, so a field forgotten in the mapping shows
// up. Each call returns an equal row, which lets a test compare against a fresh one.
ProjectRow storedRow() {
  ProjectRow row;
  row.id = "p1";
  row.serverId = "srv-9";
  row.name = "مشروع برج";
  row.clientName = "أبو سمير";
  row.location = "حلب";
  row.type = "إكساء";
  row.status = "منتهي";
  row.startDate = QDateTime(QDate(2024, 1, 2), QTime(12, 0));
  row.budgetUsd = 1500;
  row.budgetSyp = 2500000.5;
  row.notes = "ملاحظة";
  row.createdAt = QDateTime(QDate(2024, 1, 1), QTime(8, 0));
  row.updatedAt = QDateTime(QDate(2024, 1, 3), QTime(8, 0));
  row.isDeleted = true;
  row.version = 4;
  return row;
}

TEST(ProjectModel, FromRowTakesEveryFieldAndReadsLabels) {
  const Project p = ProjectModel::fromRow(storedRow());
  EXPECT_EQ(p.id, "p1");
  EXPECT_EQ(p.name, "مشروع برج");
  EXPECT_EQ(p.clientName, "أبو سمير");
  EXPECT_EQ(p.location, "حلب");
  EXPECT_EQ(p.type, ProjectType::finishing);
  EXPECT_EQ(p.status, ProjectStatus::finished);
  EXPECT_FALSE(p.isEditable());
  EXPECT_EQ(p.startDate, storedRow().startDate);
  EXPECT_EQ(p.budgetUsd, 1500);
  EXPECT_EQ(p.budgetSyp, 2500000.5);
  EXPECT_EQ(p.notes, "ملاحظة");
  EXPECT_EQ(p.createdAt, storedRow().createdAt);
  EXPECT_EQ(p.updatedAt, storedRow().updatedAt);
}

TEST(ProjectModel, UnknownLabelsReadAsStructureAndActive) {
  ProjectRow row = storedRow();
  // The sample row is finishing and finished, so structure and active can only come from the
  // fallback. English names are not labels, even where they match the enumerator.
  row.type = "Structure";
  row.status = "active";
  const Project p = ProjectModel::fromRow(row);
  EXPECT_EQ(p.type, ProjectType::structure);
  EXPECT_EQ(p.status, ProjectStatus::active);
  EXPECT_TRUE(p.isEditable());
}

TEST(ProjectModel, OnlyActiveIsEditable) {
  // Goes through the full list of statuses, so one added later has to be read-only or this fails.
  for (const auto status : ProjectStatus::values()) {
    Project p;
    p.status = status;
    EXPECT_EQ(p.isEditable(), status == ProjectStatus::active) << status.label().toStdString();
  }
}

TEST(ProjectModel, CopyWithReplacesOnlyWhatIsGiven) {
  const Project stored = ProjectModel::fromRow(storedRow());
  // One minute later than the stored time, to tell the new stamp from a copied one.
  const QDateTime later = stored.updatedAt.addSecs(60);
  const Project next = stored.copyWith({.status = ProjectStatus::active}, later);
  EXPECT_EQ(next.status, ProjectStatus::active);
  EXPECT_EQ(next.name, stored.name);
  EXPECT_EQ(next.clientName, stored.clientName);
  EXPECT_EQ(next.type, stored.type);
  EXPECT_EQ(next.location, stored.location);
  EXPECT_EQ(next.createdAt, stored.createdAt);
  EXPECT_EQ(next.updatedAt, later);

  // The update companion still writes every column but the sync-owned ones and created_at.
  const ProjectsTableCompanion c = ProjectModel::toUpdateCompanion(next);
  // The row behind this project had a server id, version 4 and the deleted mark, yet none of them
  // reaches the companion.
  EXPECT_FALSE(c.serverId.isPresent());
  EXPECT_FALSE(c.createdAt.isPresent());
  EXPECT_FALSE(c.isDeleted.isPresent());
  EXPECT_FALSE(c.version.isPresent());
  for (bool present : {c.id.isPresent(), c.name.isPresent(), c.clientName.isPresent(), c.location.isPresent(),
                       c.type.isPresent(), c.status.isPresent(), c.startDate.isPresent(), c.budgetUsd.isPresent(),
                       c.budgetSyp.isPresent(), c.notes.isPresent(), c.updatedAt.isPresent()}) {
    EXPECT_TRUE(present);
  }
  // The status is written as its stored label, not as a number or an English name.
  EXPECT_EQ(c.status.value(), "نشط");
}

TEST(ProjectModel, InsertCompanionLeavesSyncColumnsToTheirDefaults) {
  Project p = ProjectModel::fromRow(storedRow());
  // Clears a value the row had, to separate two cases: an empty optional is written as NULL, while
  // a sync column is not mentioned at all.
  p.location.reset();
  const ProjectsTableCompanion c = ProjectModel::toInsertCompanion(p);
  EXPECT_FALSE(c.serverId.isPresent());
  EXPECT_FALSE(c.isDeleted.isPresent());
  EXPECT_FALSE(c.version.isPresent());
  EXPECT_TRUE(c.createdAt.isPresent());
  EXPECT_TRUE(c.location.isNull());  // absent values are written as NULL
  EXPECT_EQ(c.type.value(), "إكساء");
}

TEST(ProjectModel, PayloadKeysInOrderWithFourDecimalBudgets) {
  // Only three fields are given, so the payload also shows the defaults: active status, zero
  // budgets, and null for the missing texts and date.
  Project added{.id = "a1b2", .name = "مشروع جديد", .type = ProjectType::structureAndFinishing};
  EXPECT_EQ(ProjectModel::toJson(added),
            QStringLiteral(R"({"id":"a1b2","name":"مشروع جديد","client_name":null,"location":null,)"
                           R"("type":"هيكل وإكساء","status":"نشط","start_date":null,)"
                           R"("budget_usd":"0.0000","budget_syp":"0.0000","notes":null})"));

  // Budgets travel as strings with four decimals, so 2500000.5 becomes "2500000.5000". The date
  // carries milliseconds and no zone suffix. The whole text is compared, so the order of the keys
  // counts too.
  const Project full = ProjectModel::fromRow(storedRow());
  EXPECT_EQ(ProjectModel::toJson(full),
            QStringLiteral(R"({"id":"p1","name":"مشروع برج","client_name":"أبو سمير","location":"حلب",)"
                           R"("type":"إكساء","status":"منتهي","start_date":"2024-01-02T12:00:00.000",)"
                           R"("budget_usd":"1500.0000","budget_syp":"2500000.5000","notes":"ملاحظة"})"));
}

TEST(ProjectModel, PayloadEscapesQuotesInNames) {
  // The name holds plain quotes and one backslash, and the client name a real line break. The
  // expected raw literal shows them as JSON escapes. Only the start of the payload is compared.
  const Project p{.id = "x", .name = "مشروع \"أ\"\\ب", .clientName = "c\nd"};
  EXPECT_TRUE(ProjectModel::toJson(p).startsWith(R"({"id":"x","name":"مشروع \"أ\"\\ب","client_name":"c\nd",)"));
}

}  // namespace
}  // namespace korvane
