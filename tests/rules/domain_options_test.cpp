/*
 * Checks the fixed choices for currency, project type and project status: their order, their
 * Arabic labels and the way back from a label to its member. fromLabel compares the complete text,
 * and an unknown label yields a default member (usd, structure or active) instead of an error. A
 * change to a label therefore also changes which texts are recognised.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/constants/app_currency.h"
#include "core/constants/app_strings.h"
#include "core/constants/project_status.h"
#include "core/constants/project_type.h"
#include "qt_printers.h"

using namespace korvane;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
}  // namespace

TEST(DomainOptions, CurrencyMembersCarryLabelCodeAndSymbolInOrder) {
  // An assertion rather than an expectation, because the lines below index into the list.
  ASSERT_EQ(AppCurrency::values().size(), 2u);
  EXPECT_EQ(AppCurrency::values()[0], AppCurrency::usd);
  EXPECT_EQ(AppCurrency::values()[1], AppCurrency::syp);
  EXPECT_EQ(AppCurrency::usd.label(), u("دولار"));
  EXPECT_EQ(AppCurrency::usd.code(), u("USD"));
  EXPECT_EQ(AppCurrency::usd.symbol(), u("$"));
  EXPECT_EQ(AppCurrency::syp.label(), u("سوري"));
  EXPECT_EQ(AppCurrency::syp.code(), u("SYP"));
  EXPECT_EQ(AppCurrency::syp.symbol(), u("ل.س"));
  EXPECT_NE(AppCurrency::usd, AppCurrency::syp);
  // A default-constructed currency is the same member that fromLabel falls back to.
  EXPECT_EQ(AppCurrency(), AppCurrency::usd);
}

// Codes are not labels: "SYP" gives usd. Blanks are not trimmed either, so the Syrian label with a
// space before or after it also ends up as usd.
TEST(DomainOptions, CurrencyFromLabelComparesExactlyAndFallsBackToUsd) {
  const struct {
    std::optional<QString> label;
    AppCurrency expected;
  } cases[] = {
      {u("سوري"), AppCurrency::syp},  {u("دولار"), AppCurrency::usd},   {u("SYP"), AppCurrency::usd},
      {u("USD"), AppCurrency::usd},   {u(""), AppCurrency::usd},        {u(" سوري"), AppCurrency::usd},
      {u("سوري "), AppCurrency::usd}, {std::nullopt, AppCurrency::usd},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(AppCurrency::fromLabel(c.label), c.expected) << (c.label ? c.label->toStdString() : "<none>");
  }
}

TEST(DomainOptions, ProjectTypeLabelsAndFromLabel) {
  ASSERT_EQ(ProjectType::values().size(), 3u);
  EXPECT_EQ(ProjectType::values()[0].label(), u("هيكل"));
  EXPECT_EQ(ProjectType::values()[1].label(), u("إكساء"));
  EXPECT_EQ(ProjectType::values()[2].label(), u("هيكل وإكساء"));
  const struct {
    QString label;
    ProjectType expected;
  } cases[] = {
      {u("هيكل"), ProjectType::structure},
      {u("إكساء"), ProjectType::finishing},
      // The whole text is compared, not a prefix.
      {u("هيكل وإكساء"), ProjectType::structureAndFinishing},
      // A different hamza form is another text.
      {u("اكساء"), ProjectType::structure},
      {u(""), ProjectType::structure},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectType::fromLabel(c.label), c.expected) << c.label.toStdString();
  // Kept out of the table, whose label column is a plain QString and cannot express a missing
  // label.
  EXPECT_EQ(ProjectType::fromLabel(std::nullopt), ProjectType::structure);
}

// The English word "finished" is not a label, so it reads as active. Only the exact Arabic label
// gives the finished status.
TEST(DomainOptions, ProjectStatusLabelsAndFromLabel) {
  ASSERT_EQ(ProjectStatus::values().size(), 3u);
  EXPECT_EQ(ProjectStatus::values()[0].label(), u("نشط"));
  EXPECT_EQ(ProjectStatus::values()[1].label(), u("متوقف"));
  EXPECT_EQ(ProjectStatus::values()[2].label(), u("منتهي"));
  const struct {
    QString label;
    ProjectStatus expected;
  } cases[] = {
      {u("نشط"), ProjectStatus::active},
      {u("متوقف"), ProjectStatus::paused},
      {u("منتهي"), ProjectStatus::finished},
      // A word for "completed" that the system does not use leaves the project editable.
      {u("مكتمل"), ProjectStatus::active},
      {u("finished"), ProjectStatus::active},
  };
  for (const auto& c : cases) EXPECT_EQ(ProjectStatus::fromLabel(c.label), c.expected) << c.label.toStdString();
}

// The unit comes first and lands in the brackets, the item's name second and at the end; both are
// strings, so swapped arguments would still compile.
TEST(DomainOptions, SettledQuantityFieldLabel) {
  EXPECT_EQ(AppStrings::settledQtyFieldLabel(u("م²"), u("بلوك")), u("الكمية (م²) لـ بلوك"));
}
