// What the statement screens decide without widgets: the checks of the two
// forms and the texts of a list row.

#include <gtest/gtest.h>

#include "core/utils/amount_bound.h"
#include "features/statements/presentation/statement_form_rules.h"

namespace korvane::test {
namespace {

using namespace statementForm;

// Tells three results apart: no value when the check passed, its text when it failed, and a marker
// when the key has no check at all. Without the marker a check dropped from the form would look
// like one that passes.
std::optional<QString> messageOf(const std::vector<FormErrors::Check>& checks, const QString& key) {
  for (const auto& [k, message] : checks) {
    if (k == key) return message;
  }
  return QStringLiteral("<no check>");
}

TEST(StatementFormRulesTest, TheStatementFormNeedsADateAndAPercentageFromZeroToHundred) {
  const QString range = QStringLiteral("نسبة أجور التنفيذ يجب أن تكون بين 0 و100");
  const struct {
    const char* date;
    const char* percent;
    std::optional<QString> dateError;
    std::optional<QString> percentError;
  } cases[] = {
      {"2024-03-05", "", std::nullopt, std::nullopt},  // empty counts as 0
      {"2024-03-05", "0", std::nullopt, std::nullopt},
      {"2024-03-05", "100", std::nullopt, std::nullopt},
      {"2024-03-05", "12.5", std::nullopt, std::nullopt},
      {"2024-03-05", "١٠٠", std::nullopt, std::nullopt},
      {"2024-03-05", "101", std::nullopt, range},
      {"2024-03-05", "100.01", std::nullopt, range},
      {"2024-03-05", "abc", std::nullopt, "قيمة غير صحيحة"},
      // Beyond the amount bound a percentage still says what its range is.
      {"2024-03-05", "100000000000000000000", std::nullopt, range},
      {"", "5", "هذا الحقل مطلوب", std::nullopt},
      {"   ", "5", "هذا الحقل مطلوب", std::nullopt},
  };
  // The texts are decoded as UTF-8 because one case writes 100 in Arabic digits, which the form
  // must accept like the Latin ones. A date of spaces only counts as missing.
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.date) + " / " + c.percent);
    const auto checks = metaChecks(QString::fromUtf8(c.date), QString::fromUtf8(c.percent));
    EXPECT_EQ(messageOf(checks, kDate), c.dateError);
    EXPECT_EQ(messageOf(checks, kPercent), c.percentError);
  }
  // An empty field gives 0, which is why the percentage may be left out, and grouping commas are
  // skipped.
  EXPECT_EQ(numberOrZero(""), 0);
  EXPECT_EQ(numberOrZero("1,250.5"), 1250.5);
}

TEST(StatementFormRulesTest, TheItemFormNeedsADescriptionAndReadableAmounts) {
  // Empty amounts pass, and so does the bound itself with either sign. One cent above it gives the
  // bound's message, while text that is no number, such as "1.2.3", gives the message for
  // unreadable values. Each amount is judged alone, so both can fail at once.
  const struct {
    const char* description;
    const char* usd;
    const char* syp;
    std::optional<QString> name;
    std::optional<QString> usdError;
    std::optional<QString> sypError;
  } cases[] = {
      {"نقل", "", "", std::nullopt, std::nullopt, std::nullopt},
      {"نقل", "1,500", "2,000,000", std::nullopt, std::nullopt, std::nullopt},
      {"  ", "1", "1", "هذا الحقل مطلوب", std::nullopt, std::nullopt},
      {"نقل", "1.2.3", "x", std::nullopt, "قيمة غير صحيحة", "قيمة غير صحيحة"},
      {"نقل", "10,000,000,000,000", "-10000000000000", std::nullopt, std::nullopt, std::nullopt},
      {"نقل", "10,000,000,000,000.01", "100000000000000000000", std::nullopt, amountTooLargeMessage(),
       amountTooLargeMessage()},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.description);
    const auto checks = itemChecks(QString::fromUtf8(c.description), StatementEntryType::expense,
                                   QString::fromUtf8(c.usd), QString::fromUtf8(c.syp));
    EXPECT_EQ(messageOf(checks, kName), c.name);
    // Expects a check that exists and passes; a missing one would give the marker text and fail
    // here.
    EXPECT_EQ(messageOf(checks, kEntryType), std::nullopt);
    EXPECT_EQ(messageOf(checks, kUsd), c.usdError);
    EXPECT_EQ(messageOf(checks, kSyp), c.sypError);
  }
}

TEST(StatementFormRulesTest, AListRowsCellsAreItsDateBothPairsAndItsNote) {
  const Statement s{.id = "s1",
                    .projectId = "p1",
                    .date = QDateTime(QDate(2024, 3, 5), QTime(12, 0)),
                    .note = QStringLiteral("دفعة")};
  // The first pair is the amount due and the second the balance, in the order of the headers
  // below. The time of day is dropped, thousands are grouped, and the minus sign stands before the
  // number.
  EXPECT_EQ(csvCells(s, {{1500, 2000000}, {-200, 0.5}}),
            (QStringList{"2024-03-05", "1,500$ 2,000,000ل.س", "-200$ 0.5ل.س", "دفعة"}));
  Statement noNote = s;
  // A missing note gives an empty cell, not a shorter row, so the cells still line up with the
  // four headers.
  noNote.note = std::nullopt;
  EXPECT_EQ(csvCells(noNote, {}), (QStringList{"2024-03-05", "0$ 0ل.س", "0$ 0ل.س", ""}));
  EXPECT_EQ(listHeaders(), (QStringList{"التاريخ", "إجمالي المصاريف", "الرصيد الفعلي بالمشروع", "ملاحظة"}));
}

}  // namespace
}  // namespace korvane::test
