// Every action of a page's top bar and tool row stays where a person can
// reach it, at every wide width from 820 to 1920 px and under a project
// whose name is very long: shown, inside the window, not cut by any holder on
// the way up, and not covered by the widget below. A long crumb is elided to
// its line instead of pushing the page sideways.

#include <gtest/gtest.h>

#include <QDateTime>

#include <map>
#include <memory>

#include "core/database/sql.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/search_box.h"
#include "features/conversions/presentation/conversion_providers.h"
#include "features/payments/presentation/funder_payment_providers.h"
#include "features/statements/presentation/statement_providers.h"
#include "features/suppliers/data/supplier_providers.h"
#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_providers.h"
#include "shared_providers/database_providers.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

using test::await;

// These ids are fixed, so pageCases can write them straight into its routes; the invoice and
// statement ids exist only once seeding has run.
const QString kProject = QStringLiteral("P");
const QString kWorkshop = QStringLiteral("W");
const QString kSupplier = QStringLiteral("S");

// Repeats the word and a space until the text is long enough, cuts it at the length, then trims,
// so a cut that falls on a space gives a shorter name. With "ab" and 7 the loop stops at "ab ab ab
// " and the result is "ab ab a"; with 6 it is "ab ab", five characters. The added space makes the
// loop end even for an empty word.
QString longName(const QString& word, int length) {
  QString name;
  while (name.size() < length) name += word + QLatin1Char(' ');
  return name.left(length).trimmed();
}

// A project with one record of every kind, so that every page shows its
// search box, its exports and its add buttons.
struct Seeded {
  // Both ids come back from the use cases during seeding, and the two detail pages can be opened
  // only through them.
  QString invoice;
  QString statement;
};

// Writes the records in the order of their references: the project first, then the workshop and
// supplier, then what belongs to them. Each write is awaited before the next starts, so a record
// never names one that is still being written. The party name goes to both the workshop and the
// supplier.
Seeded seedOffice(test_shell::ShellHarness& h, const QString& projectName, const QString& partyName) {
  ProviderScope& scope = *h.scope;
  h.seedProject(kProject, projectName);
  const QDateTime t = QDateTime(QDate(2024, 3, 5), QTime(12, 0));
  h.seedWorkshop({.id = kWorkshop,
                  .projectId = kProject,
                  .name = partyName,
                  .category = QStringLiteral("نجار بيتون"),
                  .createdAt = t,
                  .updatedAt = t});
  const ContractItem item{.id = QStringLiteral("C1"),
                          .workshopId = kWorkshop,
                          .description = QStringLiteral("صب أعمدة"),
                          .unit = QStringLiteral("م٣"),
                          .unitPrice = 40,
                          .currency = AppCurrency::usd,
                          .settledQuantity = 12,
                          .createdAt = t,
                          .updatedAt = t};
  // The lambda holds its own copy of the item, so the insert does not depend on this function's
  // locals.
  await(scope.read(databaseProvider).transaction([item](Tx& tx) {
    tx.insert(ContractItemModel::toInsertCompanion(item));
  }));
  await(scope.read(addWorkshopPaymentUsecaseProvider)
            .call({.amount = 100,
                   .currency = AppCurrency::usd,
                   .date = t,
                   .projectId = kProject,
                   .workshopId = kWorkshop}));
  test::ShellFakes::putSupplier(scope, {.id = kSupplier,
                                        .projectId = kProject,
                                        .name = partyName,
                                        .material = QStringLiteral("حديد"),
                                        .createdAt = t,
                                        .updatedAt = t});
  Seeded seeded;
  // The id is kept for two uses: the item added next must name its invoice, and the invoice's page
  // has it in its route.
  seeded.invoice = await(scope.read(addInvoiceUsecaseProvider)
                             .call({.currency = AppCurrency::usd,
                                    .date = t,
                                    .description = QStringLiteral("حديد تسليح"),
                                    .projectId = kProject,
                                    .supplierId = kSupplier}));
  await(
      scope.read(addInvoiceItemUsecaseProvider)
          .call({.description = QStringLiteral("قضبان"), .invoiceId = seeded.invoice, .quantity = 3, .unitPrice = 50}));
  await(
      scope.read(addSupplierPaymentUsecaseProvider)
          .call(
              {.amount = 60, .currency = AppCurrency::usd, .date = t, .projectId = kProject, .supplierId = kSupplier}));
  await(scope.read(addFunderPaymentUsecaseProvider)
            .call({.amount = 5000, .currency = AppCurrency::usd, .date = t, .projectId = kProject}));
  // The three figures agree with each other: 100 USD at a rate of 13000 is 1300000 SYP.
  await(scope.read(addConversionUsecaseProvider)
            .call({.amountSyp = 1300000,
                   .amountUsd = 100,
                   .date = t,
                   .projectId = kProject,
                   .rate = 13000,
                   .type = ConversionType::sellUsd}));
  seeded.statement = await(scope.read(addStatementUsecaseProvider).call(kProject, 5)).id;
  test::ShellFakes::awaitDatabase(scope);
  return seeded;
}

