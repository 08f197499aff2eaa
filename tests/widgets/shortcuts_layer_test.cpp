// The keyboard layer with real widgets offscreen: key events go to the
// focused widget as a person's keys would, and the test looks at which
// button was pressed, what took the focus and which modal closed.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPushButton>
#include <QShortcut>
#include <QSignalSpy>
#include <QStackedWidget>
#include <QTest>
#include <QVBoxLayout>

#include <functional>
#include <map>
#include <memory>
#include <string>

#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_shortcut_registry.h"
#include "core/widgets/modal_actions.h"

namespace korvane {
namespace {

// A window with the keyboard layer around a page whose top bar holds a
// secondary export button before the primary add button, two search boxes
// and a body with the export buttons and a drop-down.
class ShortcutPage {
 public:
  // Builds the whole page, shows it and puts the focus on the plain button, so a test starts with
  // no text field or drop-down focused. A case that needs another focus has to move it afterwards.
  ShortcutPage() {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    auto* outer = new QVBoxLayout(window.get());
    outer->setContentsMargins(0, 0, 0, 0);
    stack = new QStackedWidget;
    layer = new AppKeyboardShortcuts(stack);
    outer->addWidget(layer);

    page = new QWidget;
    auto* column = new QVBoxLayout(page);
    auto* bar = new QWidget;
    auto* barRow = new QVBoxLayout(bar);
    barRow->addWidget(button("topExport", "تصدير", AppButtonVariant::secondary));
    barRow->addWidget(button("add", "+ إضافة", AppButtonVariant::primary));
    barRow->addWidget(button("addDanger", "حذف الكل", AppButtonVariant::danger));
    search1 = new QLineEdit;
    search1->setObjectName("search1");
    search2 = new QLineEdit;
    barRow->addWidget(search1);
    barRow->addWidget(search2);
    // The scope around the bar is what makes its buttons candidates for Alt+N; the buttons added
    // to the column below stay outside it.
    column->addWidget(new TopBarActionsScope(bar));
    // Registered second but placed first: the order of registration counts.
    AppShortcutRegistry::registerSearchField(search2);
    AppShortcutRegistry::registerSearchField(search1);
    // After the swap search1 is the box registered first, although it sits lower on the page. The
    // object name does not move with the pointer: the widget named "search1" is now reached
    // through search2.
    std::swap(search1, search2);
    column->addWidget(button("excel", "تصدير Excel", AppButtonVariant::secondary));
    column->addWidget(button("pdf", "تصدير PDF", AppButtonVariant::secondary));
    column->addWidget(button("print", "طباعة العقد", AppButtonVariant::secondary));
    combo = new QComboBox;
    combo->addItems({"أ", "ب"});
    column->addWidget(combo);
    plain = new QPushButton("عادي");
    column->addWidget(plain);
    stack->addWidget(page);

    window->resize(1280, 720);
    window->show();
    window->activateWindow();
    // This has to be EXPECT: the fatal ASSERT macros of GoogleTest cannot be used in a
    // constructor.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(window.get()));
    plain->setFocus();
  }

  // Runs while the window still owns both boxes, since members are destroyed after this body. The
  // registry outlives the page, so entries left behind would reach the next test. One test removes
  // the boxes earlier, so removing them twice must be harmless.
  ~ShortcutPage() {
    AppShortcutRegistry::unregisterSearchField(search1);
    AppShortcutRegistry::unregisterSearchField(search2);
  }

  AppButton* button(const char* name, const char* label, AppButtonVariant variant) {
    // The callback keeps this and the bare name pointer, so the page must not be copied or moved
    // and names must be string literals. The button has no parent until a layout takes it.
    auto* b = new AppButton(
        QString::fromUtf8(label), [this, name] { ++presses[name]; }, variant);
    b->setObjectName(name);
    buttons[name] = b;
    return b;
  }

