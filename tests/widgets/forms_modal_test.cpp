// A modal form with every field kind, built as the feature forms build
// theirs: validated on save, saved by Enter once, completed with the right
// value for save, cancel and a click outside.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QFutureWatcher>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QPromise>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>

#include <map>
#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/services/modal_form_save.h"
#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/utils/number_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_date_picker.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/form_errors.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/when_finished.h"
#include "support/qtry.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

// What the form's notifier would do: a save that finishes when the test says.
struct FakeNotifier {
  int calls = 0;
  // Null until the first save(), so finish() may only be called after it. Each save() puts a new
  // promise here, and Qt cancels the future of a promise that is destroyed unfinished.
  std::shared_ptr<QPromise<void>> pending;
  // Read in finish(), so a test may set it at any time before that, even while the save is
  // running.
  bool fail = false;

  QFuture<void> save() {
    ++calls;
    pending = std::make_shared<QPromise<void>>();
    // The future counts as running from here and stays unfinished until finish() is called, which
    // lets a test look at the form in the middle of a save.
    pending->start();
    return pending->future();
  }
  void finish() {
    // The exception has to be stored before finish(), because a finished promise takes nothing
    // more. Its text is what the error toast shows.
    if (fail) pending->setException(std::make_exception_ptr(std::runtime_error("تعذر الحفظ")));
    pending->finish();
  }
};

// Joins a widget with the error map. submit() fills the map through validate(), typing removes
// single keys through the field handlers, and both lead to errorsChanged(), which copies the
// messages to the fields.
class PaymentForm : public QWidget, public FormErrors {
 public:
  PaymentForm(FakeNotifier* notifier, QWidget* parent) : QWidget(parent), m_notifier(notifier) {
    auto* column = new QVBoxLayout(this);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    name = new AppTextField;
    name->setMaxLength(20);
    // The key has to be the same here, in submit() and in errorsChanged(). With a different one,
    // typing would leave the message standing.
    name->setOnChanged(onFieldChanged("name"));
    amount = new AppNumberField;
    amount->setSuffixText("$");
    amount->setOnChanged(onFieldChanged("amount"));
    date = new AppDateField;
    date->setOnChanged(onFieldChanged("date"));
    // The empty choice comes first and is shown as a prompt. submit() treats it as missing.
    currency = new AppSelectField<std::optional<AppCurrency>>(
        std::nullopt, {std::nullopt, AppCurrency::usd, AppCurrency::syp}, [](const std::optional<AppCurrency>& c) {
          return c ? c->symbol() + " " + c->label() : QStringLiteral("— اختر عملة —");
        });
    // The choice is written into the field, where submit() reads it through value(), and then the
    // message goes. The handler gets a currency and not a text, so it calls clearError() itself.
    currency->setOnChanged([this](const std::optional<AppCurrency>& c) {
      currency->setValue(c);
      clearError("currency");
    });
    category = new AppSuggestField({"نجارة", "حدادة", "نجارة باطون", "دهان"});
    note = new AppTextField(3);
    column->addWidget(new AppField("الاسم", name));
    column->addWidget(new AppField("المبلغ", amount));
    column->addWidget(new AppField("التاريخ", date));
    column->addWidget(new AppField("العملة", currency));
    column->addWidget(new AppField("التخصص", category));
    column->addWidget(new AppField("ملاحظة (اختياري)", note));
    // The actions are a child of the form, so the captured pointer does not outlive it.
    actions = new ModalActions([this] { submit(); });
    column->addWidget(actions);
  }

  void submit() {
    // All the fields are checked in one call, so every missing one is marked at once and not one
    // per attempt. An empty amount gets the "required" message, while 0 gets the "greater than
    // zero" one.
    const bool ok = validate({
        {"name", requiredField(name->text())},
        {"amount", positiveNumber(amount->text())},
        {"date", requiredField(date->text())},
        {"currency", currency->value() ? std::nullopt : std::optional<QString>("اختر العملة")},
    });
    if (!ok) return;
    // save() is called before runModalSave() is entered, so the save is already under way. From
    // then on the outcome decides: success closes the modal with true, and failure keeps it open
    // with a toast.
    runModalSave(this, actions, m_notifier->save());
  }

  int redraws = 0;
  // The layout makes the fields children of the form, which deletes them. The constructor must set
  // them before anything calls validate(), because errorsChanged() uses them unchecked.
  AppTextField* name;
  AppNumberField* amount;
  AppDateField* date;
  AppSelectField<std::optional<AppCurrency>>* currency;
  AppSuggestField* category;
  AppTextField* note;
  ModalActions* actions;

