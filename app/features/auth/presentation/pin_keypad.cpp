/*
 * Provides the round keys, the grid that holds them and the row of dots. Clicks and computer keys
 * end in the same signals, so a listener handles both alike. The keypad keeps no record of what
 * was entered, and the dots know only a count and a colour, so the owner has to hold the digits
 * and call setFilled() after each change.
 */
#include "features/auth/presentation/pin_keypad.h"

#include <QGridLayout>
#include <QKeyEvent>
#include <QPainter>

#include <optional>

#include "core/theme/app_theme.h"

namespace korvane {

namespace {
const QString kBackspaceGlyph = QString(QChar(0xe14a));    // backspace
const QString kFingerprintGlyph = QString(QChar(0xe90d));  // fingerprint
}  // namespace

PinKey::PinKey(const QString& text, bool isIcon, QWidget* parent) : QAbstractButton(parent), m_isIcon(isIcon) {
  setText(text);
  setFixedSize(kDiameter, kDiameter);
  setCursor(Qt::PointingHandCursor);
  // Keys take the focus by Tab but not by click, so tapping with the mouse leaves it on the keypad
  // and typed digits keep working.
  setFocusPolicy(Qt::TabFocus);
}

// Tracks the hover for paintEvent() and still hands the event to the base class, which the
// button's own behaviour depends on.
bool PinKey::event(QEvent* event) {
  if (event->type() == QEvent::Enter || event->type() == QEvent::Leave) {
    m_hovered = event->type() == QEvent::Enter;
    update();
  }
  return QAbstractButton::event(event);
}

void PinKey::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // The pen is centred on the outline, so half of the 2 px focus ring lies outside the circle; the
  // inset of 1 keeps it from being cut off.
  const QRectF circle = QRectF(rect()).adjusted(1, 1, -1, -1);
  QColor fill = AppColors::color(AppColors::wash);
  // Pressed is tested before hovered, because a key held down by the mouse is normally both.
  if (isDown()) {
    fill = AppColors::color(AppColors::line);
  } else if (m_hovered) {
    fill = AppColors::blend(AppColors::wash, AppColors::line, 0.5);
  }
  p.setPen(hasFocus() ? QPen(AppColors::color(AppColors::primary), 2) : QPen(AppColors::color(AppColors::line), 1));
  p.setBrush(fill);
  p.drawEllipse(circle);
  p.setPen(AppColors::color(AppColors::ink));
  p.setFont(m_isIcon ? iconFont(26) : appFont(26, AppFontWeight::semibold));
  p.drawText(rect(), Qt::AlignCenter, text());
}

PinKeypad::PinKeypad(bool showBiometric, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("PinKeypad"));
  setFocusPolicy(Qt::StrongFocus);
  auto* grid = new QGridLayout(this);
  grid->setContentsMargins(0, 0, 0, 0);
  grid->setHorizontalSpacing(kGap);
  grid->setVerticalSpacing(kGap);
  // Column 0 is the first in reading order: on the right, right to left.
  for (int digit = 1; digit <= 9; ++digit) {
    auto* key = new PinKey(QString::number(digit), false, this);
    key->setObjectName(QStringLiteral("pinKey%1").arg(digit));
    key->setAccessibleName(QString::number(digit));
    // The digit is captured by value, as the loop variable is gone by the time a key is clicked.
    connect(key, &QAbstractButton::clicked, this, [this, digit] { emit digitPressed(QString::number(digit)); });
    // Counts from zero to find the cell: 6 gives 5 / 3 = row 1 and 5 % 3 = column 2; 8 gives row
    // 2, column 1.
    grid->addWidget(key, (digit - 1) / 3, (digit - 1) % 3);
  }
  if (showBiometric) {
    auto* biometric = new PinKey(kFingerprintGlyph, true, this);
    biometric->setObjectName(QStringLiteral("pinKeyBiometric"));
    biometric->setAccessibleName(QStringLiteral("البصمة"));
    connect(biometric, &QAbstractButton::clicked, this, &PinKeypad::biometricPressed);
    grid->addWidget(biometric, 3, 0);
  } else {
    grid->addItem(new QSpacerItem(PinKey::kDiameter, PinKey::kDiameter), 3, 0);
  }
  auto* zero = new PinKey(QStringLiteral("0"), false, this);
  zero->setObjectName(QStringLiteral("pinKey0"));
  zero->setAccessibleName(QStringLiteral("0"));
  connect(zero, &QAbstractButton::clicked, this, [this] { emit digitPressed(QStringLiteral("0")); });
  grid->addWidget(zero, 3, 1);
  auto* backspace = new PinKey(kBackspaceGlyph, true, this);
  backspace->setObjectName(QStringLiteral("pinKeyBackspace"));
  backspace->setAccessibleName(QStringLiteral("حذف"));
  connect(backspace, &QAbstractButton::clicked, this, &PinKeypad::backspacePressed);
  grid->addWidget(backspace, 3, 2);
}