// The name labels failures and screenshots, so it has to be unique among the pages. The actions
// are the least a page must show: the wait in the test needs all of them visible, while the reach
// check also takes in buttons that are not listed here.
struct PageCase {
  QString name;
  QString location;
  QStringList actions;  // object names of the buttons that must be in reach
};

// Needs the result of seedOffice, since two routes end in generated ids. The others are built from
// the fixed ids, so the contract page is "/project/P/workshop/W/contract". The object names must
// match those the pages set, or the wait for the buttons runs out.
QList<PageCase> pageCases(const Seeded& s) {
  const QString p = QStringLiteral("/project/") + kProject;
  const QString w = p + QStringLiteral("/workshop/") + kWorkshop;
  const QString sp = p + QStringLiteral("/supplier/") + kSupplier;
  return {
      {QStringLiteral("dashboard"), QStringLiteral("/"), {QStringLiteral("addProjectButton")}},
      {QStringLiteral("funder_payments"),
       p + QStringLiteral("/funder-payments"),
       {QStringLiteral("excelButton"), QStringLiteral("addButton")}},
      {QStringLiteral("all_payments"),
       p + QStringLiteral("/all-payments"),
       {QStringLiteral("excelButton"), QStringLiteral("addWorkshopPaymentButton"),
        QStringLiteral("addSupplierPaymentButton")}},
      {QStringLiteral("workshops"), p + QStringLiteral("/workshops"), {QStringLiteral("addWorkshopButton")}},
      {QStringLiteral("workshop_contract"),
       w + QStringLiteral("/contract"),
       {QStringLiteral("exportAccountButton"), QStringLiteral("addContractItemButton"),
        QStringLiteral("printContractButton")}},
      {QStringLiteral("workshop_settlement"),
       w + QStringLiteral("/settlement"),
       {QStringLiteral("exportAccountButton"), QStringLiteral("addPaymentButton"),
        QStringLiteral("printSettlementButton")}},
      {QStringLiteral("workshop_payments"),
       w + QStringLiteral("/payments"),
       {QStringLiteral("exportAccountButton"), QStringLiteral("excelButton"), QStringLiteral("addPaymentButton")}},
      {QStringLiteral("suppliers"), p + QStringLiteral("/suppliers"), {QStringLiteral("addSupplierButton")}},
      {QStringLiteral("supplier_invoices"),
       sp + QStringLiteral("/invoices"),
       {QStringLiteral("pdfButton"), QStringLiteral("excelButton"), QStringLiteral("addInvoiceButton")}},
      {QStringLiteral("supplier_payments"),
       sp + QStringLiteral("/payments"),
       {QStringLiteral("pdfButton"), QStringLiteral("excelButton"), QStringLiteral("addPaymentButton")}},
      {QStringLiteral("invoice_detail"),
       sp + QStringLiteral("/invoices/invoice/") + s.invoice,
       {QStringLiteral("editInvoiceButton"), QStringLiteral("addItemButton")}},
      {QStringLiteral("conversions"),
       p + QStringLiteral("/conversions"),
       {QStringLiteral("excelButton"), QStringLiteral("addButton")}},
      {QStringLiteral("statements"),
       p + QStringLiteral("/statements"),
       {QStringLiteral("exportButton"), QStringLiteral("createStatementButton")}},
      {QStringLiteral("statement_detail"),
       p + QStringLiteral("/statements/") + s.statement,
       {QStringLiteral("pdfButton"), QStringLiteral("editStatementButton"), QStringLiteral("addItemButton")}},
  };
}