 protected:
  void errorsChanged() override {
    ++redraws;
    // errorOf() gives nothing for a key without a message, and setting nothing hides the label. So
    // the same four calls both show and remove errors.
    name->setErrorText(errorOf("name"));
    amount->setErrorText(errorOf("amount"));
    date->setErrorText(errorOf("date"));
    currency->setErrorText(errorOf("currency"));
  }

 private:
  // Not owned; it has to be valid whenever submit() runs.
  FakeNotifier* m_notifier;
};

// Puts a page inside the keyboard shortcut layer of a 1280 x 720 window. openForm() sets form and
// frame, so it must come before fillValid() and before any use of the two.
class FormsModalTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    page = new QWidget;
    layer = new AppKeyboardShortcuts(page);
    column->addWidget(layer);
    window->resize(1280, 720);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Opens the form; returns its future.
  QFuture<std::optional<bool>> openForm() {
    // The result is true after a save, false after cancel and empty when the modal is dismissed.
    // The builder runs before show() returns, so form is set by the next line.
    auto future = AppModal::show<bool>(page, "تسجيل دفعة", [this](QWidget* parent) {
      form = new PaymentForm(&notifier, parent);
      return form;
    });
    // The modal just opened is the topmost layer, so this finds the right frame even when another
    // modal lies below it.
    frame = qobject_cast<ModalFrame*>(ModalLayer::topOf(page));
    QCoreApplication::processEvents();
    return future;
  }

  // Passes every check in submit(), so a test that then sees no save knows that validation was not
  // the cause.
  void fillValid() {
    form->name->setText("ورشة أبو علي");
    form->amount->setText("1,500");
    form->date->setText("2024-03-05");
    form->currency->setValue(AppCurrency::usd);
  }

  static void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // With no widget given, QTest sends the key to whatever has the focus. The cast is needed
    // because keyClick() also has an overload for windows, and a bare nullptr would fit both.
    QTest::keyClick(static_cast<QWidget*>(nullptr), static_cast<Qt::Key>(k), mods);
  }

  void saveImage(QWidget* w, const char* name) {
    korvane::test::saveTestImage(korvane::test::grabImage(w), QString::fromUtf8(name));
  }

  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
  AppKeyboardShortcuts* layer = nullptr;
  FakeNotifier notifier;
  // Both pointers belong to the window's widget tree and are good only until their modal is
  // deleted. The next openForm() replaces them.
  PaymentForm* form = nullptr;
  ModalFrame* frame = nullptr;
};

TEST_F(FormsModalTest, SaveWithEmptyFieldsShowsTheErrorsAndStaysOpen) {
  auto future = openForm();
  QTest::mouseClick(form->actions->saveButton(), Qt::LeftButton);
  EXPECT_EQ(notifier.calls, 0);
  EXPECT_FALSE(future.isFinished());
  EXPECT_EQ(form->name->errorLabel()->text(), QStringLiteral("هذا الحقل مطلوب"));
  EXPECT_TRUE(form->name->errorLabel()->isVisible());
  EXPECT_EQ(form->amount->errorLabel()->text(), QStringLiteral("هذا الحقل مطلوب"));
  EXPECT_EQ(form->currency->errorLabel()->text(), QStringLiteral("اختر العملة"));
  QCoreApplication::processEvents();
  saveImage(window.get(), "modal_errors");

  // The first keystroke clears that field's error only.
  form->name->lineEdit()->setFocus();
  key(Qt::Key_A);
  EXPECT_FALSE(form->name->errorLabel()->isVisible());
  EXPECT_TRUE(form->amount->errorLabel()->isVisible());
  // Four fields failed and one was cleared, which leaves three.
  EXPECT_EQ(form->errors().size(), 3u);

  form->amount->lineEdit()->setFocus();
  // Typing removes the "required" message. The save that follows gives 0 a different one.
  key(Qt::Key_0);
  QTest::mouseClick(form->actions->saveButton(), Qt::LeftButton);
  EXPECT_EQ(form->errorOf("amount"), QStringLiteral("يجب ان تكون أكبر من صفر"));
}

