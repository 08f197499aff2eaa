// Toasts at chosen times of their life, and the confirmation dialog, on
// real windows offscreen and on rendered images.

#include <gtest/gtest.h>
#include <QApplication>
#include <QElapsedTimer>
#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <utility>
#include <vector>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "support/qtry.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

// Checks toasts and confirmation dialogs on one right-to-left window, 1200 by 700, that is built
// anew for each test. The toast list belongs to ToastService and outlives a test, so SetUp empties
// it before the window is made. Toast tests mostly freeze a bubble at a chosen millisecond and
// read its place from the host, while one lets the clock run. Dialog tests either hold the dialog
// that open() returns, or hold the future from confirm() and look the dialog up with
// ModalLayer::topOf(). Colours are read from pixels of the grabbed window.
class ToastConfirmTest : public ::testing::Test {
 protected:
  void SetUp() override {
    // Toasts of an earlier test in this process are not part of this one.
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
    // Carries out pending deleteLater() calls now. A plain processEvents() leaves such deletions
    // queued, so objects of an earlier test could otherwise live on into this one.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    page = new QWidget;
    auto* pageColumn = new QVBoxLayout(page);
    // The stretch pushes the button down to the page's bottom edge. With its height of at least 60
    // px it begins at y 640 or higher in a 700 px window, while a toast ends at 672, so the two
    // overlap.
    pageColumn->addStretch(1);
    underToast = new QPushButton("تحت");
    underToast->setMinimumHeight(60);
    pageColumn->addWidget(underToast);
    pageColumn->setContentsMargins(0, 0, 0, 0);
    layer = new AppKeyboardShortcuts(page);
    column->addWidget(layer);
    resize(1200, 700);
    window->show();
    // A fatal failure in SetUp makes gtest skip the test body, so no test measures or clicks a
    // window that never appeared.
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  // Resizing only queues part of the layout work; the event pass delivers it, so that callers can
  // read the new geometry straight away.
  void resize(int w, int h) {
    window->resize(w, h);
    QCoreApplication::processEvents();
  }

  // Stops the clocks of all toasts and sets each to its own time.
  static void at(ToastBubble* bubble, int ms) {
    // The pause comes first because a running clock would move on from the time set here. Once a
    // bubble is set to 3300 it has left the service's list, and callers don't use the pointer
    // again.
    bubble->pause();
    bubble->setCurrentTime(ms);
  }

  void saveImage(const char* name) {
    korvane::test::saveTestImage(korvane::test::grabImage(window.get()), QString::fromUtf8(name));
  }

  // Owns the widget tree. The raw pointers below are views into it and dangle after
  // window.reset().
  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
  QPushButton* underToast = nullptr;
  AppKeyboardShortcuts* layer = nullptr;
};

TEST_F(ToastConfirmTest, AToastFadesAndSlidesInStaysAndLeaves) {
  ToastService::success(page, "تم الحفظ");
  ASSERT_EQ(ToastService::bubbles().size(), 1);
  ToastBubble* bubble = ToastService::bubbles().first();
  EXPECT_EQ(bubble->colour(), AppColors::color(AppColors::success));
  // Fading in takes 0 to 300 ms and leaving 3000 to 3300 ms. Halfway through either, at 150 and
  // 3150, opacity is 0.5 and the same slide remains: opacity runs linearly, but the slide follows
  // the easeOut curve, so it isn't simply half of 0.35.
  struct {
    int ms;
    double opacity;
    double slide;  // share of the height below the resting place
  } times[] = {
      {0, 0.0, 0.35},   {150, 0.5, 0.35 * (1 - AppCurves::easeOut.transform(0.5))},  {300, 1.0, 0.0}, {1000, 1.0, 0.0},
      {2999, 1.0, 0.0}, {3150, 0.5, 0.35 * (1 - AppCurves::easeOut.transform(0.5))},
  };
  for (const auto& t : times) {
    at(bubble, t.ms);
    EXPECT_NEAR(bubble->opacity(), t.opacity, 1e-9) << t.ms;
    EXPECT_NEAR(bubble->slideFraction(), t.slide, 1e-6) << t.ms;
  }
  at(bubble, 1000);
  const QRect rest = ToastService::host()->restingRect(0);
  EXPECT_EQ(rest.width(), 400);
  EXPECT_EQ(rest.left(), (1200 - 400) / 2);
  // QRect::bottom() is the last row inside the rectangle, one less than its lower edge, so a toast
  // ending at 672 reports 671.
  EXPECT_EQ(rest.bottom() + 1, 700 - 28);  // 24 px plus the 4 px margin
  // Halfway in, the bubble is still drawn below its resting place; y grows downwards, so its top
  // is the larger number.
  at(bubble, 150);
  EXPECT_GT(ToastService::host()->drawnRect(0).top(), rest.top());
  at(bubble, 3300);
  EXPECT_TRUE(ToastService::bubbles().isEmpty());
}

TEST_F(ToastConfirmTest, ToastsStackWithTheNewestAtTheBottom) {
  ToastService::success(page, "الأول");
  ToastBubble* first = ToastService::bubbles().first();
  at(first, 1000);
  // Taken as a copy before the second toast exists, to measure later how far the first one moves.
  const QRect alone = ToastService::host()->restingRect(0);
  ToastService::error(page, "الثاني: رسالة خطأ طويلة بعض الشيء حتى تلتف على أكثر من سطر واحد داخل الفقاعة");
  ASSERT_EQ(ToastService::bubbles().size(), 2);
  ToastBubble* second = ToastService::bubbles().last();
  // Even at time 0, when it is fully transparent, the new toast already takes up its whole place
  // in the stack.
  at(second, 0);
  EXPECT_EQ(second->colour(), AppColors::color(AppColors::danger));
  const QRect newest = ToastService::host()->restingRect(1);
  const QRect older = ToastService::host()->restingRect(0);
  // The first jumps up by the second's height plus 8 px; the second takes its place.
  EXPECT_EQ(older.top(), alone.top() - newest.height() - 8);
  EXPECT_EQ(newest.bottom(), alone.bottom());
  EXPECT_GT(newest.height(), alone.height());  // the long message wraps

  // Both times lie between 300 and 3000 ms, so both toasts are fully opaque in the saved image.
  at(second, 700);
  at(first, 1700);
  saveImage("toasts_two");

  // The first leaves at 3.3 s; the second stays where it is.
  at(first, 3300);
  ASSERT_EQ(ToastService::bubbles().size(), 1);
  // The indexes run from oldest to newest. With the first gone, the second moves from index 1 to
  // 0, and its rectangle must equal the one measured before.
  EXPECT_EQ(ToastService::host()->restingRect(0), newest);
  at(second, 3300);
  EXPECT_TRUE(ToastService::bubbles().isEmpty());
}

TEST_F(ToastConfirmTest, ToastWidthFollowsTheWindow) {
  resize(300, 600);
  ToastService::success(page, "تم");
  at(ToastService::bubbles().first(), 500);
  EXPECT_EQ(ToastService::host()->restingRect(0).width(), 300);
  EXPECT_EQ(ToastService::host()->restingRect(0).left(), 0);
  // No new toast is raised here: the one already on show must be measured again for the new
  // window. It goes from the full 300 px to its 400 px width, centred at (1200 - 400) / 2 = 400.
  resize(1200, 600);
  EXPECT_EQ(ToastService::host()->restingRect(0).width(), 400);
  EXPECT_EQ(ToastService::host()->restingRect(0).left(), 400);
}

TEST_F(ToastConfirmTest, ClicksPassThroughAToast) {
  int clicks = 0;
  QObject::connect(underToast, &QPushButton::clicked, [&] { ++clicks; });
  ToastService::success(page, "تم");
  at(ToastService::bubbles().first(), 1000);
  const QRect toast = ToastService::host()->restingRect(0);
  const QPoint inWindow = toast.center();
  // Without this overlap the click below would prove nothing. The point is mapped into the
  // parent's coordinates because geometry() is relative to the parent.
  ASSERT_TRUE(underToast->geometry().contains(underToast->parentWidget()->mapFrom(window.get(), inWindow)));
  // childAt() passes over widgets that are transparent for mouse events, so finding the button
  // here shows that the toast doesn't catch the press. mouseClick() alone couldn't show it, as it
  // delivers to whichever widget it is given.
  QWidget* hit = window->childAt(inWindow);
  EXPECT_EQ(hit, underToast);
  QTest::mouseClick(hit, Qt::LeftButton, {}, hit->mapFrom(window.get(), inWindow));
  EXPECT_EQ(clicks, 1);
}

TEST_F(ToastConfirmTest, AToastWithoutAWindowIsNeitherShownNorKept) {
  // No widget at all, and a widget that stands in no shown window.
  QWidget detached;
  auto* inside = new QLabel("خارج النافذة", &detached);
  ToastService::error(nullptr, "لا شيء");
  ToastService::error(inside, "لا شيء أيضا");
  EXPECT_TRUE(ToastService::bubbles().isEmpty());
  // A proper toast afterwards must stand alone, which shows that the two earlier messages weren't
  // held back for the next window.
  ToastService::success(page, "هذا فقط");
  ASSERT_EQ(ToastService::bubbles().size(), 1);
  EXPECT_EQ(ToastService::bubbles().first()->message(), QStringLiteral("هذا فقط"));
  EXPECT_EQ(ToastService::host()->window(), window.get());
}

TEST_F(ToastConfirmTest, AnErrorToastOverAnOpenFormIsDrawnAboveIt) {
  AppModal::open(page, "نافذة", [](QWidget* parent) { return new QLabel("محتوى", parent); });
  ToastService::error(page, "تعذر الحفظ");
  at(ToastService::bubbles().first(), 1000);
  QCoreApplication::processEvents();
  const QImage image = window->grab().toImage();
  // 150 px from the centre is still 50 px inside the 400 px toast, at a spot where its plain fill
  // is expected.
  const QPoint inside = ToastService::host()->restingRect(0).center() + QPoint(150, 0);
  EXPECT_EQ(image.pixelColor(inside), AppColors::color(AppColors::danger));
  saveImage("toast_over_modal");
}

TEST_F(ToastConfirmTest, ConfirmAnswersTrueOnlyForYes) {
  struct {
    const char* name;
    std::function<void(ConfirmDialog*)> act;
    bool answer;
  } cases[] = {
      {"yes", [](ConfirmDialog* d) { QTest::mouseClick(d->confirmButton(), Qt::LeftButton); }, true},
      {"cancel", [](ConfirmDialog* d) { QTest::mouseClick(d->cancelButton(), Qt::LeftButton); }, false},
      {"tap outside", [](ConfirmDialog* d) { QTest::mouseClick(d, Qt::LeftButton, {}, QPoint(4, 4)); }, false},
  };
  for (const auto& c : cases) {
    QFuture<bool> answer = ConfirmDialogService::confirm(page, "حذف هذه الدفعة؟");
    auto* dialog = qobject_cast<ConfirmDialog*>(ModalLayer::topOf(page));
    ASSERT_NE(dialog, nullptr);
    c.act(dialog);
    // result() blocks on an unfinished future, so the event loop has to run until the answer is
    // there.
    QTRY_VERIFY(answer.isFinished());
    EXPECT_EQ(answer.result(), c.answer) << c.name;
  }
}

TEST_F(ToastConfirmTest, ConfirmTitles) {
  // Without a third argument the dialog takes the default title; the second dialog below passes
  // its own.
  auto* plain = ConfirmDialogService::open(page, "هل أنت متأكد من تسجيل الخروج؟");
  EXPECT_EQ(plain->titleLabel()->text(), QStringLiteral("تأكيد الإجراء"));
  EXPECT_EQ(plain->confirmButton()->label(), QStringLiteral("نعم، متأكد"));
  EXPECT_EQ(plain->confirmButton()->variant(), AppButtonVariant::danger);
  EXPECT_EQ(plain->cancelButton()->label(), QStringLiteral("إلغاء"));
  QCoreApplication::processEvents();
  saveImage("confirm_wide");
  plain->closeWith(false);
  auto* titled = ConfirmDialogService::open(page, "هل تريد إزالة هذه العملية من الطابور؟", "إزالة");
  EXPECT_EQ(titled->titleLabel()->text(), QStringLiteral("إزالة"));
  titled->closeWith(false);
}

TEST_F(ToastConfirmTest, ConfirmLayoutAtTheBreakpoint) {
  struct {
    int width;
    bool narrow;
    // The margin to keep on each side. At 820 the card is min(360, 788) = 360 wide and starts at
    // 230; at 819 integer division gives 229; at 340 it fills the window from 0.
    int side;
  } cases[] = {{820, false, 16}, {819, true, 0}, {340, true, 0}};
  for (const auto& c : cases) {
    resize(c.width, 700);
    auto* d = ConfirmDialogService::open(page, "حذف هذا البند؟");
    QCoreApplication::processEvents();
    EXPECT_EQ(d->isNarrow(), c.narrow) << c.width;
    const QRect card = d->panel()->geometry();
    EXPECT_EQ(card.width(), qMin(360, c.width - 2 * c.side)) << c.width;
    EXPECT_EQ(card.left(), (c.width - card.width()) / 2) << c.width;
    if (c.width == 340) saveImage("confirm_narrow");
    d->closeWith(false);
  }
}

TEST_F(ToastConfirmTest, ConfirmOverAModalIsClosedFirstByEsc) {
  auto modal = AppModal::show<bool>(page, "نافذة", [](QWidget* parent) { return new QLabel("محتوى", parent); });
  QFuture<bool> answer = ConfirmDialogService::confirm(page, "حذف؟");
  QCoreApplication::processEvents();
  saveImage("confirm_over_modal");
  // With a null widget QTest picks the receiver itself, normally the one with the focus, as a real
  // key press would.
  QTest::keyClick(static_cast<QWidget*>(nullptr), Qt::Key_Escape);
  QTRY_VERIFY(answer.isFinished());
  EXPECT_FALSE(answer.result());
  // One Esc closes just the top dialog; the form beneath stays open and unanswered.
  EXPECT_FALSE(modal.isFinished());
}

TEST_F(ToastConfirmTest, ToastAndConfirmRenderedImages) {
  ToastService::success(page, "تم تحميل الملف بنجاح");
  at(ToastService::bubbles().first(), 1000);
  ConfirmDialogService::open(page, "حذف هذه الورشة وبنود عقدها؟ (سجلات الدفعات والكشوفات السابقة تبقى محفوظة باسمها)");
  QCoreApplication::processEvents();
  saveImage("confirm_and_toast");
  const QImage image = window->grab().toImage();
  auto* dialog = qobject_cast<ConfirmDialog*>(ModalLayer::topOf(page));
  const QRect card = dialog->panel()->geometry();
  // White card on the ink-tinted barrier; the toast green below it.
  EXPECT_EQ(image.pixelColor(card.left() + 10, card.center().y()), QColor(Qt::white));
  // A corner pixel, clear of card and toast, shows the page through the barrier; a lightness under
  // 200 means that it is darkened.
  const QColor barrier = image.pixelColor(5, 5);
  EXPECT_LT(barrier.lightness(), 200);
  // The exact success colour shows that the barrier doesn't tint the toast, although the dialog
  // was opened after it.
  EXPECT_EQ(image.pixelColor(ToastService::host()->restingRect(0).center() + QPoint(170, 0)),
            AppColors::color(AppColors::success));
  dialog->closeWith(false);
}

TEST_F(ToastConfirmTest, DialogsTakenDownWithTheirWindowStillAnswer) {
  QFuture<bool> answer = ConfirmDialogService::confirm(page, "حذف؟");
  auto modal = AppModal::show<bool>(page, "نافذة", [](QWidget* parent) { return new QLabel("محتوى", parent); });
  // Destroys the page and both dialogs. The futures are held here by value and stay readable, and
  // they are checked without running the event loop, so the answers must be given during
  // destruction.
  window.reset();
  ASSERT_TRUE(answer.isFinished());
  EXPECT_FALSE(answer.result());
  ASSERT_TRUE(modal.isFinished());
  EXPECT_EQ(modal.result(), std::nullopt);
}

TEST_F(ToastConfirmTest, AToastLeavesByItselfOnTheClock) {
  QElapsedTimer clock;
  clock.start();
  ToastService::success(page, "تم");
  // The 6000 ms limit leaves ample room for a life of about 3.3 s. The check after it allows 50 ms
  // of timer inaccuracy on the early side.
  QTRY_VERIFY_WITH_TIMEOUT(ToastService::bubbles().isEmpty(), 6000);
  EXPECT_GE(clock.elapsed(), ToastService::kGoneAtMs - 50);
}

TEST_F(ToastConfirmTest, CloseAllDismissesEveryDialogOfTheWindow) {
  auto modal = AppModal::show<bool>(page, "نافذة", [](QWidget* parent) { return new QLabel("محتوى", parent); });
  QFuture<bool> answer = ConfirmDialogService::confirm(page, "حذف؟");
  // Both futures must be finished when this returns, as no events are processed before the checks.
  // A dismissed question answers false, a dismissed form gives no value.
  ModalLayer::closeAllOf(page);
  ASSERT_TRUE(modal.isFinished());
  EXPECT_EQ(modal.result(), std::nullopt);
  ASSERT_TRUE(answer.isFinished());
  EXPECT_FALSE(answer.result());
  EXPECT_TRUE(ModalLayer::layersOf(page).isEmpty());
}

// Whether the button's own edge is drawn in the focus ring's colour.
bool ringDrawn(const QImage& image, const QWidget* window, const AppButton* button) {
  const QPoint edge = button->mapTo(window, QPoint(1, button->height() / 2));
  // Widget coordinates are logical while image pixels are physical: at a ratio of 2 the point (10,
  // 20) is read at pixel (20, 40).
  const qreal ratio = image.devicePixelRatio();
  return image.pixelColor((QPointF(edge) * ratio).toPoint()) == AppColors::color(AppColors::primary);
}

// A question opens with the focus, and its mark, on "إلغاء"; Enter presses
// the focused button, so Enter alone never confirms a delete or a logout.
TEST_F(ToastConfirmTest, AQuestionIsAnsweredFromTheKeyboard) {
  // Keyboard focus exists just in an active window, so hasFocus() would stay false without this.
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  struct Case {
    const char* name;
    std::vector<std::pair<Qt::Key, Qt::KeyboardModifiers>> keys;
    bool answer;
  };
  const Case cases[] = {
      {"Enter alone", {{Qt::Key_Return, Qt::NoModifier}}, false},
      {"keypad Enter alone", {{Qt::Key_Enter, Qt::KeypadModifier}}, false},
      {"Space alone", {{Qt::Key_Space, Qt::NoModifier}}, false},
      {"Shift+Tab to yes, then Enter", {{Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Return, Qt::NoModifier}}, true},
      {"Shift+Tab to yes, then Space", {{Qt::Key_Tab, Qt::ShiftModifier}, {Qt::Key_Space, Qt::NoModifier}}, true},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    QFuture<bool> answer = ConfirmDialogService::confirm(page, "هل أنت متأكد من تسجيل الخروج؟");
    auto* dialog = qobject_cast<ConfirmDialog*>(ModalLayer::topOf(page));
    ASSERT_NE(dialog, nullptr);
    QTRY_VERIFY(dialog->cancelButton()->hasFocus());
    EXPECT_TRUE(dialog->cancelButton()->showsFocusMark());
    // The receiver is looked up again for each key: Shift+Tab moves the focus to the yes button,
    // and the Enter after it must go there and not to the cancel button.
    for (const auto& [key, modifiers] : c.keys) QTest::keyClick(QApplication::focusWidget(), key, modifiers);
    QTRY_VERIFY(answer.isFinished());
    EXPECT_EQ(answer.result(), c.answer);
  }
}

// The focused button of a dialog is marked by a ring in the theme's primary
// colour; the mark follows the keyboard, and a click gives none.
TEST_F(ToastConfirmTest, TheFocusedButtonOfADialogCarriesARing) {
  window->activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(window.get()));
  ConfirmDialog* dialog = ConfirmDialogService::open(page, "حذف هذه الدفعة؟");
  QTRY_VERIFY(dialog->cancelButton()->hasFocus());
  QImage image = korvane::test::grabImage(window.get());
  korvane::test::saveTestImage(image, QStringLiteral("confirm_focus_on_cancel"));
  EXPECT_TRUE(ringDrawn(image, window.get(), dialog->cancelButton()));
  EXPECT_FALSE(ringDrawn(image, window.get(), dialog->confirmButton()));

  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
  ASSERT_TRUE(dialog->confirmButton()->hasFocus());
  image = korvane::test::grabImage(window.get());
  korvane::test::saveTestImage(image, QStringLiteral("confirm_focus_on_yes"));
  EXPECT_TRUE(ringDrawn(image, window.get(), dialog->confirmButton()));
  EXPECT_FALSE(ringDrawn(image, window.get(), dialog->cancelButton()));
  // The dialog has to be gone before the form's buttons are tried, or it would still cover them
  // and hold the focus.
  dialog->closeWith(false);
  QCoreApplication::processEvents();

