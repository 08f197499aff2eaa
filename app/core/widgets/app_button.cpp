/*
 * Draws and runs a push button with three colour variants, an optional icon, a loading spinner and
 * a focus ring for keyboard focus. Clicks, Enter and registry shortcuts all end in the same stored
 * action, guarded by isPressable. Setters change the state and then refresh what depends on it:
 * the enabled flag, the size hint or the registry entry. The entry is registered by address in the
 * constructor and withdrawn in the destructor. Whether it counts as a top-bar action depends on
 * the parents, so that is worked out again when the button is reparented or shown.
 */
#include "core/widgets/app_button.h"

#include <QEvent>
#include <QFontMetricsF>
#include <QKeyEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

namespace {

constexpr qreal kRadius = 7;
constexpr int kPaddingX = 16;
constexpr int kIconSize = 16;
constexpr int kIconGap = 6;
constexpr int kSpinnerSize = 16;
constexpr qreal kSpinnerStroke = 2;
// The focus ring at the button's edge, then a gap of what lies behind, then
// the button: seen on every variant, the filled ones too.
constexpr qreal kFocusRing = 2;
constexpr qreal kFocusGap = 1.5;

}  // namespace

TopBarActionsScope::TopBarActionsScope(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("topBarActionsScope"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  setChild(child);
}

void TopBarActionsScope::setChild(QWidget* child) {
  // Adding to the layout makes the scope the child's parent, which is what isInside later finds. A
  // null child leaves the scope empty.
  if (child != nullptr) layout()->addWidget(child);
}

bool TopBarActionsScope::isInside(const QWidget* widget) {
  // The walk starts at the parent, so a scope doesn't count as inside itself; a null widget gives
  // false.
  for (const QWidget* w = widget ? widget->parentWidget() : nullptr; w != nullptr; w = w->parentWidget()) {
    if (qobject_cast<const TopBarActionsScope*>(w) != nullptr) return true;
  }
  return false;
}

AppButton::AppButton(const QString& label, Action onPressed, AppButtonVariant variant, AppButtonSize size,
                     QWidget* parent)
    : QAbstractButton(parent), m_onPressed(std::move(onPressed)), m_variant(variant), m_size(size) {
  setText(label);
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setAttribute(Qt::WA_Hover);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);

  m_entry.label = label;
  m_entry.widget = this;
  // The lambdas capture this and read the state when called, so later changes of action or loading
  // need no new registration.
  m_entry.enabledTest = [this] { return isPressable(); };
  m_entry.pressAction = [this] {
    if (!isPressable()) return;
    const Action action = m_onPressed;  // the action may delete this button
    action();
  };
  // The registry is given the address of a member, so the entry has to stay registered no longer
  // than the button lives.
  AppShortcutRegistry::registerButton(&m_entry);

  connect(this, &QAbstractButton::clicked, this, [this] {
    if (!isPressable()) return;
    // A local copy, because the action may replace m_onPressed or delete the button while it runs;
    // no member is touched after the call.
    const Action action = m_onPressed;
    action();
  });
  refreshState();
  refreshTopBarFlag();
}

AppButton::~AppButton() { AppShortcutRegistry::unregisterButton(&m_entry); }

void AppButton::setLabel(const QString& label) {
  setText(label);
  // The shortcut entry holds its own copy of the label, which must follow the drawn one for
  // shortcuts that go by label.
  m_entry.label = label;
  updateGeometry();
  update();
}

void AppButton::setOnPressed(Action onPressed) {
  m_onPressed = std::move(onPressed);
  refreshState();
}

void AppButton::setVariant(AppButtonVariant variant) {
  m_variant = variant;
  refreshTopBarFlag();
  update();
}

void AppButton::setButtonSize(AppButtonSize size) {
  m_size = size;
  updateGeometry();
  update();
}

void AppButton::setIconGlyph(const QString& glyph) {
  m_iconGlyph = glyph;
  updateGeometry();
  update();
}

void AppButton::setLoading(bool loading) {
  // A repeated call must not start the spinner over.
  if (m_loading == loading) return;
  m_loading = loading;
  if (loading) {
    // The animation is made at the first loading and reused afterwards; a button that never loads
    // has none.
    if (m_spinner == nullptr) {
      m_spinner = new QVariantAnimation(this);
      m_spinner->setStartValue(0.0);
      m_spinner->setEndValue(360.0);
      m_spinner->setDuration(1000);
      // A loop count of -1 turns until stop() is called.
      m_spinner->setLoopCount(-1);
      connect(m_spinner, &QVariantAnimation::valueChanged, this, [this] { update(); });
    }
    m_spinner->start();
  } else if (m_spinner != nullptr) {
    m_spinner->stop();
  }
  refreshState();
  // The size hint differs while loading, because the spinner takes the place of label and icon.
  updateGeometry();
}