// Climbs from the widget through its parents. A widget counts as inside itself, and a null widget
// is inside nothing.
bool isInside(const QWidget* widget, const QWidget* ancestor) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (w == ancestor) return true;
  }
  return false;
}

// Falls back to the class name when the widget has no object name, and adds a button's label,
// since several buttons may share a name.
QString describe(const QWidget* w) {
  QString text = w->objectName().isEmpty() ? QString::fromLatin1(w->metaObject()->className()) : w->objectName();
  if (const auto* button = qobject_cast<const AppButton*>(w)) text += QStringLiteral(" \"%1\"").arg(button->label());
  return text;
}

// Shown, wholly inside the window and every holder on the way up (none of
// them cuts it), and on top at its centre and near its four corners.
::testing::AssertionResult inReach(const QWidget* part) {
  // isVisible already covers hidden ancestors, but it stays true for a widget that is clipped or
  // covered, hence the geometry checks that follow.
  if (!part->isVisible()) return ::testing::AssertionFailure() << describe(part).toStdString() << " hidden";
  const QWidget* window = part->window();
  // Everything is compared in window coordinates, so the rectangles of holders at different depths
  // can be set against the same box.
  const QRect box(part->mapTo(window, QPoint(0, 0)), part->size());
  // The walk ends with the window itself, so leaving the window fails in the same way as being cut
  // by an inner holder. A box at x 700 and 160 wide reaches pixel 859, which a holder 820 wide at
  // x 0, ending at 819, does not contain.
  for (const QWidget* holder = part->parentWidget(); holder != nullptr; holder = holder->parentWidget()) {
    const QRect area(holder->mapTo(window, QPoint(0, 0)), holder->size());
    if (!area.contains(box)) {
      return ::testing::AssertionFailure()
             << describe(part).toStdString() << " at (" << box.x() << "," << box.y() << " " << box.width() << "x"
             << box.height() << ") cut by " << describe(holder).toStdString() << " (" << area.x() << "," << area.y()
             << " " << area.width() << "x" << area.height() << ")";
    }
  }
  // The sample points lie three pixels in, so a neighbour that only touches the border does not
  // count as a cover. A box at (100,20) of 80x36 is sampled at x 103 and 176, y 23 and 52, and at
  // its centre (139,37).
  const QRect inner = box.adjusted(3, 3, -3, -3);
  for (const QPoint& at :
       {inner.center(), inner.topLeft(), inner.topRight(), inner.bottomLeft(), inner.bottomRight()}) {
    // childAt gives the innermost child at the point, which may be a label or icon within the
    // part, so the test is whether it belongs to the part, not whether it is the part. It gives
    // null where only the bare window lies.
    const QWidget* top = window->childAt(at);
    if (top == nullptr || !isInside(top, part)) {
      return ::testing::AssertionFailure() << describe(part).toStdString() << " covered at (" << at.x() << "," << at.y()
                                           << ") by " << (top ? describe(top).toStdString() : "nothing");
    }
  }
  return ::testing::AssertionSuccess();
}

// The parameter is true for the run with very long names and false for the run with short ones.
class TopBarReachTest : public ::testing::TestWithParam<bool> {};

