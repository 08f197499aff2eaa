/*
 * Holds the registered buttons, search fields, modals and modal saves in one shared set of lists
 * and picks the entry a shortcut should act on. Buttons and search fields are tried oldest first
 * and the first match ends the search, while modals and saves are taken from the newest end.
 * Button entries are raw pointers, so an owner must unregister its entry before that entry dies;
 * widgets sit in QPointers, which turn null by themselves. Actions that run foreign code work on a
 * copy, because that code may register or unregister entries.
 */
#include "core/widgets/app_shortcut_registry.h"

#include <QAbstractSpinBox>
#include <QApplication>
#include <QComboBox>
#include <QLineEdit>
#include <QPlainTextEdit>
#include <QTextEdit>

#include <utility>

#include "core/widgets/modal_layer.h"

namespace korvane {

namespace {

struct RegisteredModalSave {
  const QObject* owner;
  std::function<void()> save;
};

// Created on first use and kept for the whole run.
struct Lists {
  QList<ShortcutButton*> buttons;
  QList<QPointer<QWidget>> searchFields;
  QList<QPointer<QWidget>> modals;
  QList<RegisteredModalSave> modalSaves;
};

// The object is never deleted, so widgets destroyed late, during static destruction at exit, can
// still unregister.
Lists& lists() {
  static Lists* instance = new Lists;
  return *instance;
}

bool isTextOrDropDown(const QWidget* w) {
  return qobject_cast<const QLineEdit*>(w) || qobject_cast<const QTextEdit*>(w) ||
         qobject_cast<const QPlainTextEdit*>(w) || qobject_cast<const QAbstractSpinBox*>(w) ||
         qobject_cast<const QComboBox*>(w);
}

// Matches parts of a label and respects case: "Excel" finds "Export Excel" but not "excel". An
// empty list of texts matches nothing.
bool labelContainsAny(const QString& label, const QStringList& texts) {
  for (const QString& text : texts) {
    if (label.contains(text, Qt::CaseSensitive)) return true;
  }
  return false;
}

bool isExportButton(const ShortcutButton* button) {
  return labelContainsAny(button->label, AppShortcutRegistry::pdfExportLabels()) ||
         labelContainsAny(button->label, AppShortcutRegistry::excelExportLabels());
}

// The enabled test runs first and can veto on its own. An entry without a widget skips the window
// check too, so it can be pressed from whichever window the key came from.
bool canPress(const ShortcutButton* button, const QWidget* window) {
  if (!button->isEnabled()) return false;
  if (button->widget.isNull()) return true;
  return AppShortcutRegistry::isReachable(button->widget, window);
}

}  // namespace

const QStringList& AppShortcutRegistry::pdfExportLabels() {
  static const QStringList kLabels{QStringLiteral("تصدير PDF"), QStringLiteral("طباعة")};
  return kLabels;
}

const QStringList& AppShortcutRegistry::excelExportLabels() {
  static const QStringList kLabels{QStringLiteral("Excel")};
  return kLabels;
}

void AppShortcutRegistry::registerButton(ShortcutButton* button) {
  if (button != nullptr && !lists().buttons.contains(button)) lists().buttons.append(button);
}

void AppShortcutRegistry::unregisterButton(ShortcutButton* button) { lists().buttons.removeAll(button); }

void AppShortcutRegistry::registerSearchField(QWidget* focusTarget) {
  if (focusTarget != nullptr && !lists().searchFields.contains(focusTarget)) lists().searchFields.append(focusTarget);
}

void AppShortcutRegistry::unregisterSearchField(QWidget* focusTarget) {
  lists().searchFields.removeAll(focusTarget);
  // A QPointer whose widget has died compares equal to null, so this also sweeps out entries left
  // by other fields.
  lists().searchFields.removeAll(nullptr);
}

void AppShortcutRegistry::registerModal(QWidget* modalContent) {
  if (modalContent != nullptr && !lists().modals.contains(modalContent)) lists().modals.append(modalContent);
}

void AppShortcutRegistry::unregisterModal(QWidget* modalContent) { lists().modals.removeAll(modalContent); }

void AppShortcutRegistry::registerModalSave(const QObject* owner, std::function<void()> save) {
  lists().modalSaves.append({owner, std::move(save)});
}

// Removes every entry of this owner, however many saves it registered.
void AppShortcutRegistry::unregisterModalSave(const QObject* owner) {
  lists().modalSaves.removeIf([owner](const RegisteredModalSave& entry) { return entry.owner == owner; });
}

bool AppShortcutRegistry::isEditingText() {
  // The focus often rests on an inner child, such as the viewport of a text edit, so the walk
  // climbs through the parents until a match.
  for (const QWidget* w = QApplication::focusWidget(); w != nullptr; w = w->parentWidget()) {
    if (isTextOrDropDown(w)) return true;
    // A popup is a window too, but the walk goes on through it: the open list of a combo box is a
    // popup whose parent chain leads back to the combo box. Any other window ends the search, so a
    // dialog does not count as editing because of the widget that owns it.
    if (w->isWindow() && !(w->windowType() == Qt::Popup)) break;
  }
  return false;
}

bool AppShortcutRegistry::isReachable(const QWidget* widget, const QWidget* window) {
  if (widget == nullptr) return false;
  if (window != nullptr && widget->window() != window) return false;
  return widget->isVisible() && widget->isEnabled() && !ModalLayer::isCovered(widget);
}

void AppShortcutRegistry::closeTopModal() {
  auto& modals = lists().modals;
  if (modals.isEmpty()) return;
  // The entry stays in the list while its layer is being popped; it leaves through
  // unregisterModal, or through the branch below once no layer encloses it.
  QPointer<QWidget> top = modals.last();
  ModalLayer* layer = top ? ModalLayer::enclosing(top) : nullptr;
  if (layer == nullptr) {
    // Gone already: forget it; the next Esc goes on with the one before.
    modals.removeLast();
    return;
  }
  // Pop the top-most layer of that window: a confirmation dialog or a date
  // picker opened over the modal goes first.
  if (ModalLayer* topLayer = ModalLayer::topOf(layer)) topLayer->maybePop();
}

void AppShortcutRegistry::pressPrimaryTopBarAction(const QWidget* window) {
  const auto buttons = lists().buttons;  // a press may add or remove buttons
  for (ShortcutButton* button : buttons) {
    // Export buttons are passed over, not treated as the end of the search: with "Excel"
    // registered before "Add", both in the top bar, "Add" is pressed.
    if (button->topBar && !isExportButton(button) && canPress(button, window)) {
      if (button->pressAction) button->pressAction();
      // Returning right after the press matters: the action may have destroyed other buttons, and
      // the copied list would still hold their raw pointers. A match without an action also ends
      // the search.
      return;
    }
  }
}

void AppShortcutRegistry::focusSearchField(const QWidget* window) {
  // Setting the focus runs event handlers that may change the list, hence the copy.
  const auto fields = lists().searchFields;
  for (const auto& field : fields) {
    if (field && field->focusPolicy() != Qt::NoFocus && isReachable(field, window)) {
      field->setFocus(Qt::ShortcutFocusReason);
      return;
    }
  }
}

void AppShortcutRegistry::pressFirstButtonContaining(const QStringList& texts, const QWidget* window) {
  const auto buttons = lists().buttons;
  for (ShortcutButton* button : buttons) {
    if (canPress(button, window) && labelContainsAny(button->label, texts)) {
      if (button->pressAction) button->pressAction();
      return;
    }
  }
}

bool AppShortcutRegistry::pressTopModalSave() {
  if (lists().modals.isEmpty() || lists().modalSaves.isEmpty()) return false;
  // The newest save whose modal is still open: a form that has just closed
  // stays registered until it is deleted, but is never pressed again.
  const auto& saves = lists().modalSaves;
  for (auto it = saves.crbegin(); it != saves.crend(); ++it) {
    // The cast reads the object, so an owner has to unregister before it is destroyed. An owner
    // that is not a widget gives null here and counts as still open.
    const auto* owner = qobject_cast<const QWidget*>(it->owner);
    if (owner != nullptr && ModalLayer::isInClosingLayer(owner)) continue;
    const auto save = it->save;  // copy: the save may close the modal
    if (save) save();
    // An empty save still counts as handled, so the search does not fall through to the form
    // underneath.
    return true;
  }
  return false;
}

QList<ShortcutButton*> AppShortcutRegistry::buttons() { return lists().buttons; }

QList<QWidget*> AppShortcutRegistry::searchFields() {
  QList<QWidget*> result;
  for (const auto& f : lists().searchFields)
    if (f) result.append(f.data());
  return result;
}

QList<QWidget*> AppShortcutRegistry::modals() {
  QList<QWidget*> result;
  for (const auto& m : lists().modals)
    if (m) result.append(m.data());
  return result;
}

int AppShortcutRegistry::modalSaveCount() { return static_cast<int>(lists().modalSaves.size()); }

}  // namespace korvane