void AppButton::setFullWidth(bool fullWidth) {
  m_fullWidth = fullWidth;
  setSizePolicy(fullWidth ? QSizePolicy::Expanding : QSizePolicy::Fixed, QSizePolicy::Fixed);
  updateGeometry();
}

void AppButton::refreshState() {
  // No action or loading: disabled and drawn so.
  setEnabled(isPressable());
  update();
}

void AppButton::refreshTopBarFlag() {
  m_insideTopBar = TopBarActionsScope::isInside(this);
  // A primary or danger button inside a scope counts and a secondary one doesn't, unless
  // m_addShortcut is set, which overrides both place and variant.
  m_entry.topBar = m_addShortcut || (m_insideTopBar && m_variant != AppButtonVariant::secondary);
}

void AppButton::setAddShortcut(bool answers) {
  m_addShortcut = answers;
  refreshTopBarFlag();
}

QFont AppButton::labelFont() const {
  return appFont(m_size == AppButtonSize::small ? 12.5 : 14, AppFontWeight::semibold);
}

// A normal button with a 60.4 px label and an icon needs 60.4 + 16 + 6 = 82.4, rounded up to 83,
// plus 32 of padding: 115 px. While loading it asks for 16 + 32 = 48 px.
QSize AppButton::sizeHint() const {
  const int height = m_size == AppButtonSize::small ? 32 : 38;
  qreal content = kSpinnerSize;
  if (!m_loading) {
    content = QFontMetricsF(labelFont()).horizontalAdvance(text());
    if (!m_iconGlyph.isEmpty()) content += kIconSize + kIconGap;
  }
  return QSize(qCeil(content) + 2 * kPaddingX, height);
}

// A minimum width of zero lets a tight layout squeeze the button below its label's width; the
// height is kept.
QSize AppButton::minimumSizeHint() const { return QSize(0, sizeHint().height()); }

bool AppButton::event(QEvent* event) {
  switch (event->type()) {
    case QEvent::ParentChange:
    // ParentChange reaches only the widget that is moved itself. When an ancestor is put into a
    // scope later, Show is what brings the flag up to date.
    case QEvent::Show:
      refreshTopBarFlag();
      break;
    case QEvent::HoverEnter:
      m_hovered = true;
      update();
      break;
    case QEvent::HoverLeave:
      m_hovered = false;
      update();
      break;
    default:
      break;
  }
  return QAbstractButton::event(event);
}

void AppButton::setFocusWithMark() {
  // Set before setFocus, because focusInEvent leaves the mark untouched for OtherFocusReason. If
  // the focus isn't granted, showsFocusMark still answers false.
  m_markedFocus = true;
  setFocus(Qt::OtherFocusReason);
  update();
}

bool AppButton::showsFocusMark() const { return m_markedFocus && hasFocus(); }

void AppButton::keyPressEvent(QKeyEvent* event) {
  const bool enter = event->key() == Qt::Key_Return || event->key() == Qt::Key_Enter;
  // Auto-repeat is left out so that a held key presses once. The keypad's Enter carries
  // KeypadModifier, which is masked off; with Ctrl, Shift or Alt the key goes to the base class.
  if (enter && !event->isAutoRepeat() && (event->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
    if (isPressable()) click();
    // Accepting keeps the key from travelling on to the parent widgets. The action may have
    // deleted the button by now, so only the event is used here.
    event->accept();
    return;
  }
  QAbstractButton::keyPressEvent(event);
}

void AppButton::focusInEvent(QFocusEvent* event) {
  switch (event->reason()) {
    case Qt::TabFocusReason:
    case Qt::BacktabFocusReason:
    case Qt::ShortcutFocusReason:
      m_markedFocus = true;
      break;
    case Qt::ActiveWindowFocusReason:
    case Qt::PopupFocusReason:
    case Qt::OtherFocusReason:
      // Back from another window or a popup, the mark stays as it was; a
      // focus given in code is marked only through setFocusWithMark.
      break;
    default:
      // Other reasons, a mouse click among them, take the ring away.
      m_markedFocus = false;
      break;
  }
  QAbstractButton::focusInEvent(event);
}

void AppButton::focusOutEvent(QFocusEvent* event) {
  // The window going to the background keeps the mark for its return.
  if (event->reason() != Qt::ActiveWindowFocusReason && event->reason() != Qt::PopupFocusReason) {
    m_markedFocus = false;
  }
  QAbstractButton::focusOutEvent(event);
}

void AppButton::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange) update();
  QAbstractButton::changeEvent(event);
}

