// The amount fields of the real forms show their unit at their end: the
// chosen currency's mark once a currency is chosen (none before), and the
// fixed marks of the statement and conversion forms from the start. Each
// form also opens with the cursor in its first field that takes typing.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <memory>

#include "core/theme/app_theme.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "database/database_test_util.h"
#include "features/conversions/presentation/conversion_modal_form.h"
#include "features/payments/presentation/funder_payment_modal_form.h"
#include "features/statements/presentation/statement_item_modal_form.h"
#include "features/statements/presentation/statement_meta_modal_form.h"
#include "features/suppliers/presentation/supplier_payment_modal_form.h"
#include "features/workshops/presentation/contract_item_modal_form.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "shared_providers/database_providers.h"
#include "support/ui/test_images.h"

namespace korvane::test {
namespace {

// Gives each test its own database file, provider scope and shown right-to-left window. Tests open
// a form on page, let it settle, inspect it, and close it before opening the next.
class FormMarksTest : public TempDirTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    // The path must be overridden before databaseProvider is first read below, or the database
    // would be set up with the path it has by default.
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
    await(scope->read(databaseProvider).transaction([](Tx& tx) { insertOneRowEverywhere(tx); }));
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    page = new QWidget;
    column->addWidget(new AppKeyboardShortcuts(page));
    window->resize(1280, 800);
    // The window has to be shown and active, because QApplication::focusWidget() is null while no
    // window of the application is active and typingFocus() would then fail. A failed assertion in
    // SetUp also keeps the test body from running.
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  // The window goes first because its forms were opened with a reference to the scope. Pending
  // work is settled in between, while the scope still exists.
  void TearDown() override {
    window.reset();
    settle();
    scope.reset();
  }

  // Waits for the form of type F in the open modal.
  template <typename F>
  F* waitForForm() {
    (void)QTest::qWaitFor([&] { return window->findChild<F*>() != nullptr; }, 5000);
    // The result of the wait is ignored because this lookup already tells the outcome: it gives
    // null after a timeout, and callers must check for that.
    return window->findChild<F*>();
  }

  // The mark lies at the end of the input (its left side, right to left),
  // inside it, shown, with the text.
  static void expectMark(AppNumberField* field, const QString& text, const std::string& where) {
    // The assertions below return from this helper only, so the calling test carries on after a
    // failure. The trace names the form in the message.
    SCOPED_TRACE(where);
    ASSERT_NE(field, nullptr);
    QLabel* mark = field->lineEdit()->suffixLabel();
    ASSERT_NE(mark, nullptr);
    EXPECT_EQ(mark->text(), text);
    EXPECT_TRUE(mark->isVisible());
    EXPECT_TRUE(field->lineEdit()->rect().contains(mark->geometry()));
    // A narrower label would cut the text off.
    EXPECT_GE(mark->width(), mark->fontMetrics().horizontalAdvance(text));
    EXPECT_LT(mark->geometry().center().x(), field->lineEdit()->width() / 2);
  }

  // The focus stands in a field of the open modal that takes typing.
  bool typingFocus() const {
    // Focus left on the page behind the modal doesn't count, nor does a read-only line edit, even
    // though it can hold the cursor.
    QWidget* f = QApplication::focusWidget();
    if (f == nullptr || ModalLayer::topOf(page) == nullptr || !ModalLayer::topOf(page)->isAncestorOf(f)) return false;
    if (auto* line = qobject_cast<QLineEdit*>(f)) return !line->isReadOnly();
    return qobject_cast<QPlainTextEdit*>(f) != nullptr;
  }

  // Chooses with the keyboard, as a person does with a closed drop-down.
  static void chooseNext(QComboBox* combo) {
    // Down on a closed drop-down moves the choice on by one. From no choice the first call picks
    // the first entry and a second call the next one, so the calls in a test depend on their
    // order.
    combo->setFocus();
    QTest::keyClick(combo, Qt::Key_Down);
  }