// Returns the digit in Western form whatever the script: U+0663 lies in the second range, has the
// digit value 3 and yields "3". Empty text, as from a modifier key, and text of several characters
// give none.
std::optional<QString> PinKeypad::digitOf(const QString& text) {
  if (text.size() != 1) return std::nullopt;
  const QChar c = text.front();
  if (c.category() != QChar::Number_DecimalDigit) return std::nullopt;
  const ushort code = c.unicode();
  // The category alone would let in decimal digits of other scripts, such as Devanagari; the
  // ranges limit it to the three sets.
  const bool known =
      (code >= '0' && code <= '9') || (code >= 0x0660 && code <= 0x0669) || (code >= 0x06F0 && code <= 0x06F9);
  if (!known) return std::nullopt;
  return QString::number(c.digitValue());
}

void PinKeypad::keyPressEvent(QKeyEvent* event) {
  // Compared by key code, since the text of Backspace is a control character that digitOf() would
  // reject.
  if (event->key() == Qt::Key_Backspace) {
    emit backspacePressed();
    event->accept();
    return;
  }
  if (const auto digit = digitOf(event->text())) {
    emit digitPressed(*digit);
    event->accept();
    return;
  }
  // The base handler ignores the event, so keys not used here travel on to the parent widget.
  QWidget::keyPressEvent(event);
}

void PinKeypad::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Without the focus the keypad would get no key events until the user clicked or tabbed to it.
  setFocus(Qt::OtherFocusReason);
}

PinDots::PinDots(QWidget* parent) : QWidget(parent), m_colour(AppColors::primary) {
  setObjectName(QStringLiteral("PinDots"));
  setFixedSize(sizeHint());
}

// Six dots and five gaps of 16 make 176; the extra 4 leaves 2 px on each side for the outline, so
// the row is 180 x 20.
QSize PinDots::sizeHint() const { return {kCount * kDiameter + (kCount - 1) * kGap + 4, kDiameter + 4}; }

// The count is not clamped: zero or less draws six empty dots, and anything above six draws them
// all filled.
void PinDots::setFilled(int filled) {
  if (filled == m_filled) return;
  m_filled = filled;
  update();
}

void PinDots::setColour(QRgb colour) {
  if (colour == m_colour) return;
  m_colour = colour;
  update();
}

void PinDots::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  for (int i = 0; i < kCount; ++i) {
    // The first dot is where reading starts.
    const int slot = rtl ? kCount - 1 - i : i;
    // Right to left, dot 0 takes slot 5 and starts at 2 + 5 * 32 = 162, ending at 178, 2 px before
    // the edge.
    const QRectF dot(2 + slot * (kDiameter + kGap), 2, kDiameter, kDiameter);
    if (i < m_filled) {
      // The painter keeps its pen and brush between dots, so each branch sets both.
      p.setPen(Qt::NoPen);
      p.setBrush(AppColors::color(m_colour));
    } else {
      p.setPen(QPen(AppColors::color(AppColors::muted), 1.5));
      p.setBrush(Qt::NoBrush);
    }
    p.drawEllipse(dot);
  }
}

}  // namespace korvane
