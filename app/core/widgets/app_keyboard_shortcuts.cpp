#include "core/widgets/app_keyboard_shortcuts.h"

#include <QApplication>
#include <QVBoxLayout>

#include "core/widgets/app_shortcut_registry.h"
#include "core/widgets/modal_layer.h"

namespace korvane {

namespace {

struct ScanLetter {
  quint32 scanCode;
  char letter;
};

// Scan codes of the letter positions the shortcuts use, on a US keyboard.
#if defined(Q_OS_WIN)
// PC set 1 scan codes, as Windows reports them.
constexpr ScanLetter kScanLetters[] = {{0x12, 'E'}, {0x25, 'K'}, {0x31, 'N'}, {0x19, 'P'}, {0x1F, 'S'}};
#elif defined(Q_OS_LINUX)
// X11/Wayland key codes: the evdev code plus 8.
constexpr ScanLetter kScanLetters[] = {{26, 'E'}, {45, 'K'}, {57, 'N'}, {33, 'P'}, {39, 'S'}};
#else
constexpr ScanLetter kScanLetters[] = {{0, 0}};
#endif

constexpr Qt::KeyboardModifiers kIgnored = Qt::KeypadModifier | Qt::GroupSwitchModifier;

}  // namespace

char physicalLetter(int key, quint32 nativeScanCode) {
  if (nativeScanCode != 0) {
    for (const ScanLetter& entry : kScanLetters) {
      if (entry.scanCode != 0 && entry.scanCode == nativeScanCode) return entry.letter;
    }
    // A known platform that gave a scan code of another position: that key
    // is no shortcut letter, whatever character the layout puts there.
#if defined(Q_OS_WIN) || defined(Q_OS_LINUX)
    return 0;
#endif
  }
  if (key >= Qt::Key_A && key <= Qt::Key_Z) return static_cast<char>('A' + (key - Qt::Key_A));
  return 0;
}

ShortcutIntent shortcutIntentOf(int key, Qt::KeyboardModifiers modifiers, quint32 nativeScanCode) {
  const Qt::KeyboardModifiers mods = modifiers & ~kIgnored;
  if (key == Qt::Key_Escape) return mods == Qt::NoModifier ? ShortcutIntent::closeTopModal : ShortcutIntent::none;
  if (mods != Qt::AltModifier) return ShortcutIntent::none;
  switch (physicalLetter(key, nativeScanCode)) {
    case 'N':
      return ShortcutIntent::primaryAction;
    case 'S':
      return ShortcutIntent::focusSearch;
    case 'P':
      return ShortcutIntent::exportPdf;
    case 'E':
      return ShortcutIntent::exportExcel;
    case 'K':
      return ShortcutIntent::goShortcuts;
    default:
      return ShortcutIntent::none;
  }
}

ShortcutIntent shortcutIntentOf(const QKeyEvent& event) {
  return shortcutIntentOf(event.key(), event.modifiers(), event.nativeScanCode());
}

bool isSubmitKey(const QKeyEvent& event) {
  return (event.key() == Qt::Key_Return || event.key() == Qt::Key_Enter) &&
         (event.modifiers() & ~kIgnored) == Qt::NoModifier;
}

AppKeyboardShortcuts::AppKeyboardShortcuts(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("appKeyboardShortcuts"));
  // Modals, dialogs and toasts open inside this layer, above the content.
  setProperty(ModalLayer::kOverlayHostProperty, true);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setChild(child);
  qApp->installEventFilter(this);
}

AppKeyboardShortcuts::~AppKeyboardShortcuts() { qApp->removeEventFilter(this); }

void AppKeyboardShortcuts::setChild(QWidget* child) {
  if (child == m_child) return;
  if (m_child != nullptr) {
    layout()->removeWidget(m_child);
    m_child->deleteLater();
  }
  m_child = child;
  if (child != nullptr) layout()->addWidget(child);
}

void AppKeyboardShortcuts::trigger(ShortcutIntent intent) {
  const QWidget* scope = window();
  switch (intent) {
    case ShortcutIntent::none:
      return;
    case ShortcutIntent::closeTopModal:
      // Esc also works while a text field has the focus.
      AppShortcutRegistry::closeTopModal();
      return;
    default:
      break;
  }
  if (AppShortcutRegistry::isEditingText()) return;
  switch (intent) {
    case ShortcutIntent::primaryAction:
      AppShortcutRegistry::pressPrimaryTopBarAction(scope);
      break;
    case ShortcutIntent::focusSearch:
      AppShortcutRegistry::focusSearchField(scope);
      break;
    case ShortcutIntent::exportPdf:
      AppShortcutRegistry::pressFirstButtonContaining(AppShortcutRegistry::pdfExportLabels(), scope);
      break;
    case ShortcutIntent::exportExcel:
      AppShortcutRegistry::pressFirstButtonContaining(AppShortcutRegistry::excelExportLabels(), scope);
      break;
    case ShortcutIntent::goShortcuts:
      emit navigateRequested(QString::fromLatin1(kShortcutsPath));
      break;
    default:
      break;
  }
}

bool AppKeyboardShortcuts::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (type != QEvent::KeyPress && type != QEvent::ShortcutOverride) return false;
  auto* target = qobject_cast<QWidget*>(watched);
  // Only keys pressed in this layer's window; popups (an open drop-down
  // list) are windows of their own and keep their keys.
  if (target == nullptr || target->window() != window()) return false;
  auto* key = static_cast<QKeyEvent*>(event);
  const ShortcutIntent intent = shortcutIntentOf(*key);
  if (intent == ShortcutIntent::none) return false;
  if (type == QEvent::ShortcutOverride) {
    // Claim the key so that it arrives as a key press instead of firing a
    // toolkit shortcut.
    key->accept();
    return true;
  }
  key->accept();
  trigger(intent);
  return true;
}

}  // namespace korvane