  // A key as the focused widget receives it.
  void key(int k, Qt::KeyboardModifiers mods = Qt::NoModifier) {
    // With a null widget QTest picks the target itself, normally the focus widget. The cast
    // selects the QWidget overload, because a bare nullptr would also fit QWindow.
    QTest::keyClick(static_cast<QWidget*>(nullptr), static_cast<Qt::Key>(k), mods);
  }

  int totalPresses() const {
    int n = 0;
    for (const auto& [name, count] : presses) n += count;
    return n;
  }

  // Owns the widget tree; the raw pointers below point into it and are valid only as long as it
  // lives.
  std::unique_ptr<QWidget> window;
  AppKeyboardShortcuts* layer = nullptr;
  QStackedWidget* stack = nullptr;
  QWidget* page = nullptr;
  QLineEdit* search1 = nullptr;
  QLineEdit* search2 = nullptr;
  QComboBox* combo = nullptr;
  QPushButton* plain = nullptr;
  std::map<std::string, AppButton*> buttons;
  std::map<std::string, int> presses;
};

// One press on a fresh page: arrange changes the page after it is shown and before the key is
// sent. An empty arrange keeps the default page.
struct PressCase {
  const char* name;
  std::function<void(ShortcutPage&)> arrange;
  int key;
  Qt::KeyboardModifiers modifiers;
  const char* pressed;  // nullptr: nothing is pressed
};

class ShortcutPressTest : public ::testing::TestWithParam<PressCase> {};

TEST_P(ShortcutPressTest, PressesTheRightButton) {
  const PressCase& c = GetParam();
  ShortcutPage page;
  // Calling an empty std::function throws, and many rows pass nullptr here.
  if (c.arrange) c.arrange(page);
  page.key(c.key, c.modifiers);
  if (c.pressed == nullptr) {
    EXPECT_EQ(page.totalPresses(), 0) << c.name;
  } else {
    EXPECT_EQ(page.presses[c.pressed], 1) << c.name;
    // The total rules out a second button reacting to the same key. If the expected button was not
    // pressed, the lookup above adds a zero entry, which leaves the sum unchanged.
    EXPECT_EQ(page.totalPresses(), 1) << c.name;
  }
}

void focusSearch(ShortcutPage& p) { p.search1->setFocus(); }

// The top bar's first button (registered before "add") becomes a primary
// export button.
void makePrimaryTopBarExport(ShortcutPage& p, const char* label) {
  AppButton* b = p.buttons["topExport"];
  b->setLabel(QString::fromUtf8(label));
  b->setVariant(AppButtonVariant::primary);
  // Guards the cases built on this: if the button did not count as a top-bar action, Alt+N would
  // pass it over anyway and the test would prove nothing. A failure returns from this helper only,
  // so the test body still goes on.
  ASSERT_TRUE(b->shortcutEntry().topBar);
}

// The top bar registers topExport, add and addDanger in that order. By default topExport is
// secondary, so Alt+N takes add; with add loading or without action it falls to addDanger. Once
// topExport is primary it comes first, and only its export or print label keeps Alt+N from
// pressing it.
const PressCase kPressCases[] = {
    {"Alt+N presses the primary top-bar button, not the secondary before it", nullptr, Qt::Key_N, Qt::AltModifier,
     "add"},
    {"Alt+N skips a loading button for the next top-bar action",
     [](ShortcutPage& p) { p.buttons["add"]->setLoading(true); }, Qt::Key_N, Qt::AltModifier, "addDanger"},
    {"Alt+N skips a button without action", [](ShortcutPage& p) { p.buttons["add"]->setOnPressed({}); }, Qt::Key_N,
     Qt::AltModifier, "addDanger"},
    {"Alt+N never presses a primary PDF export in the top bar",
     [](ShortcutPage& p) { makePrimaryTopBarExport(p, "تصدير PDF"); }, Qt::Key_N, Qt::AltModifier, "add"},
    {"Alt+N never presses a primary print button in the top bar",
     [](ShortcutPage& p) { makePrimaryTopBarExport(p, "طباعة التقرير"); }, Qt::Key_N, Qt::AltModifier, "add"},
    {"Alt+N never presses a primary Excel export in the top bar",
     [](ShortcutPage& p) { makePrimaryTopBarExport(p, "تصدير Excel"); }, Qt::Key_N, Qt::AltModifier, "add"},
    {"Alt+P still presses a primary PDF export in the top bar",
     [](ShortcutPage& p) { makePrimaryTopBarExport(p, "تصدير PDF"); }, Qt::Key_P, Qt::AltModifier, "topExport"},
    {"Alt+N with the cursor in a search field does nothing", focusSearch, Qt::Key_N, Qt::AltModifier, nullptr},
    {"Alt+N with a drop-down focused does nothing", [](ShortcutPage& p) { p.combo->setFocus(); }, Qt::Key_N,
     Qt::AltModifier, nullptr},
    {"Ctrl+Alt+N does nothing", nullptr, Qt::Key_N, Qt::AltModifier | Qt::ControlModifier, nullptr},
    {"Alt+Shift+N does nothing", nullptr, Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier, nullptr},
    {"N alone does nothing", nullptr, Qt::Key_N, Qt::NoModifier, nullptr},
    {"Alt+P presses the PDF button, not Excel", nullptr, Qt::Key_P, Qt::AltModifier, "pdf"},
    {"Alt+P finds a print button when PDF is loading", [](ShortcutPage& p) { p.buttons["pdf"]->setLoading(true); },
     Qt::Key_P, Qt::AltModifier, "print"},
    {"Alt+E presses the Excel button", nullptr, Qt::Key_E, Qt::AltModifier, "excel"},
    {"Alt+E in a text field does nothing", focusSearch, Qt::Key_E, Qt::AltModifier, nullptr},
    {"Alt+P on a page hidden behind another route does nothing",
     [](ShortcutPage& p) {
       // The stack takes ownership of the new route. The first page stays alive with its buttons
       // registered, so only its being hidden can stop the press.
       auto* other = new QWidget;
       p.stack->addWidget(other);
       p.stack->setCurrentWidget(other);
     },
     Qt::Key_P, Qt::AltModifier, nullptr},
    {"Alt+P on a page behind an open modal does nothing",
     [](ShortcutPage& p) { AppModal::open(p.plain, "نافذة", [](QWidget* parent) { return new QWidget(parent); }); },
     Qt::Key_P, Qt::AltModifier, nullptr},
    {"Alt+N behind an open form does not open a second one",
     [](ShortcutPage& p) { AppModal::open(p.plain, "نافذة", [](QWidget* parent) { return new QWidget(parent); }); },
     Qt::Key_N, Qt::AltModifier, nullptr},
    {"Alt+N on a disabled page does nothing", [](ShortcutPage& p) { p.page->setEnabled(false); }, Qt::Key_N,
     Qt::AltModifier, nullptr},
};

INSTANTIATE_TEST_SUITE_P(Layer, ShortcutPressTest, ::testing::ValuesIn(kPressCases));

TEST(ShortcutLayerTest, ArabicLayoutKeyAtThePositionOfNPresses) {
#if defined(Q_OS_LINUX)
  ShortcutPage page;
  // Alt with the key that types "ى" under an Arabic layout (the N key).
  QKeyEvent press(QEvent::KeyPress, 0x0649, Qt::AltModifier, 57, 0, 0, QString::fromUtf8("ى"));
  // Sent directly because key() has no way to pass a scan code. The key code is the Arabic letter,
  // so only the position 57 can lead to the add button.
  QApplication::sendEvent(QApplication::focusWidget(), &press);
  EXPECT_EQ(page.presses["add"], 1);
#else
  GTEST_SKIP() << "scan codes of this platform are not tabled";
#endif
}

TEST(ShortcutLayerTest, HeldAltNRepeatsThePress) {
  ShortcutPage page;
  for (int i = 0; i < 3; ++i) {
    // The last argument is the auto-repeat flag: false for the first event and true for the next
    // two. All three count, which gives 3 presses.
    QKeyEvent repeat(QEvent::KeyPress, Qt::Key_N, Qt::AltModifier, QString(), i > 0);
    QApplication::sendEvent(QApplication::focusWidget(), &repeat);
  }
  EXPECT_EQ(page.presses["add"], 3);
}

TEST(ShortcutLayerTest, AltSFocusesTheFirstRegisteredSearchBox) {
  ShortcutPage page;
  page.key(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), page.search1);
  // A hidden first search box is passed over.
  page.plain->setFocus();
  // The focus went back to the plain button first because hiding a focused widget makes Qt move
  // the focus on by itself, perhaps to search2, and the check would then pass without the
  // shortcut.
  page.search1->hide();
  page.key(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), page.search2);
}

