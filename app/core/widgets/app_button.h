#pragma once

// The button of the whole application (top bars, modal action rows, the
// confirmation dialog, detail pages), and the marker that tells a button it
// stands in a page top bar. Every AppButton keeps an entry in
// AppShortcutRegistry for its lifetime, so Alt+N, Alt+P and Alt+E can press
// it by its place and label.

#include <QAbstractButton>
#include <QPointer>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/widgets/app_shortcut_registry.h"

class QVariantAnimation;

namespace korvane {

enum class AppButtonVariant { primary, secondary, danger };
enum class AppButtonSize { normal, small };

// A page top bar (title area and actions) stands inside one of these; an
// AppButton inside it counts as a top-bar action for Alt+N unless it is
// secondary. It lays its single child out to fill it.
class TopBarActionsScope : public QWidget {
  Q_OBJECT

 public:
  explicit TopBarActionsScope(QWidget* child = nullptr, QWidget* parent = nullptr);
  void setChild(QWidget* child);

  // True when `widget` lies inside a TopBarActionsScope.
  static bool isInside(const QWidget* widget);
};

class AppButton : public QAbstractButton {
  Q_OBJECT

 public:
  using Action = std::function<void()>;

  // An empty `onPressed` draws and keeps the button disabled.
  explicit AppButton(const QString& label = {}, Action onPressed = {},
                     AppButtonVariant variant = AppButtonVariant::primary, AppButtonSize size = AppButtonSize::normal,
                     QWidget* parent = nullptr);
  ~AppButton() override;

  QString label() const { return text(); }
  void setLabel(const QString& label);
  void setOnPressed(Action onPressed);
  bool hasPressAction() const { return static_cast<bool>(m_onPressed); }

  AppButtonVariant variant() const { return m_variant; }
  void setVariant(AppButtonVariant variant);
  AppButtonSize buttonSize() const { return m_size; }
  void setButtonSize(AppButtonSize size);

  // A glyph of the Material icon font, drawn at 16 px before the label.
  void setIconGlyph(const QString& glyph);
  QString iconGlyph() const { return m_iconGlyph; }

  // While loading the button shows only a spinner and cannot be pressed.
  void setLoading(bool loading);
  bool isLoading() const { return m_loading; }

  // Stretches the button over the whole width it is given.
  void setFullWidth(bool fullWidth);
  bool isFullWidth() const { return m_fullWidth; }

  // Whether the button can be pressed now (has an action, is not loading).
  bool isPressable() const { return m_onPressed && !m_loading; }

  const ShortcutButton& shortcutEntry() const { return m_entry; }

  // Takes the focus and shows its mark, as focus moved by the keyboard does:
  // the first focus of a dialog, which the keyboard then moves on from.
  void setFocusWithMark();
  // Whether the focus ring is drawn: the button has the focus, and it came
  // from the keyboard (Tab, a shortcut) or from setFocusWithMark.
  bool showsFocusMark() const;

  // Makes the button a top-bar action for Alt+N wherever it stands and
  // whatever its variant: the add button of a tab's own tool row, which
  // belongs to the tab's body rather than to the page's top bar.
  void setAddShortcut(bool answers);

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  bool event(QEvent* event) override;
  // Enter and Return press the button, as Space does.
  void keyPressEvent(QKeyEvent* event) override;
  void focusInEvent(QFocusEvent* event) override;
  void focusOutEvent(QFocusEvent* event) override;
  void changeEvent(QEvent* event) override;

 private:
  void refreshState();
  void refreshTopBarFlag();
  QFont labelFont() const;

  Action m_onPressed;
  AppButtonVariant m_variant;
  AppButtonSize m_size;
  QString m_iconGlyph;
  bool m_loading = false;
  bool m_fullWidth = false;
  bool m_hovered = false;
  bool m_insideTopBar = false;
  bool m_addShortcut = false;
  bool m_markedFocus = false;  // the focus came from the keyboard or setFocusWithMark
  ShortcutButton m_entry;
  QVariantAnimation* m_spinner = nullptr;
};

}  // namespace korvane