  // Declared before window, so that the scope outlives it even if the members are destroyed
  // without TearDown.
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
  // Not owned here: it lives in the window's widget tree and dangles once window is reset.
  QWidget* page = nullptr;
};

// One form under test. open must run before parts, and parts may be called repeatedly while the
// form is still being built.
struct ChosenCase {
  const char* name;
  std::function<void(QWidget* page, ProviderScope& scope)> open;
  // The form's amount field and currency drop-down, once built.
  std::function<std::pair<AppNumberField*, AppDropdown*>(QWidget* window)> parts;
};

TEST_F(FormMarksTest, TheChosenCurrencysMarkShowsAtTheEndOfTheAmount) {
  const ChosenCase cases[] = {
      {"funder payment", [](QWidget* p, ProviderScope& s) { FunderPaymentModalForm::open(p, s, "p1", std::nullopt); },
       [](QWidget* w) -> std::pair<AppNumberField*, AppDropdown*> {
         // A form that isn't there yet gives a pair of nulls instead of a crash, which lets the
         // test poll this function until the amount field appears.
         auto* f = w->findChild<FunderPaymentModalForm*>();
         return {f ? f->amountField() : nullptr, f ? f->currencyField() : nullptr};
       }},
      {"workshop payment",
       [](QWidget* p, ProviderScope& s) { WorkshopPaymentModalForm::open(p, s, "p1", QString("w1"), std::nullopt); },
       [](QWidget* w) -> std::pair<AppNumberField*, AppDropdown*> {
         auto* f = w->findChild<WorkshopPaymentModalForm*>();
         return {f ? f->amountField() : nullptr, f ? f->currencyField() : nullptr};
       }},
      {"supplier payment",
       [](QWidget* p, ProviderScope& s) { SupplierPaymentModalForm::open(p, s, "p1", QString("s1"), std::nullopt); },
       [](QWidget* w) -> std::pair<AppNumberField*, AppDropdown*> {
         auto* f = w->findChild<SupplierPaymentModalForm*>();
         return {f ? f->amountField() : nullptr, f ? f->currencyField() : nullptr};
       }},
      {"contract item", [](QWidget* p, ProviderScope& s) { ContractItemModalForm::open(p, s, "w1", std::nullopt); },
       [](QWidget* w) -> std::pair<AppNumberField*, AppDropdown*> {
         auto* f = w->findChild<ContractItemModalForm*>();
         return {f ? f->priceField() : nullptr, f ? f->currencyField() : nullptr};
       }},
  };
  for (const ChosenCase& c : cases) {
    SCOPED_TRACE(c.name);
    c.open(page, *scope);
    // Only the amount field is polled. The assertion stops the whole test on a timeout, so the
    // pointers fetched below aren't used as nulls.
    ASSERT_TRUE(QTest::qWaitFor([&] { return c.parts(window.get()).first != nullptr; }, 5000));
    settle();
    auto [amount, currency] = c.parts(window.get());
    // None chosen: no mark, and no room kept for one.
    EXPECT_EQ(amount->lineEdit()->suffixLabel(), nullptr);
    EXPECT_EQ(amount->lineEdit()->textMargins(), QMargins());
    // The cursor stands in the form's first field that takes typing.
    EXPECT_TRUE(typingFocus());

    // The first entry is chosen, then the second, so the mark must both appear and later change on
    // the same field.
    chooseNext(currency->comboBox());  // "$ دولار"
    settle();
    expectMark(amount, "$", std::string(c.name) + " $");
    chooseNext(currency->comboBox());  // "ل.س سوري"
    settle();
    expectMark(amount, QStringLiteral("ل.س"), std::string(c.name) + " ل.س");
    amount->lineEdit()->setFocus();
    // Typed key by key, so the field's own formatting runs and the digits come back grouped.
    QTest::keyClicks(amount->lineEdit(), "25000");
    EXPECT_EQ(amount->text(), "25,000");
    // The digits stay clear of the mark.
    const QLabel* mark = amount->lineEdit()->suffixLabel();
    // The text margin may end at most 12 pixels short of the mark's right edge. A mark at x 10
    // with width 30 has its right edge at 39, so the margin must be at least 27.
    EXPECT_GE(amount->lineEdit()->textMargins().left(), mark->geometry().right() - 12);
    shot(window.get(), QStringLiteral("form_mark_") + QString::fromLatin1(c.name).replace(' ', '_'));
    // Closes the form, then runs the deferred deletions at once, since they would otherwise wait
    // for an event loop. The next case thus starts without widgets left over from this one.
    ModalLayer::topOf(page)->closeWith();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

// No currency is chosen here: the marks must be present as soon as the form has settled. A form
// may have several marked fields, so each case returns a list.
TEST_F(FormMarksTest, FixedMarksOfTheStatementAndConversionForms) {
  // Captured by reference in the statement case, so it must outlive the table below.
  Statement statement{.id = "st1", .projectId = "p1", .date = at(1700000000), .executionFeePercent = 12.5};
  struct Case {
    const char* name;
    std::function<void()> open;
    std::function<std::vector<std::pair<AppNumberField*, QString>>()> marks;
  };
  const Case cases[] = {
      {"conversion", [&] { ConversionModalForm::open(page, *scope, "p1", std::nullopt); },
       [&]() -> std::vector<std::pair<AppNumberField*, QString>> {
         auto* f = waitForForm<ConversionModalForm>();
         // An empty list reports that the form never appeared, and the assertion in the loop turns
         // it into a failure. Without that, the loop over the marks would pass with nothing
         // checked.
         if (f == nullptr) return {};
         return {{f->usdField(), "$"}, {f->sypField(), QStringLiteral("ل.س")}};
       }},
      {"statement", [&] { StatementMetaModalForm::open(page, *scope, statement); },
       [&]() -> std::vector<std::pair<AppNumberField*, QString>> {
         auto* f = waitForForm<StatementMetaModalForm>();
         if (f == nullptr) return {};
         return {{f->percentField(), "%"}};
       }},
      {"statement item", [&] { StatementItemModalForm::open(page, *scope, "st1", std::nullopt); },
       [&]() -> std::vector<std::pair<AppNumberField*, QString>> {
         auto* f = waitForForm<StatementItemModalForm>();
         if (f == nullptr) return {};
         return {{f->usdField(), "$"}, {f->sypField(), QStringLiteral("ل.س")}};
       }},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    c.open();
    // Must follow open, as it waits for the form. The field pointers it returns are good only
    // until the modal is closed at the end of this pass.
    const auto marks = c.marks();
    ASSERT_FALSE(marks.empty());
    settle();
    for (const auto& [field, text] : marks) expectMark(field, text, c.name);
    EXPECT_TRUE(typingFocus());
    shot(window.get(), QStringLiteral("form_mark_") + QString::fromLatin1(c.name).replace(' ', '_'));
    ModalLayer::topOf(page)->closeWith();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

}  // namespace
}  // namespace korvane::test
