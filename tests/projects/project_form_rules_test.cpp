/*
 * Pins down the pure rules behind the project form and the project search, without a database or a
 * widget. The form rules take the stored project and the raw text of the client field, and decide
 * on the derived name, the confirmation question, the set of changes and whether only the status
 * moves. The text is trimmed before it is compared, so stray spaces never count as an edit.
 */
#include "features/projects/presentation/project_form_rules.h"

#include <gtest/gtest.h>

#include "features/projects/presentation/project_search.h"

namespace korvane {
namespace {

using namespace projectForm;

// A blank client name falls back to a fixed title. Otherwise the prefix and its space take 6
// characters, so a client name of 194 letters fills the project name to exactly 200.
TEST(ProjectFormRules, DerivedNameFromTheTrimmedClientName) {
  EXPECT_EQ(derivedName(QStringLiteral("  أبو سمير ")), QStringLiteral("مشروع أبو سمير"));
  EXPECT_EQ(derivedName(QStringLiteral("   ")), QStringLiteral("مشروع جديد"));
  // The longest client name the field accepts still makes a valid project name.
  EXPECT_EQ(derivedName(QString(kClientNameMaxLength, u'ع')).size(), 200);
}

// The question depends on the target status, and the starting one matters only when both are
// equal. Finished to paused therefore asks the same as active to paused, while a return to active
// never asks.
TEST(ProjectFormRules, OnlyAMoveToPausedOrFinishedAsks) {
  const auto& a = ProjectStatus::active;
  const auto& p = ProjectStatus::paused;
  const auto& f = ProjectStatus::finished;
  const QString pause = QStringLiteral("هل أنت متأكد من إيقاف المشروع؟ سيصبح المشروع للقراءة فقط ولن تتمكن من تعديله.");
  const QString finish = QStringLiteral("هل أنت متأكد من إنهاء المشروع؟ سيتم قفل المشروع نهائياً للقراءة فقط.");
  EXPECT_EQ(statusQuestion(a, a), std::nullopt);
  EXPECT_EQ(statusQuestion(a, p), pause);
  EXPECT_EQ(statusQuestion(a, f), finish);
  EXPECT_EQ(statusQuestion(f, p), pause);
  EXPECT_EQ(statusQuestion(p, f), finish);
  EXPECT_EQ(statusQuestion(p, a), std::nullopt);
  EXPECT_EQ(statusQuestion(f, a), std::nullopt);
  EXPECT_EQ(statusQuestion(p, p), std::nullopt);
}

TEST(ProjectFormRules, AnEditSendsOnlyWhatTheUserChanged) {
  Project stored{.id = "p", .name = "برج الياسمين", .clientName = "الياسمين"};
  stored.status = ProjectStatus::finished;

  // Untouched name field: no rename, although the stored name is not "مشروع الياسمين".
  ProjectChanges unchanged = editChanges(stored, QStringLiteral(" الياسمين "), stored.type, ProjectStatus::active);
  // The field differs from the stored client name only by outer spaces, so neither name is sent.
  // The status is the one real change.
  EXPECT_EQ(unchanged.name, std::nullopt);
  EXPECT_EQ(unchanged.clientName, std::nullopt);
  EXPECT_EQ(unchanged.type, std::nullopt);
  EXPECT_EQ(unchanged.status, ProjectStatus::active);

  // A new client name also replaces the project name with the derived one, even though the stored
  // name had been chosen freely. Passing the stored status back leaves it out of the changes.
  ProjectChanges renamed = editChanges(stored, QStringLiteral(" النخيل"), ProjectType::finishing, stored.status);
  EXPECT_EQ(renamed.clientName, QStringLiteral("النخيل"));
  EXPECT_EQ(renamed.name, QStringLiteral("مشروع النخيل"));
  EXPECT_EQ(renamed.type, ProjectType::finishing);
  EXPECT_EQ(renamed.status, std::nullopt);

  // No stored client name counts as empty.
  Project noClient{.id = "q", .name = "مشروع"};
  // Blank text against a missing client name is no change, while a single letter is one and brings
  // a derived name with it.
  EXPECT_EQ(editChanges(noClient, QStringLiteral("  "), noClient.type, noClient.status).name, std::nullopt);
  EXPECT_EQ(editChanges(noClient, QStringLiteral("س"), noClient.type, noClient.status).name, QStringLiteral("مشروع س"));
}

TEST(ProjectFormRules, OnlyAChangeOfStatusAloneIsStatusOnly) {
  // The type is left at its default, which the rows below rely on being structure: passing that
  // type must count as unchanged.
  Project noClient{.id = "q", .name = "برج"};
  noClient.status = ProjectStatus::finished;
  Project withClient{.id = "p", .name = "برج الياسمين", .clientName = "الياسمين"};
  withClient.status = ProjectStatus::paused;
  const struct {
    const Project* stored;
    const char* text;
    ProjectType type;
    ProjectStatus status;
    bool statusOnly;
  } cases[] = {
      {&noClient, "", ProjectType::structure, ProjectStatus::active, true},
      {&noClient, "   ", ProjectType::structure, ProjectStatus::paused, true},
      {&noClient, "", ProjectType::structure, ProjectStatus::finished, false},  // nothing changes
      {&noClient, "", ProjectType::finishing, ProjectStatus::active, false},    // the type too
      {&noClient, "س", ProjectType::structure, ProjectStatus::active, false},   // a rename too
      {&withClient, " الياسمين ", ProjectType::structure, ProjectStatus::active, true},
      {&withClient, "", ProjectType::structure, ProjectStatus::active, false},  // the name emptied
  };
  for (const auto& c : cases) {
    // Several rows share a project, so the trace adds the typed text to tell them apart.
    SCOPED_TRACE(c.stored->id.toStdString() + " '" + c.text + "'");
    EXPECT_EQ(changesStatusOnly(*c.stored, QString::fromUtf8(c.text), c.type, c.status), c.statusOnly);
  }
}

TEST(ProjectSearch, NameOrTypeLabelLatinCaseBlind) {
  const std::vector<Project> projects = {
      {.id = "1", .name = "مشروع النخيل", .type = ProjectType::structure},
      {.id = "2", .name = "Tower B", .type = ProjectType::structureAndFinishing},
      {.id = "3", .name = "فيلا هيكلية", .type = ProjectType::finishing},
      {.id = "4", .name = "مدرسة", .type = ProjectType::finishing},
  };
  auto ids = [&](const QString& q) {
    std::vector<QString> out;
    for (const auto& p : filterProjects(projects, q)) out.push_back(p.id);
    return out;
  };
  // Project 1 matches by its type label, 2 by its combined label and 3 by its name alone, since
  // its type is finishing. The results keep the order of the input.
  EXPECT_EQ(ids(QStringLiteral("هيكل")), (std::vector<QString>{"1", "2", "3"}));
  EXPECT_EQ(ids(QStringLiteral("   ")), (std::vector<QString>{"1", "2", "3", "4"}));
  EXPECT_EQ(ids(QStringLiteral(" tower b ")), (std::vector<QString>{"2"}));
  EXPECT_EQ(ids(QStringLiteral("إكساء")), (std::vector<QString>{"2", "3", "4"}));
  EXPECT_TRUE(ids(QStringLiteral("لا شيء")).empty());
}

}  // namespace
}  // namespace korvane
