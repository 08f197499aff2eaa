// CSV bytes, the cell cleaning and formula guard, file-name cleaning, and
// the export's outcomes through a stand-in save dialog.

#include <gtest/gtest.h>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include "core/export/csv_export_service.h"
#include "export_test_support.h"

namespace korvane {
namespace {

using test::awaitFuture;
using test::FakeSaveDialog;
using test::ShownScreen;

// Checks the CSV export from its smallest piece outwards: whole files as bytes, single cells,
// suggested file names, then full exports that ask a scripted save dialog for a path. The early
// tests call the service's static helpers directly with tables of inputs and exact expected
// output, and a seeded random run checks general rules on many odd cells. The flow tests share a
// fixture holding a temporary folder and the dialog; they set the dialog's answer first, start the
// export, wait for its future, and then look at the file, the recorded call and the toasts.
const QByteArray kBom("\xEF\xBB\xBF");

QByteArray utf8(const char* text) { return QByteArray(text); }

// The expected bytes pin the layout: the mark comes first even with no data, lines are joined by a
// line feed with none at the end, and an absent header list leaves no blank line before the rows.
TEST(CsvBytes, FilesAreBuiltExactly) {
  struct Case {
    const char* name;
    // An index counts only when it points at an existing header; nullopt, -1 and 2 with two
    // headers all leave the table alone. Removal comes before padding in effect: with index 1 and
    // three headers, the row {"4"} ends as "4","" to fit the two headers that remain.
    std::optional<int> actionColumn;
    QStringList headers;
    QList<QStringList> rows;
    QByteArray expected;
  } cases[] = {
      {"nothing at all", std::nullopt, {}, {}, kBom},
      {"header only", std::nullopt, {"التاريخ", "المبلغ"}, {}, kBom + utf8("\"التاريخ\",\"المبلغ\"")},
      {"rows joined by line feeds, no final break",
       std::nullopt,
       {"a", "b"},
       {{"1", "2"}, {"3", "4"}},
       kBom + "\"a\",\"b\"\n\"1\",\"2\"\n\"3\",\"4\""},
      {"short rows padded with quoted empties",
       std::nullopt,
       {"a", "b", "c"},
       {{"1"}},
       kBom + "\"a\",\"b\",\"c\"\n\"1\",\"\",\"\""},
      {"long rows kept", std::nullopt, {"a"}, {{"1", "2"}}, kBom + "\"a\"\n\"1\",\"2\""},
      {"action column at the header count removes nothing",
       2,
       {"a", "b"},
       {{"1", "2"}},
       kBom + "\"a\",\"b\"\n\"1\",\"2\""},
      {"action column inside removes it everywhere",
       1,
       {"a", "إجراءات", "c"},
       {{"1", "x", "3"}, {"4"}},
       kBom + "\"a\",\"c\"\n\"1\",\"3\"\n\"4\",\"\""},
      {"negative index removes nothing", -1, {"a"}, {{"1"}}, kBom + "\"a\"\n\"1\""},
      {"rows without headers", std::nullopt, {}, {{"x", "y"}}, kBom + "\"x\",\"y\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    EXPECT_EQ(CsvExportService::buildBytes(c.actionColumn, c.headers, c.rows), c.expected);
  }
}

// Four effects add up in the expected text: outer blanks go, each line break becomes " - " (a
// carriage return with its line feed counts once), inner quotes are doubled, and a risky start
// gets an apostrophe inside the quotes. So ="x" is written as "'=""x""", with the apostrophe ahead
// of the sign and the quotes still doubled.
TEST(CsvBytes, CellsAreCleanedQuotedAndGuarded) {
  struct Case {
    // Signed amounts are the delicate inputs. A leading + or - stays unguarded when the rest is a
    // plain number, optionally followed by $, %, ل.س, SYP or USD in either letter case; -12 EUR
    // has an unlisted unit and so gets the apostrophe.
    QString in;
    QString out;
  } cases[] = {
      {"", "\"\""},
      {"  نص  ", "\"نص\""},
      {"سطر\r\nثان\nثالث", "\"سطر - ثان - ثالث\""},
      {"قال \"نعم\"", "\"قال \"\"نعم\"\"\""},
      {"=SUM(A1:A2)", "\"'=SUM(A1:A2)\""},
      {"+cmd", "\"'+cmd\""},
      {"-2+3", "\"'-2+3\""},
      {"@import", "\"'@import\""},
      {"=\"x\"", "\"'=\"\"x\"\"\""},
      {"-1,250.5", "\"-1,250.5\""},
      {"+ 12", "\"+ 12\""},
      {"-1,000 $", "\"-1,000 $\""},
      {"-500 ل.س", "\"-500 ل.س\""},
      {"-500ل.س", "\"-500ل.س\""},
      {"-7 syp", "\"-7 syp\""},
      {"+3 Usd", "\"+3 Usd\""},
      {"-12%", "\"-12%\""},
      {"-12 EUR", "\"'-12 EUR\""},
      {"1,000", "\"1,000\""},
      {"text = fine", "\"text = fine\""},
      // Digits a spreadsheet does not read as a number do not make a safe number.
      {"-١٢٣", "\"'-١٢٣\""},
      {"+٣ $", "\"'+٣ $\""},
      // Invisible marks before the sign do not hide it.
      {QString(QChar(0xFEFF)) + "=1+1", "\"'" + QString(QChar(0xFEFF)) + "=1+1\""},
      {QString(QChar(0x200F)) + "=HYPERLINK(\"x\")", "\"'" + QString(QChar(0x200F)) + "=HYPERLINK(\"\"x\"\")\""},
      {QString(QChar(0x202B)) + " @x", "\"'" + QString(QChar(0x202B)) + " @x\""},
      {QString(QChar(0x200E)) + "-5", "\"" + QString(QChar(0x200E)) + "-5\""},
      {"\t=1", "\"'=1\""},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(CsvExportService::_quoteCell(c.in), c.out);
  }
}

// Whatever a cell holds, the written cell is one quoted field on one line,
// and a spreadsheet cannot read it as a formula.
TEST(CsvBytes, RandomCellsNeverBreakTheLineOrStartAFormula) {
  // A small alphabet makes awkward neighbours frequent: formula signs, blanks, quotes, digits, the
  // letters of the accepted currencies, an Arabic-Indic digit and invisible direction marks. It
  // holds no apostrophe, and the check for guarded cells below depends on that.
  const QList<QChar> alphabet = {'=',
                                 '+',
                                 '-',
                                 '@',
                                 '\t',
                                 '\r',
                                 '\n',
                                 '"',
                                 ',',
                                 ' ',
                                 '1',
                                 '9',
                                 '.',
                                 '$',
                                 '%',
                                 QChar(0x0644),
                                 QChar(0x002E),
                                 QChar(0x0633),
                                 QChar(0x0661),
                                 QChar(0xFEFF),
                                 QChar(0x200F),
                                 QChar(0x200E),
                                 QChar(0x202E),
                                 'a',
                                 'S',
                                 'Y',
                                 'P',
                                 'U',
                                 'D'};
  // The fixed seed gives the same cells on every run, so a failure can be repeated.
  QRandomGenerator random(20261217);
  // States separately from the service what a signed number may look like: -1,250.5 $ matches as
  // 1, then ,250, then .5, then the unit, while -2+3 fails at the second sign. A unit newly
  // accepted by the service has to be added here too, or its unguarded cells fail this test.
  static const QRegularExpression safe(QStringLiteral("^[+-]?\\s*[0-9]+([.,][0-9]+)*(\\s*(\\$|ل\\.س|SYP|USD|%))?$"),
                                       QRegularExpression::CaseInsensitiveOption);
  for (int i = 0; i < 20000; ++i) {
    QString text;
    // The upper bound is exclusive, so lengths run from 0 to 11 and empty cells are tried as well.
    const int length = random.bounded(0, 12);
    for (int k = 0; k < length; ++k) text.append(alphabet[random.bounded(int(alphabet.size()))]);
    const QString cell = CsvExportService::_quoteCell(text);
    SCOPED_TRACE(text.toStdString());
    // The size comes first because a lone quote character would pass both the start and the end
    // check below.
    ASSERT_GE(cell.size(), 2);
    ASSERT_TRUE(cell.startsWith('"') && cell.endsWith('"'));
    const QString inner = cell.mid(1, cell.size() - 2);
    // Line feeds (alone or after a carriage return) never split the line.
    ASSERT_FALSE(inner.contains('\n'));
    // Taking out the doubled quotes must leave none: a""b leaves no quote, while a"b leaves one,
    // which would close the field early. The copy keeps inner intact for the next step, as replace
    // changes the string it is called on.
    ASSERT_EQ(QString(inner).replace("\"\"", "").count('"'), 0);
    QString unquoted = QString(inner).replace("\"\"", "\"");
    // No input contains an apostrophe, so one at the start can only be the guard, and the cell
    // needs no further check.
    if (unquoted.startsWith('\'')) continue;
    // Not guarded: after marks and blanks it starts harmlessly or is a plain signed number.
    qsizetype p = 0;
    while (p < unquoted.size() && (unquoted[p].isSpace() || unquoted[p].category() == QChar::Other_Format)) ++p;
    const QString visible = unquoted.mid(p);
    // A cell of nothing but marks and blanks leaves visible empty, so that is tested before its
    // first character is read.
    if (!visible.isEmpty() && QStringLiteral("=+-@").contains(visible[0])) {
      ASSERT_TRUE(safe.match(visible).hasMatch()) << unquoted.toStdString();
    }
  }
}

// Characters that file systems reserve, control characters and direction overrides each become an
// underscore, while dots and blanks at the end are dropped. A name with nothing left becomes "_",
// so the result is not empty.
TEST(CsvNames, SuggestedNamesAreSafe) {
  struct Case {
    QString in;
    QString out;
  } cases[] = {
      {"كشف_حساب_2026", "كشف_حساب_2026"},
      {"a\\b/c:d*e?f\"g<h>i|j", "a_b_c_d_e_f_g_h_i_j"},
      {"with blank", "with blank"},
      {"line\nbreak\ttab", "line_break_tab"},
      {QString("x") + QChar(0x202E) + "fdp.exe", "x_fdp.exe"},
      {"report. . ", "report"},
      {"...", "_"},
      {"", "_"},
      {QString(200, 'a'), QString(CsvExportService::kMaxNameLength, 'a')},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.in.toStdString());
    EXPECT_EQ(CsvExportService::_sanitize(c.in), c.out);
  }
  // A long name is not cut inside a character made of two code units.
  const QString emoji = QString(CsvExportService::kMaxNameLength - 1, 'a') + QString::fromUtf8("😀");
  // The emoji takes two code units, which makes the input one unit longer than the limit. A plain
  // cut at the limit would keep half of it, so the expected name stops one unit short.
  EXPECT_EQ(CsvExportService::_sanitize(emoji), QString(CsvExportService::kMaxNameLength - 1, 'a'));
}

// Each test gets a new fixture, so the folder starts empty and the dialog's call list starts at
// zero. The dialog's handler points back at the dialog object, which therefore has to stay in
// place until the export's future has finished.
class CsvExportFlow : public ::testing::Test {
 protected:
  QTemporaryDir dir;
  FakeSaveDialog dialog;
};

TEST_F(CsvExportFlow, WritesTheChosenFileWithTheSuggestedName) {
  dialog.path = dir.filePath("out.csv");
  QFile old(dialog.path);
  ASSERT_TRUE(old.open(QIODevice::WriteOnly));
  // The old text is there to show up as leftover bytes if the export wrote over the file without
  // emptying it first.
  old.write("an older, longer file that must be replaced entirely");
  old.close();
  const auto outcome = awaitFuture(
      CsvExportService::exportCsv(&dialog.registry, "دفعات: مشروع/1", {"المبلغ", "ملاحظة"}, {{"-5 $", "=cmd"}}, 2));
  EXPECT_EQ(outcome, std::optional<bool>(true));
  // Stops the test here if no call was recorded, since calls[0] is read below.
  ASSERT_EQ(dialog.calls.size(), 1);
  // The colon and the slash each turn into an underscore, the blanks stay, and the extension is
  // added to the cleaned name.
  EXPECT_EQ(dialog.suggestedName(), "دفعات_ مشروع_1.csv");
  EXPECT_EQ(dialog.typeGroup().value("label").toString(), "Excel / CSV");
  EXPECT_EQ(dialog.typeGroup().value("extensions").toStringList(), QStringList{"csv"});
  EXPECT_EQ(dialog.calls[0].size(), 2);  // the type group and the name, nothing else
  QFile written(dialog.path);
  ASSERT_TRUE(written.open(QIODevice::ReadOnly));
  EXPECT_EQ(written.readAll(), kBom + "\"المبلغ\",\"ملاحظة\"\n\"-5 $\",\"'=cmd\"");
}

// The outcome has three states: true for a written file, false for a failure, and nullopt for a
// cancel.
TEST_F(CsvExportFlow, OutcomesAndToasts) {
  struct Case {
    const char* name;
    FakeSaveDialog::Answer answer;
    bool writable;
    std::optional<bool> outcome;
    QStringList toasts;
  } cases[] = {
      {"written", FakeSaveDialog::Answer::path, true, true, {"تم تحميل الملف بنجاح"}},
      // A cancel is the user's choice, not an error: no toast.
      {"cancelled", FakeSaveDialog::Answer::cancel, true, std::nullopt, {}},
      {"dialog failed", FakeSaveDialog::Answer::fail, true, false, {"حدث خطأ أثناء التصدير"}},
      {"write failed", FakeSaveDialog::Answer::path, false, false, {"حدث خطأ أثناء التصدير"}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // A new screen for each case also clears the toasts of the case before, so it has to be built
    // before the export starts.
    ShownScreen screen;
    dialog.answer = c.answer;
    // The folder in the second path is never created, so the dialog succeeds and it is opening the
    // file that fails.
    dialog.path = c.writable ? dir.filePath("a.csv") : dir.filePath("missing-folder/a.csv");
    const auto outcome =
        awaitFuture(CsvExportService::exportWithToasts(screen.page, &dialog.registry, "a", {"h"}, {{"v"}}));
    EXPECT_EQ(outcome, c.outcome);
    EXPECT_EQ(ShownScreen::toastTexts(), c.toasts);
  }
}

TEST_F(CsvExportFlow, AScreenClosedBeforeTheAnswerGetsNoToast) {
  // Held by pointer so that the test can destroy the window while the export is still waiting.
  auto screen = std::make_unique<ShownScreen>();
  dialog.answer = FakeSaveDialog::Answer::hold;
  dialog.path = dir.filePath("late.csv");
  const auto future = CsvExportService::exportWithToasts(screen->page, &dialog.registry, "late", {"h"}, {{"v"}});
  // The export must have reached the dialog before the screen goes. Without this wait, release()
  // could find no held call and return without answering, and the future would not finish.
  ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.held != nullptr; }, 20000));
  screen.reset();
  dialog.release(dir.filePath("late.csv"));
  EXPECT_EQ(awaitFuture(future), std::optional<bool>(true));
  // The toast list is read through a static method, so it still works with the screen gone. The
  // file below must exist all the same: closing the screen drops the message, not the export.
  EXPECT_TRUE(ShownScreen::toastTexts().isEmpty());
  EXPECT_TRUE(QFile::exists(dir.filePath("late.csv")));
}

// Both a null registry and one without the file selector channel must end in false. The future has
// to finish in each case, as awaitFuture throws when its time runs out.
TEST_F(CsvExportFlow, WithoutAFileSelectorTheExportFails) {
  EXPECT_EQ(awaitFuture(CsvExportService::exportCsv(nullptr, "a", {"h"}, {})), std::optional<bool>(false));
  host::MethodChannelRegistry empty;
  EXPECT_EQ(awaitFuture(CsvExportService::exportCsv(&empty, "a", {"h"}, {})), std::optional<bool>(false));
}

}  // namespace
}  // namespace korvane