void AppButton::paintEvent(QPaintEvent*) {
  using namespace AppColors;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  // The label reads in the button's direction: in a right-to-left layout
  // the "+" of "+ مشروع جديد" stands first, on the right.
  painter.setLayoutDirection(layoutDirection());

  // isEnabled is asked too, since a disabled parent also disables the button although its action
  // is set.
  const bool enabled = isEnabled() && m_onPressed && !m_loading;
  const bool active = enabled && (m_hovered || isDown());
  QColor background = Qt::transparent;
  QColor foreground;
  QColor border = Qt::transparent;
  switch (m_variant) {
    case AppButtonVariant::primary:
      background = !enabled ? color(line) : active ? blend(olive, ink, 0.15) : color(olive);
      foreground = enabled ? color(white) : color(muted);
      break;
    case AppButtonVariant::secondary:
      background = active ? color(wash) : QColor(Qt::transparent);
      foreground = enabled ? color(ink) : color(muted);
      border = color(line);
      break;
    case AppButtonVariant::danger:
      background = !enabled ? color(line) : active ? blend(danger, 0xFF000000, 0.15) : color(danger);
      foreground = enabled ? color(white) : color(muted);
      break;
  }

  // Half of the 1.5 px outline, so the stroke stays inside the widget.
  QRectF box = QRectF(rect()).adjusted(0.75, 0.75, -0.75, -0.75);
  if (showsFocusMark()) {
    const qreal half = kFocusRing / 2;
    painter.setPen(QPen(color(primary), kFocusRing));
    painter.setBrush(Qt::NoBrush);
    painter.drawRoundedRect(QRectF(rect()).adjusted(half, half, -half, -half), kRadius + 1, kRadius + 1);
    // The ring fills the outer 2 px and 1.5 px stay clear, so the button shrinks by 3.5 px on each
    // side while its size hint stays the same.
    const qreal inset = kFocusRing + kFocusGap;
    box = QRectF(rect()).adjusted(inset, inset, -inset, -inset);
  }
  painter.setPen(border.alpha() ? QPen(border, 1.5) : Qt::NoPen);
  painter.setBrush(background);
  painter.drawRoundedRect(box, kRadius, kRadius);

  if (m_loading) {
    // White on the filled variants, ink on the outlined one.
    const QColor spin = m_variant == AppButtonVariant::secondary ? color(ink) : color(white);
    // A 14 px square in the middle; with half the 2 px stroke outside it, the spinner measures 16
    // px.
    const QRectF arc(QPointF(width() / 2.0 - kSpinnerSize / 2.0 + kSpinnerStroke / 2,
                             height() / 2.0 - kSpinnerSize / 2.0 + kSpinnerStroke / 2),
                     QSizeF(kSpinnerSize - kSpinnerStroke, kSpinnerSize - kSpinnerStroke));
    const qreal angle = m_spinner ? m_spinner->currentValue().toReal() : 0;
    painter.setPen(QPen(spin, kSpinnerStroke, Qt::SolidLine, Qt::RoundCap));
    painter.setBrush(Qt::NoBrush);
    // Qt counts arc angles in sixteenths of a degree, counterclockwise. The negated start turns
    // the spinner clockwise, and the 270 degree span leaves a quarter open.
    painter.drawArc(arc, qRound(-angle * 16), 270 * 16);
    return;
  }

  const QFont font = labelFont();
  const qreal textWidth = QFontMetricsF(font).horizontalAdvance(text());
  const bool hasIcon = !m_iconGlyph.isEmpty();
  const qreal contentWidth = textWidth + (hasIcon ? kIconSize + kIconGap : 0);
  // Negative when the button is narrower than its content, which then overflows equally on both
  // sides.
  qreal x = (width() - contentWidth) / 2.0;
  painter.setPen(foreground);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Icon first in reading order: on the right in a right-to-left layout.
  QRectF textRect(x, 0, textWidth, height());
  if (hasIcon) {
    QRectF iconRect;
    // With a 60 px label, an icon and a width of 114, the content is 82 px and x is 16. Right to
    // left, the label covers 16 to 76 and the icon 82 to 98; left to right, the icon covers 16 to
    // 32 and the label 38 to 98.
    if (rtl) {
      iconRect = QRectF(x + contentWidth - kIconSize, 0, kIconSize, height());
      textRect.moveLeft(x);
    } else {
      iconRect = QRectF(x, 0, kIconSize, height());
      textRect.moveLeft(x + kIconSize + kIconGap);
    }
    painter.setFont(iconFont(kIconSize));
    painter.drawText(iconRect, Qt::AlignCenter, m_iconGlyph);
  }
  painter.setFont(font);
  // One spare pixel on each side keeps glyph edges from being cut off when the measured width is
  // fractional.
  painter.drawText(textRect.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextSingleLine, text());
}

}  // namespace korvane