TEST_F(FormsModalTest, EnterInAFieldSavesOnceAndCompletesWithTrue) {
  auto future = openForm();
  fillValid();
  form->name->lineEdit()->setFocus();
  key(Qt::Key_Return);
  // Asserted, because finish() below needs the promise that save() makes.
  ASSERT_EQ(notifier.calls, 1);
  EXPECT_TRUE(form->actions->saveButton()->isLoading());
  // Enter again while saving (the spinner shows) starts nothing.
  key(Qt::Key_Return);
  // The keypad's Enter has a key code and a modifier of its own, so it is tried apart from Return.
  key(Qt::Key_Enter, Qt::KeypadModifier);
  QTest::mouseClick(form->actions->saveButton(), Qt::LeftButton);
  EXPECT_EQ(notifier.calls, 1);
  saveImage(window.get(), "modal_saving");
  notifier.finish();
  // The closing follows from the finished future, so this keeps the event loop turning until the
  // modal has completed.
  QTRY_VERIFY(future.isFinished());
  EXPECT_EQ(future.result(), std::optional<bool>(true));
  EXPECT_TRUE(ModalLayer::layersOf(page).isEmpty());
  // Carries out pending deleteLater() calls, so that the registry is checked after the closed form
  // is really gone. Entries left behind would let Enter reach a dead form.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  EXPECT_EQ(AppShortcutRegistry::modalSaveCount(), 0);
  EXPECT_TRUE(AppShortcutRegistry::modals().isEmpty());
}

// One row per key and focus. The focus names are the keys of the map in the test below.
struct EnterCase {
  const char* name;
  const char* focus;  // the field or widget that has the focus
  int key;
  Qt::KeyboardModifiers modifiers;
  bool saves;
};

// Keeps the helpers of the modal fixture and adds the parameter. Each row runs with its own window
// and a notifier that starts at zero calls.
class FormsEnterTest : public FormsModalTest, public ::testing::WithParamInterface<EnterCase> {};

TEST_P(FormsEnterTest, EnterSavesOnlyFromAFieldWithoutModifiers) {
  const EnterCase& c = GetParam();
  openForm();
  fillValid();
  const std::string focus = c.focus;
  // Built after openForm(), because the pointers belong to the form it has just made.
  const std::map<std::string, QWidget*> targets = {
      {"name", form->name->lineEdit()},        {"amount", form->amount->lineEdit()},
      {"date", form->date->lineEdit()},        {"currency", form->currency->comboBox()},
      {"suggest", form->category->lineEdit()}, {"cancel", form->actions->cancelButton()},
      {"save", form->actions->saveButton()},
  };
  // at() throws for an unknown name, so a misspelt row fails instead of passing unnoticed.
  QWidget* target = targets.at(focus);
  target->setFocus();
  // key() goes to the focused widget, so without this a refused focus would test the wrong one.
  ASSERT_EQ(QApplication::focusWidget(), target);
  key(c.key, c.modifiers);
  // The form is valid, so the count depends only on whether Enter reached submit().
  EXPECT_EQ(notifier.calls, c.saves ? 1 : 0) << c.name;
  EXPECT_TRUE(frame && !frame->isClosing()) << c.name;  // a focused cancel button is not pressed
}

const EnterCase kEnterCases[] = {
    {"Enter in a text field", "name", Qt::Key_Return, Qt::NoModifier, true},
    {"keypad Enter in a number field", "amount", Qt::Key_Enter, Qt::KeypadModifier, true},
    {"Enter in the date field", "date", Qt::Key_Return, Qt::NoModifier, true},
    {"Enter on a drop-down", "currency", Qt::Key_Return, Qt::NoModifier, true},
    {"Enter in a suggest field", "suggest", Qt::Key_Return, Qt::NoModifier, true},
    {"Ctrl+Enter", "name", Qt::Key_Return, Qt::ControlModifier, false},
    {"Shift+Enter", "name", Qt::Key_Return, Qt::ShiftModifier, false},
    {"Enter on the focused cancel button", "cancel", Qt::Key_Return, Qt::NoModifier, false},
    {"Enter on the focused save button", "save", Qt::Key_Return, Qt::NoModifier, false},
};

// Makes one test of each row, so a new case needs only a new row in the table.
INSTANTIATE_TEST_SUITE_P(Keys, FormsEnterTest, ::testing::ValuesIn(kEnterCases));

TEST_F(FormsModalTest, EnterInAMultiLineNoteMakesANewLine) {
  openForm();
  fillValid();
  form->note->textEdit()->setFocus();
  key(Qt::Key_A);
  key(Qt::Key_Return);
  key(Qt::Key_B);
  // The form is filled in validly, so zero calls means that the note kept Enter for itself, not
  // that validation stopped a save.
  EXPECT_EQ(notifier.calls, 0);
  EXPECT_EQ(form->note->text(), QStringLiteral("a\nb"));
}