TEST(ShortcutLayerTest, AltSWithoutSearchBoxDoesNothing) {
  ShortcutPage page;
  // Both boxes stay visible on the page, so this shows that Alt+S goes by the registry and does
  // not search the widgets.
  AppShortcutRegistry::unregisterSearchField(page.search1);
  AppShortcutRegistry::unregisterSearchField(page.search2);
  page.key(Qt::Key_S, Qt::AltModifier);
  EXPECT_EQ(QApplication::focusWidget(), page.plain);
}

TEST(ShortcutLayerTest, AltKAsksForTheShortcutGuideUnlessEditing) {
  ShortcutPage page;
  QSignalSpy spy(page.layer, &AppKeyboardShortcuts::navigateRequested);
  page.key(Qt::Key_K, Qt::AltModifier);
  ASSERT_EQ(spy.size(), 1);
  EXPECT_EQ(spy.at(0).at(0).toString(), QStringLiteral("/shortcuts"));
  page.search1->setFocus();
  page.key(Qt::Key_K, Qt::AltModifier);
  // The count stays at 1: with the cursor in a text field the second Alt+K emits nothing.
  EXPECT_EQ(spy.size(), 1);
}

TEST(ShortcutLayerTest, MatchingKeysAreSwallowedEvenWhenNothingActs) {
  ShortcutPage page;
  int shortcutFired = 0;
  // A competing Qt shortcut on the same keys. It would fire if the layer let Alt+N through, so a
  // count of 0 shows the key was taken although the focused search box kept any button from being
  // pressed.
  auto* shortcut = new QShortcut(QKeySequence(Qt::ALT | Qt::Key_N), page.window.get());
  QObject::connect(shortcut, &QShortcut::activated, [&] { ++shortcutFired; });
  page.search1->setFocus();
  page.key(Qt::Key_N, Qt::AltModifier);
  EXPECT_EQ(shortcutFired, 0);
  EXPECT_EQ(page.totalPresses(), 0);
  // Esc with no modal: taken, does nothing.
  page.key(Qt::Key_Escape);
  EXPECT_EQ(page.search1->text(), QString());
}

