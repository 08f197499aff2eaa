// Which key presses are shortcuts: exact modifiers, physical letters.

#include <gtest/gtest.h>

#include "core/widgets/app_keyboard_shortcuts.h"

namespace korvane {
namespace {

// Checks which intent shortcutIntentOf gives for a key code, its modifiers and a scan code, and
// which key events isSubmitKey accepts. The first check is parameterized: each table row becomes a
// test of its own. Rows with scan code 0 are decided by the key code, while rows with a real scan
// code are decided by the physical position. No widget takes part, so only the mapping itself is
// under test.
struct KeyCase {
  const char* name;
  int key;
  Qt::KeyboardModifiers modifiers;
  quint32 scanCode;
  ShortcutIntent expected;
};

class ShortcutKeyTest : public ::testing::TestWithParam<KeyCase> {};

TEST_P(ShortcutKeyTest, MapsKeyToIntent) {
  const KeyCase& c = GetParam();
  EXPECT_EQ(shortcutIntentOf(c.key, c.modifiers, c.scanCode), c.expected) << c.name;
}

#if defined(Q_OS_LINUX)
// Linux and Windows number the same physical keys differently. Other platforms define none of
// these constants, so rows that use them must stay inside the matching #if in the table.
constexpr quint32 kScanN = 57;  // the N position under any layout
constexpr quint32 kScanS = 39;
constexpr quint32 kScanQ = 24;
#elif defined(Q_OS_WIN)
constexpr quint32 kScanN = 0x31;
constexpr quint32 kScanS = 0x1F;
constexpr quint32 kScanQ = 0x10;
#endif

// Modifiers must match exactly, except that KeypadModifier is ignored. In the last row the key
// code Key_N alone would give primaryAction, but the scan code of the Q position overrules it and
// gives none.
const KeyCase kKeyCases[] = {
    {"Esc", Qt::Key_Escape, Qt::NoModifier, 0, ShortcutIntent::closeTopModal},
    {"Esc with Num Lock", Qt::Key_Escape, Qt::KeypadModifier, 0, ShortcutIntent::closeTopModal},
    {"Alt+Esc", Qt::Key_Escape, Qt::AltModifier, 0, ShortcutIntent::none},
    {"Shift+Esc", Qt::Key_Escape, Qt::ShiftModifier, 0, ShortcutIntent::none},
    {"Alt+N", Qt::Key_N, Qt::AltModifier, 0, ShortcutIntent::primaryAction},
    {"Alt+S", Qt::Key_S, Qt::AltModifier, 0, ShortcutIntent::focusSearch},
    {"Alt+P", Qt::Key_P, Qt::AltModifier, 0, ShortcutIntent::exportPdf},
    {"Alt+E", Qt::Key_E, Qt::AltModifier, 0, ShortcutIntent::exportExcel},
    {"Alt+K", Qt::Key_K, Qt::AltModifier, 0, ShortcutIntent::goShortcuts},
    {"Alt+N with Num Lock", Qt::Key_N, Qt::AltModifier | Qt::KeypadModifier, 0, ShortcutIntent::primaryAction},
    {"N alone", Qt::Key_N, Qt::NoModifier, 0, ShortcutIntent::none},
    {"Ctrl+Alt+N", Qt::Key_N, Qt::AltModifier | Qt::ControlModifier, 0, ShortcutIntent::none},
    {"Alt+Shift+N", Qt::Key_N, Qt::AltModifier | Qt::ShiftModifier, 0, ShortcutIntent::none},
    {"Meta+Alt+N", Qt::Key_N, Qt::AltModifier | Qt::MetaModifier, 0, ShortcutIntent::none},
    {"Alt+Q", Qt::Key_Q, Qt::AltModifier, 0, ShortcutIntent::none},
#if defined(Q_OS_LINUX) || defined(Q_OS_WIN)
    // Under an Arabic layout the N position types "ى" and S "س": the
    // physical position decides.
    {"Alt+ى at N", 0x0649, Qt::AltModifier, kScanN, ShortcutIntent::primaryAction},
    {"Alt+س at S", 0x0633, Qt::AltModifier, kScanS, ShortcutIntent::focusSearch},
    {"Alt+N typed at Q (another layout)", Qt::Key_N, Qt::AltModifier, kScanQ, ShortcutIntent::none},
#endif
};

// The generated test names end in the row index, so the name streamed in the expectation tells
// which case failed.
INSTANTIATE_TEST_SUITE_P(Keys, ShortcutKeyTest, ::testing::ValuesIn(kKeyCases));

// Keypad Enter arrives with KeypadModifier set, so that flag must not count as a modifier here,
// yet KeypadModifier with Alt must still be refused.
TEST(SubmitKeyTest, EnterAndKeypadEnterWithoutModifiers) {
  struct {
    int key;
    Qt::KeyboardModifiers mods;
    bool submits;
  } cases[] = {
      {Qt::Key_Return, Qt::NoModifier, true},
      {Qt::Key_Enter, Qt::KeypadModifier, true},
      {Qt::Key_Return, Qt::ControlModifier, false},
      {Qt::Key_Return, Qt::ShiftModifier, false},
      {Qt::Key_Enter, Qt::KeypadModifier | Qt::AltModifier, false},
      {Qt::Key_Space, Qt::NoModifier, false},
  };
  for (const auto& c : cases) {
    QKeyEvent e(QEvent::KeyPress, c.key, c.mods);
    EXPECT_EQ(isSubmitKey(e), c.submits) << c.key << " " << c.mods.toInt();
  }
}

}  // namespace
}  // namespace korvane