TEST_F(FormsModalTest, CancelCompletesWithFalseAndAClickOutsideWithNone) {
  auto cancelled = openForm();
  QTest::mouseClick(form->actions->cancelButton(), Qt::LeftButton);
  QTRY_VERIFY(cancelled.isFinished());
  EXPECT_EQ(cancelled.result(), std::optional<bool>(false));

  auto dismissed = openForm();
  // The panel is 420 wide and centred in 1280, so it starts at x = 430. The point (10, 10) hits
  // the dimmed part around it.
  QTest::mouseClick(frame, Qt::LeftButton, {}, QPoint(10, 10));
  QTRY_VERIFY(dismissed.isFinished());
  EXPECT_EQ(dismissed.result(), std::nullopt);

  // A click on the panel itself closes nothing.
  auto kept = openForm();
  QTest::mouseClick(frame->panel(), Qt::LeftButton, {}, QPoint(5, 5));
  QCoreApplication::processEvents();
  EXPECT_FALSE(kept.isFinished());

  // Without a window to open in, nothing opens and it completes as dismissed.
  const int windows = int(QApplication::topLevelWidgets().size());
  // The future is finished on return, with no turn of the event loop needed.
  auto nowhere = AppModal::show<bool>(nullptr, "لا نافذة", [](QWidget* parent) { return new QWidget(parent); });
  EXPECT_TRUE(nowhere.isFinished());
  EXPECT_EQ(nowhere.result(), std::nullopt);
  // A builder run with a null parent could have left a stray top-level window; the unchanged count
  // rules that out.
  EXPECT_EQ(int(QApplication::topLevelWidgets().size()), windows);
}

TEST_F(FormsModalTest, ASaveThatEndsAfterCancelClosesNothingElse) {
  // A form under the one that is cancelled mid-save.
  auto below = AppModal::show<bool>(page, "أخرى", [](QWidget* parent) { return new QWidget(parent); });
  auto future = openForm();
  fillValid();
  form->actions->saveButton()->click();
  ASSERT_EQ(notifier.calls, 1);
  QTest::mouseClick(form->actions->cancelButton(), Qt::LeftButton);  // still active while saving
  QTRY_VERIFY(future.isFinished());
  EXPECT_EQ(future.result(), std::optional<bool>(false));
  // Destroys the cancelled form now, so that the save ends after its form is gone.
  QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  notifier.finish();  // the form is gone: its continuation does not run
  QCoreApplication::processEvents();
  // If the late save simply closed the topmost layer, it would hit this other modal. It has to
  // stay open, as the only layer left.
  EXPECT_FALSE(below.isFinished());
  EXPECT_EQ(ModalLayer::layersOf(page).size(), 1);
}

TEST_F(FormsModalTest, AFailedSaveStaysOpenWithTheInputAndShowsAnErrorToast) {
  auto future = openForm();
  fillValid();
  notifier.fail = true;
  // Bubbles may remain from earlier, so the test compares with this count and not with zero.
  const int before = static_cast<int>(ToastService::bubbles().size());
  form->actions->saveButton()->click();
  notifier.finish();
  // A failed save must release the buttons again so the person can retry, while the modal's own
  // future stays unfinished.
  QTRY_VERIFY(!form->actions->isSaving());
  EXPECT_FALSE(future.isFinished());
  EXPECT_EQ(form->name->text(), QStringLiteral("ورشة أبو علي"));
  ASSERT_EQ(ToastService::bubbles().size(), before + 1);
  EXPECT_EQ(ToastService::bubbles().last()->message(), QStringLiteral("تعذر الحفظ"));
}

TEST_F(FormsModalTest, ModalSizeOnAWideWindow) {
  // Tall content scrolls inside a panel of at most 420 x 612 with the title.
  AppModal::open(page, "طويل", [](QWidget* parent) {
    auto* w = new QWidget(parent);
    // Far taller than the 720 high window, so the panel has to stop at its limit and let the
    // content scroll.
    w->setMinimumHeight(2000);
    return w;
  });
  auto* f = qobject_cast<ModalFrame*>(ModalLayer::topOf(page));
  QCoreApplication::processEvents();
  EXPECT_FALSE(f->isCompact());
  EXPECT_EQ(f->panel()->width(), 420);
  EXPECT_EQ(f->panel()->height(), 612);
  EXPECT_EQ(f->panel()->x(), (1280 - 420) / 2);
  EXPECT_GT(f->scrollArea()->verticalScrollBar()->maximum(), 0);
  f->closeWith();
}