// Seeds once per parameter, then visits the 14 pages at each of the five widths, 70 visits in all,
// without writing any more data.
TEST_P(TopBarReachTest, EveryActionInReachFrom820To1920) {
  const bool longNames = GetParam();
  const QString projectName =
      longNames ? longName(QStringLiteral("مشروع برج الياسمين السكني التجاري"), 200) : QStringLiteral("برج النخيل");
  const QString partyName =
      longNames ? longName(QStringLiteral("مؤسسة الحديد والصلب للتجارة"), 120) : QStringLiteral("أبو سمير");
  test_shell::ShellHarness h(QSize(1400, 900));
  h.signInUnlocked();
  const Seeded seeded = seedOffice(h, projectName, partyName);
  for (const int width : {820, 900, 1000, 1400, 1920}) {
    // The same live window is resized, so the shell has to follow a change of width and not merely
    // start out at the right one.
    h.resize(QSize(width, 900));
    for (const PageCase& page : pageCases(seeded)) {
      SCOPED_TRACE(QStringLiteral("%1 at %2 px%3")
                       .arg(page.name)
                       .arg(width)
                       .arg(longNames ? QStringLiteral(", long names") : QString())
                       .toStdString());
      h.go(page.location);
      // Pages fill in from the database after the navigation, so the condition itself keeps events
      // and queries going until every listed button is visible. A timeout ends the whole run for
      // this parameter, as measuring an incomplete page would tell nothing.
      ASSERT_TRUE(QTest::qWaitFor([&] {
        h.settle();
        test::ShellFakes::awaitDatabase(*h.scope);
        for (const QString& name : page.actions) {
          const auto* button = h.window->findChild<AppButton*>(name);
          if (button == nullptr || !button->isVisible()) return false;
        }
        return true;
      })) << "the page's buttons did not all show";
      // A button can be visible before its final geometry is set, so pending events are handled
      // once more before anything is measured.
      h.settle();
      // A layout whose minimum width is too large makes its window grow. The reach checks would
      // then pass at a width nobody asked for, so this has to hold before them.
      ASSERT_EQ(h.window->width(), width) << "the page widened the window";

      // Every button and search box of the page but the tables' own.
      int checked = 0;
      // Searches the whole window, not just the listed names, so a button added to a page later is
      // checked without a change here.
      for (QWidget* part : h.window->findChildren<QWidget*>()) {
        if (!qobject_cast<AppButton*>(part) && !qobject_cast<SearchBox*>(part)) continue;
        // Skipping hidden parts cannot hide a missing action, because the wait above has already
        // seen every listed button visible.
        if (!part->isVisible()) continue;
        // A part belongs to a table when an AppTable is found anywhere on its way up to the top.
        bool inTable = false;
        for (const QWidget* w = part; w != nullptr; w = w->parentWidget())
          inTable |= qobject_cast<const AppTable*>(w) != nullptr;
        if (inTable) continue;
        EXPECT_TRUE(inReach(part));
        ++checked;
      }
      // Keeps the loop from passing because it found nothing: on workshop_payments, for example,
      // at least three parts must have been checked.
      EXPECT_GE(checked, page.actions.size());

      // The crumbs fit their line: no link wider than the trail, the long
      // name elided, every link inside the window.
      if (auto* crumbs = h.window->findChild<Crumbs*>(); crumbs != nullptr && crumbs->isVisible()) {
        for (CrumbLink* link : crumbs->links()) {
          // Only the first 20 characters go into the message, as the long project name runs to
          // about 200.
          EXPECT_LE(link->width(), crumbs->width()) << link->text().left(20).toStdString();
          EXPECT_TRUE(QRect(QPoint(0, 0), h.window->size())
                          .contains(QRect(link->mapTo(h.window.get(), QPoint(0, 0)), link->size())));
          // Elided exactly when the whole name is longer than the line; the
          // long name always is up to 1400 px.
          if (link->text() == projectName) {
            // text() keeps the full name even when the link draws a shortened one, which is why
            // the comparison above finds it. A name wanting 1500 px on a 600 px line must be
            // elided, and one wanting 300 px must not.
            EXPECT_EQ(link->isElided(), link->sizeHint().width() > crumbs->width());
            // At 1920 px the long name may or may not fit, so there only the rule above is
            // checked.
            if (longNames && width <= 1400) {
              EXPECT_TRUE(link->isElided());
            }
          }
        }
      }
      // The suffix keeps the two runs from writing to the same picture: "reach_workshops_900" and
      // "reach_workshops_900_long".
      if (width == 900 || width == 1400) {
        test::shot(h.window.get(), QStringLiteral("reach_%1_%2%3")
                                       .arg(page.name)
                                       .arg(width)
                                       .arg(longNames ? QStringLiteral("_long") : QString()));
      }
    }
  }
}

// Gives the runs readable names, so one of them can be picked with a test filter ending in
// LongNames or ShortNames.
INSTANTIATE_TEST_SUITE_P(Names, TopBarReachTest, ::testing::Values(false, true),
                         [](const auto& info) { return info.param ? "LongNames" : "ShortNames"; });

}  // namespace
}  // namespace korvane