// Opens two modals and closes them newest first, one for each Esc. The focus is in the second
// modal's text field, so the key must reach the layer even while someone is editing.
TEST(ShortcutLayerTest, EscClosesTheTopModalAlsoFromATextField) {
  ShortcutPage page;
  QLineEdit* field = nullptr;
  auto first = AppModal::show<bool>(page.plain, "الأولى", [](QWidget* parent) { return new QLineEdit(parent); });
  auto second = AppModal::show<bool>(page.plain, "الثانية", [&](QWidget* parent) {
    field = new QLineEdit(parent);
    return field;
  });
  field->setFocus();
  page.key(Qt::Key_Escape);
  ASSERT_TRUE(second.isFinished());
  EXPECT_FALSE(second.result().has_value());  // dismissed: no result
  EXPECT_FALSE(first.isFinished());
  page.key(Qt::Key_Escape);
  ASSERT_TRUE(first.isFinished());
  EXPECT_FALSE(first.result().has_value());
  page.key(Qt::Key_Escape);  // nothing left: nothing happens
  EXPECT_TRUE(ModalLayer::layersOf(page.window.get()).isEmpty());
}

TEST(ShortcutLayerTest, EscWithOnlyADialogThatIsNoModalDoesNothing) {
  ShortcutPage page;
  // Created directly and not through AppModal, so no modal is open for Esc to act on. The layer
  // must stay until closeWith is called.
  auto* dialog = new ModalLayer(page.plain);  // stands for a confirmation dialog
  page.key(Qt::Key_Escape);
  EXPECT_FALSE(dialog->isClosing());
  dialog->closeWith();
}