TEST_F(FormsModalTest, ModalStyleChangesAt820) {
  // The two widths on either side of the limit: 819 is still compact, 820 no longer is.
  struct {
    int width;
    bool compact;
  } cases[] = {{819, true}, {820, false}};
  for (const auto& c : cases) {
    // Resized before opening, so the first checks see the style chosen on opening and the later
    // ones the change while open.
    window->resize(c.width, 700);
    QCoreApplication::processEvents();
    auto* f = AppModal::open(page, "نافذة", [](QWidget* parent) { return new QWidget(parent); });
    EXPECT_EQ(f->isCompact(), c.compact) << c.width;
    auto* panel = static_cast<DialogPanel*>(f->panel());
    EXPECT_EQ(panel->cornerRadius(), c.compact ? 24 : 12) << c.width;
    EXPECT_EQ(panel->layout()->contentsMargins().left(), c.compact ? 20 : 26) << c.width;
    EXPECT_EQ(panel->layout()->contentsMargins().top(), c.compact ? 20 : 24) << c.width;
    // An open modal follows the window across the breakpoint.
    window->resize(c.compact ? 820 : 819, 700);
    QCoreApplication::processEvents();
    // The window has gone to the other width, so every expected value is the opposite of the one
    // above: corner radius 24 becomes 12, or 12 becomes 24.
    EXPECT_EQ(f->isCompact(), !c.compact) << c.width;
    EXPECT_EQ(panel->cornerRadius(), c.compact ? 12 : 24) << c.width;
    EXPECT_EQ(panel->layout()->contentsMargins().left(), c.compact ? 26 : 20) << c.width;
    EXPECT_EQ(panel->layout()->contentsMargins().top(), c.compact ? 24 : 20) << c.width;
    f->closeWith();
  }
}

TEST_F(FormsModalTest, FormRendersAsAPersonSeesIt) {
  openForm();
  fillValid();
  form->category->setText("نجارة");
  QCoreApplication::processEvents();
  saveImage(window.get(), "modal_form");
  const QImage image = window->grab().toImage();
  // Dimmed page around a white panel.
  const QPoint inside = frame->panel()->geometry().center();
  // The wide style has a left margin of 26, so 12 pixels in is bare panel with no field over it.
  EXPECT_EQ(image.pixelColor(frame->panel()->geometry().left() + 12, inside.y()), QColor(Qt::white));
  EXPECT_LT(image.pixelColor(5, 5).lightness(), 200);
  // 600 is below the limit of 820, so the open form changes to its compact style for the second
  // image.
  window->resize(600, 800);
  QCoreApplication::processEvents();
  saveImage(window.get(), "modal_form_narrow_window");
}

TEST_F(FormsModalTest, AnAutofocusFieldTakesTheFocusAndTabStaysInsideTheModal) {
  auto* outside = new QLineEdit(page);
  // The page is already visible, and Qt keeps a child added to a visible parent hidden until it is
  // shown. A hidden field could not take the focus.
  outside->show();
  outside->setFocus();
  ASSERT_EQ(QApplication::focusWidget(), outside);
  AppTextField* first = nullptr;
  AppModal::open(page, "ورشة جديدة", [&](QWidget* parent) {
    auto* w = new QWidget(parent);
    auto* column = new QVBoxLayout(w);
    first = new AppTextField;
    first->setAutofocus(true);
    column->addWidget(first);
    column->addWidget(new ModalActions([] {}));
    return w;
  });
  // The focus may arrive only after some turns of the event loop, so this waits for it. The cast
  // gives both sides the same type, as the macro needs.
  QTRY_COMPARE(QApplication::focusWidget(), static_cast<QWidget*>(first->lineEdit()));
  // Tab goes round the modal's widgets and never reaches the page below.
  for (int i = 0; i < 6; ++i) {
    key(Qt::Key_Tab);
    ASSERT_NE(QApplication::focusWidget(), outside);
    // Each stop must lie inside the topmost layer; being off the outside field alone would not
    // prove that.
    ASSERT_TRUE(ModalLayer::topOf(page)->isAncestorOf(QApplication::focusWidget()));
  }
  // Closing gives the focus back to where it was.
  ModalLayer::topOf(page)->closeWith();
  // Checked with no turn of the event loop in between, so closing has to restore the focus at
  // once.
  EXPECT_EQ(QApplication::focusWidget(), outside);
}

}  // namespace
}  // namespace korvane
