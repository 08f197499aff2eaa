#pragma once

// The process-wide lists on which the keyboard shortcuts act. Buttons, search
// boxes, open modals and the save actions of modal forms register themselves
// here for their lifetime; the keyboard layer (AppKeyboardShortcuts) then
// presses, focuses or closes the first suitable one. The shortcuts know
// nothing of the pages.
//
// Registration, for the components of the kit:
//   AppButton       registerButton(&m_entry) / unregisterButton(&m_entry)
//   SearchBox       registerSearchField(lineEdit) / unregisterSearchField(lineEdit)
//   modal content   registerModal(content) / unregisterModal(content)
//   ModalActions    registerModalSave(this, save) / unregisterModalSave(this)
//
// Only widgets that a person could reach are acted on: visible, enabled, in
// the window where the key was pressed and not covered by an open modal layer
// (a page behind a form, or behind another route, is never pressed).

#include <QList>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>

namespace korvane {

// One registered button. Its owner keeps it current: the label, whether it
// is a top-bar action (inside a page top bar and not secondary), whether it
// can be pressed now (not loading) and what a press does.
struct ShortcutButton {
  QString label;
  bool topBar = false;
  std::function<bool()> enabledTest;
  std::function<void()> pressAction;
  // The button on screen; the shortcuts skip it while it is hidden, disabled
  // or covered. No widget: only the enabled test decides.
  QPointer<QWidget> widget;

  bool isEnabled() const { return !enabledTest || enabledTest(); }
};

class AppShortcutRegistry {
 public:
  AppShortcutRegistry() = delete;

  // Registration. Adding an element that is already there does nothing.
  static void registerButton(ShortcutButton* button);
  static void unregisterButton(ShortcutButton* button);
  static void registerSearchField(QWidget* focusTarget);
  static void unregisterSearchField(QWidget* focusTarget);
  static void registerModal(QWidget* modalContent);
  static void unregisterModal(QWidget* modalContent);
  static void registerModalSave(const QObject* owner, std::function<void()> save);
  static void unregisterModalSave(const QObject* owner);

  // True when the widget with the keyboard focus lies inside a text-editing
  // field (read-only ones included) or a drop-down selector.
  static bool isEditingText();

  // The label parts by which Alt+P and Alt+E find their buttons.
  static const QStringList& pdfExportLabels();
  static const QStringList& excelExportLabels();

  // The shortcut actions. `window`, when given, limits them to the widgets
  // of that top-level window (the one the key was pressed in).
  static void closeTopModal();
  // Presses the first top-bar action that is no export button: a primary
  // "تصدير PDF" or "Excel" in a top bar belongs to Alt+P and Alt+E only.
  static void pressPrimaryTopBarAction(const QWidget* window = nullptr);
  static void focusSearchField(const QWidget* window = nullptr);
  static void pressFirstButtonContaining(const QStringList& texts, const QWidget* window = nullptr);
  // Presses the save of the most recently opened modal form; false when no
  // modal or no save is registered.
  static bool pressTopModalSave();

  // Whether a person could act on `widget` now: visible, enabled, in
  // `window` (when given) and not covered by an open modal layer.
  static bool isReachable(const QWidget* widget, const QWidget* window = nullptr);

  // Read-only views, oldest first (tests, the shortcut guide).
  static QList<ShortcutButton*> buttons();
  static QList<QWidget*> searchFields();
  static QList<QWidget*> modals();
  static int modalSaveCount();
};

}  // namespace korvane