  // A form's buttons: a ring once Tab reaches one, none after a click.
  auto* row = new QWidget(page);
  auto* first = new AppButton(
      "حفظ", [] {}, AppButtonVariant::primary, AppButtonSize::normal, row);
  auto* second = new AppButton(
      "إلغاء", [] {}, AppButtonVariant::secondary, AppButtonSize::normal, row);
  second->move(120, 0);
  row->resize(240, 40);
  // A child added to a parent that is already visible stays hidden until it is shown.
  row->show();
  QTest::mouseClick(first, Qt::LeftButton);
  ASSERT_TRUE(first->hasFocus());
  EXPECT_FALSE(first->showsFocusMark());
  // Tab follows the order in which the buttons were created, so it goes from the first to the
  // second.
  QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
  ASSERT_TRUE(second->hasFocus());
  EXPECT_TRUE(second->showsFocusMark());
  image = korvane::test::grabImage(window.get());
  EXPECT_TRUE(ringDrawn(image, window.get(), second));
  EXPECT_FALSE(ringDrawn(image, window.get(), first));
}

// Dismissing a page's toasts takes them off at once, and only theirs.
TEST_F(ToastConfirmTest, AWidgetsToastsCanBeDismissed) {
  auto* lockPage = new QWidget(page);
  // Nested on purpose: dismissing lockPage must also remove the toast raised from its child, but
  // not the one raised from its parent, leaving 1 of 3.
  auto* keypad = new QWidget(lockPage);
  ToastService::error(keypad, "الرمز غير صحيح");
  ToastService::error(lockPage, "الرمز غير صحيح");
  ToastService::success(page, "تم الحفظ");
  ASSERT_EQ(ToastService::bubbles().size(), 3);
  ToastService::dismiss(lockPage);
  ASSERT_EQ(ToastService::bubbles().size(), 1);
  EXPECT_EQ(ToastService::bubbles().first()->message(), QStringLiteral("تم الحفظ"));
  // The one left closes the gap at once.
  EXPECT_EQ(ToastService::host()->restingRect(0).bottom(),
            ToastService::host()->height() - ToastHost::kBottom - ToastHost::kMargin - 1);
}

}  // namespace
}  // namespace korvane