// Unlike a dialog standing alone, one lying over an open modal does react to Esc: the first press
// closes the dialog and leaves the modal pending, the second closes the modal.
TEST(ShortcutLayerTest, EscClosesTheDialogOverAModalFirst) {
  ShortcutPage page;
  auto modal = AppModal::show<bool>(page.plain, "نافذة", [](QWidget* parent) { return new QLineEdit(parent); });
  // QPointer turns null if the layer is deleted once it has closed.
  QPointer<ModalLayer> dialog = new ModalLayer(page.plain);
  // Starts as a valid string, so an invalid value afterwards proves that closed was emitted with
  // an empty answer and not that it never came.
  QVariant answer = QStringLiteral("unset");
  QObject::connect(dialog, &ModalLayer::closed, [&](const QVariant& v) { answer = v; });
  page.key(Qt::Key_Escape);
  EXPECT_FALSE(answer.isValid());  // closed without an answer
  EXPECT_FALSE(modal.isFinished());
  page.key(Qt::Key_Escape);
  EXPECT_TRUE(modal.isFinished());
}

// The registry ends up with the open modal below and the stale widget as the newest entry, which
// is then deleted. The first Esc is used up on the dead entry and must not fall through to the
// live modal; the second closes that modal.
TEST(ShortcutLayerTest, EscForgetsAModalThatIsGone) {
  ShortcutPage page;
  auto* stale = new QWidget;
  AppShortcutRegistry::registerModal(stale);
  auto modal = AppModal::show<bool>(page.plain, "نافذة", [](QWidget* parent) { return new QWidget(parent); });
  AppShortcutRegistry::registerModal(stale);  // re-appended: now the newest entry
  AppShortcutRegistry::unregisterModal(stale);
  AppShortcutRegistry::registerModal(stale);
  delete stale;              // destroyed without unregistering
  page.key(Qt::Key_Escape);  // drops the dead entry only
  EXPECT_FALSE(modal.isFinished());
  page.key(Qt::Key_Escape);
  EXPECT_TRUE(modal.isFinished());
}

TEST(ShortcutLayerTest, ButtonsLeaveTheRegistryWithTheirWidgets) {
  // Compared as a difference, so the test does not depend on the registry being empty at the
  // start.
  const auto before = AppShortcutRegistry::buttons().size();
  {
    ShortcutPage page;
    // Six AppButtons: topExport, add, addDanger, excel, pdf and print. The plain button is a
    // QPushButton and does not register.
    EXPECT_EQ(AppShortcutRegistry::buttons().size(), before + 6);
  }
  EXPECT_EQ(AppShortcutRegistry::buttons().size(), before);
}

TEST(ShortcutLayerTest, TopBarFlagFollowsThePlaceOfTheButton) {
  ShortcutPage page;
  AppButton* add = page.buttons["add"];
  EXPECT_TRUE(add->shortcutEntry().topBar);
  EXPECT_FALSE(page.buttons["topExport"]->shortcutEntry().topBar);  // secondary
  EXPECT_FALSE(page.buttons["excel"]->shortcutEntry().topBar);      // outside the top bar
  // Adding the button to the page's layout gives it a new parent outside the scope. The flag must
  // follow, so it cannot be settled once when the button is created.
  page.page->layout()->addWidget(add);                              // moved out of the bar
  EXPECT_FALSE(add->shortcutEntry().topBar);
}

}  // namespace
}  // namespace korvane
