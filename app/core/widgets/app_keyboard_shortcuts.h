#pragma once

// The keyboard layer placed around all routed content of the window. It maps
// Esc and Alt+N/S/P/E/K to the actions of AppShortcutRegistry. A key that
// matches a shortcut is taken here, before the focused widget and the
// toolkit's own shortcuts see it, whether or not its action did anything.

#include <QKeyEvent>
#include <QWidget>

namespace korvane {

enum class ShortcutIntent {
  none,
  closeTopModal,  // Esc
  primaryAction,  // Alt+N
  focusSearch,    // Alt+S
  exportPdf,      // Alt+P
  exportExcel,    // Alt+E
  goShortcuts,    // Alt+K
};

// The Latin letter of the key at a physical position, from the platform's
// scan code when it gives one (so that Alt+N works under an Arabic layout),
// else from the key code. 0 when the key is no letter.
char physicalLetter(int key, quint32 nativeScanCode);

// The shortcut a key press stands for. Modifiers match exactly: Control,
// Shift and Meta never; Alt for the letters and never for Esc; Num Lock
// (the keypad flag) is ignored.
ShortcutIntent shortcutIntentOf(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode = 0);
ShortcutIntent shortcutIntentOf(const QKeyEvent& event);

// Enter or numeric-keypad Enter with no modifier (Num Lock ignored).
bool isSubmitKey(const QKeyEvent& event);

class AppKeyboardShortcuts : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kShortcutsPath = "/shortcuts";

  explicit AppKeyboardShortcuts(QWidget* child = nullptr, QWidget* parent = nullptr);
  ~AppKeyboardShortcuts() override;

  // The routed content; the layer fills itself with it.
  void setChild(QWidget* child);
  QWidget* child() const { return m_child; }

  // Runs the action of an intent as if its key had been pressed in this
  // layer's window.
  void trigger(ShortcutIntent intent);

 signals:
  // Alt+K: go to the shortcut guide (the root component hands it to the router).
  void navigateRequested(const QString& path);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  QWidget* m_child = nullptr;
};

}  // namespace korvane
