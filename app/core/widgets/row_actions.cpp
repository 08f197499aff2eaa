/*
 * Draws the edit and delete actions of a row in three forms: chips, bare icons, or a single button
 * that opens a pop-up menu. RowActions picks the form from the window's width and the icons-only
 * flag, and builds its content again when either changes. Whichever form is on show, a choice
 * leaves through the same actionChosen() signal. In the menu the choice is first stored in the
 * panel, then the panel closes, and the signal follows from the event loop.
 */
#include "core/widgets/row_actions.h"

#include "core/widgets/discard_widget.h"

#include <QAbstractButton>
#include <QFontMetricsF>
#include <QHBoxLayout>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QScreen>
#include <QTimer>
#include <QVBoxLayout>

#include <optional>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/action_chip_button.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

constexpr qreal kMenuIconPx = 20;
constexpr int kMenuIconPad = 4;

// One entry of the open menu: icon, 8 px, label; 48 px high.
class MenuEntry : public TableButton {
 public:
  MenuEntry(const QString& glyph, const QString& label, QRgb colour, QWidget* parent)
      : TableButton(parent), m_glyph(glyph), m_colour(AppColors::color(colour)) {
    setText(label);
    setFont(appFont(13, AppFontWeight::semibold));
    setCursor(Qt::PointingHandCursor);
    // Makes Qt repaint the entry when the pointer enters or leaves, which the underMouse() test in
    // paintEvent() relies on.
    setAttribute(Qt::WA_Hover);
  }

  QSize sizeHint() const override {
    // Icon 14, gap 8 and the text, with 16 px at either side: a text 40.3 px wide gives 62.3,
    // rounded up to 63, plus 32, so 95. paintEvent() uses the same numbers, so change them
    // together.
    const qreal w = QFontMetricsF(font()).horizontalAdvance(text()) + 14 + 8;
    return QSize(qCeil(w) + 2 * 16, 48);
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    if (underMouse() || showsFocus()) p.fillRect(rect(), AppColors::color(AppColors::wash));
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const qreal textW = QFontMetricsF(font()).horizontalAdvance(text());
    // Placed by hand for both directions. In a 95 px wide entry read right to left, the icon
    // starts at 65 and the text ends at 57, 8 px before it.
    const QRectF iconRect(rtl ? width() - 16 - 14 : 16, (height() - 14) / 2.0, 14, 14);
    const QRectF textRect(rtl ? iconRect.left() - 8 - textW : iconRect.right() + 8, 0, textW + 1, height());
    p.setPen(m_colour);
    p.setFont(iconFont(14));
    p.drawText(iconRect, Qt::AlignCenter, m_glyph);
    p.setFont(font());
    p.drawText(textRect, Qt::AlignVCenter | Qt::AlignLeft | Qt::TextSingleLine, text());
  }

 private:
  QString m_glyph;
  QColor m_colour;
};

// The menu panel: a pop-up with rounded corners and a thin border.
class MenuPanel : public QFrame {
 public:
  explicit MenuPanel(RowActionsMenu* menu) : QFrame(menu, Qt::Popup | Qt::FramelessWindowHint), m_menu(menu) {
    // Lets the corners outside the rounded outline show what lies behind the panel.
    setAttribute(Qt::WA_TranslucentBackground);
    setAttribute(Qt::WA_DeleteOnClose);
    setObjectName(QStringLiteral("rowActionsPopup"));
    auto* column = new QVBoxLayout(this);
    // The 1 px at the sides keeps an entry's highlight off the border, and the 8 px above and
    // below keep its square corners away from the rounded ones.
    column->setContentsMargins(1, 8, 1, 8);
    column->setSpacing(0);
  }

  // Set by an entry just before it closes the panel. It stays empty when the menu is dismissed,
  // and then nothing is reported.
  std::optional<RowAction> chosen;

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(QPen(AppColors::color(AppColors::line), 1));
    p.setBrush(AppColors::color(AppColors::white));
    p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 7, 7);
  }

  // Every way of closing the panel passes through here. Taking the choice out with std::exchange
  // leaves it empty, so a second hide cannot report it again.
  void hideEvent(QHideEvent* event) override {
    QFrame::hideEvent(event);
    // The choice is reported once the menu is gone, never while it is on
    // screen.
    if (const std::optional<RowAction> action = std::exchange(chosen, std::nullopt); action && m_menu) {
      // The zero timer lets the closing finish before any handler runs. With the button as its
      // context, the call is dropped if the button is destroyed in the meantime.
      QTimer::singleShot(0, m_menu, [menu = m_menu, a = *action] { emit menu->actionChosen(a); });
    }
  }

 private:
  QPointer<RowActionsMenu> m_menu;
};

}  // namespace

RowActionsMenu::RowActionsMenu(RowActionSet actions, QWidget* parent) : TableButton(parent), m_actions(actions) {
  setObjectName(QStringLiteral("rowActionsMenu"));
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  // With no action offered the button takes no room and no focus, and its click is never
  // connected.
  if (!m_actions) {
    setFixedSize(0, 0);
    setFocusPolicy(Qt::NoFocus);
    return;
  }
  setToolTip(QStringLiteral("إجراءات"));
  setAccessibleName(QStringLiteral("إجراءات"));
  setCursor(Qt::PointingHandCursor);
  connect(this, &QAbstractButton::clicked, this, &RowActionsMenu::open);
}

QSize RowActionsMenu::sizeHint() const {
  if (!m_actions) return QSize(0, 0);
  // A 20 px icon with 4 px around it gives a square of 28.
  const int side = int(kMenuIconPx) + 2 * kMenuIconPad;
  return QSize(side, side);
}

void RowActionsMenu::paintEvent(QPaintEvent*) {
  if (!m_actions) return;
  QPainter p(this);
  if (showsFocus()) {
    p.setRenderHint(QPainter::Antialiasing);
    p.setPen(Qt::NoPen);
    p.setBrush(AppColors::color(AppColors::wash));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  p.setPen(AppColors::color(AppColors::ink));
  p.setFont(iconFont(kMenuIconPx));
  p.drawText(rect(), Qt::AlignCenter, KitIcons::moreVert);
}

void RowActionsMenu::open() {
  if (!m_actions) return;
  // A panel still open from an earlier call is closed first, so two never stand over the same
  // button.
  if (m_popup) m_popup->close();
  auto* panel = new MenuPanel(this);
  panel->setLayoutDirection(layoutDirection());
  auto addEntry = [panel](const QString& name, const QString& glyph, const QString& label, QRgb colour,
                          RowAction action) {
    auto* entry = new MenuEntry(glyph, label, colour, panel);
    entry->setObjectName(name);
    panel->layout()->addWidget(entry);
    QObject::connect(entry, &QAbstractButton::clicked, panel, [panel, action] {
      panel->chosen = action;
      panel->close();
    });
  };
  if (m_actions & RowAction::edit)
    addEntry(QStringLiteral("rowActionEdit"), KitIcons::pencil, QStringLiteral("تعديل"), AppColors::ink,
             RowAction::edit);
  if (m_actions & RowAction::remove)
    addEntry(QStringLiteral("rowActionDelete"), KitIcons::bin, QStringLiteral("حذف"), AppColors::danger,
             RowAction::remove);
  // The panel needs its final size now, since the placing below reads its width and height.
  panel->adjustSize();

  // Over the icon, its start edge on the icon's start edge, kept on screen.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  // Read right to left, the right edges meet: a 28 px button and a 110 px panel give x = -82.
  QPoint topLeft = mapToGlobal(QPoint(rtl ? width() - panel->width() : 0, 0));
  if (const QScreen* s = screen()) {
    const QRect area = s->availableGeometry();
    // The inner std::max covers a panel larger than the screen area: the upper bound would fall
    // below the lower one, which std::clamp does not allow. The panel then starts at the area's
    // left edge.
    topLeft.setX(std::clamp(topLeft.x(), area.left(), std::max(area.left(), area.right() - panel->width())));
    topLeft.setY(std::clamp(topLeft.y(), area.top(), std::max(area.top(), area.bottom() - panel->height())));
  }
  panel->move(topLeft);
  m_popup = panel;
  panel->show();
  // Opened from the keyboard, the keyboard goes on in the menu.
  if (hasFocus()) {
    // The first entry is edit when it is offered, otherwise delete.
    if (auto* first = panel->findChild<MenuEntry*>()) first->setFocus(Qt::PopupFocusReason);
  }
}

RowActionIconButton::RowActionIconButton(const QString& label, const QString& glyph, bool danger, QWidget* parent)
    : TableButton(parent), m_glyph(glyph), m_danger(danger) {
  setText(label);
  setToolTip(label);
  setAccessibleName(label);
  setCursor(Qt::PointingHandCursor);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  setAttribute(Qt::WA_Hover);
}

void RowActionIconButton::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  // Pointer, focus and press share one look. The delete icon turns to the danger colour only in
  // this state and is plain ink at rest.
  const bool lit = underMouse() || showsFocus() || isDown();
  if (lit) {
    p.setPen(Qt::NoPen);
    p.setBrush(m_danger ? QColor::fromRgba(0xFFF4E5DF) : AppColors::color(AppColors::line));
    p.drawRoundedRect(QRectF(rect()), 6, 6);
  }
  p.setPen(AppColors::color(m_danger && lit ? AppColors::danger : AppColors::ink));
  p.setFont(iconFont(18));
  p.drawText(rect(), Qt::AlignCenter, m_glyph);
}

void RowActionIconButton::enterEvent(QEnterEvent* event) {
  TableButton::enterEvent(event);
  update();
}

void RowActionIconButton::leaveEvent(QEvent* event) {
  TableButton::leaveEvent(event);
  update();
}

RowActions::RowActions(RowActionSet actions, QWidget* parent)
    : QWidget(parent), m_actions(actions), m_breakpoint(new BreakpointWatcher(this)), m_layout(new QHBoxLayout(this)) {
  setObjectName(QStringLiteral("rowActions"));
  m_layout->setContentsMargins(0, 0, 0, 0);
  m_layout->setSpacing(0);
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { rebuild(); });
  // The first content is built here; later ones come from a change of width or of setIconsOnly().
  rebuild();
}

bool RowActions::isWide() const { return m_breakpoint->isWide(); }

void RowActions::setIconsOnly(bool iconsOnly) {
  if (iconsOnly == m_iconsOnly) return;
  m_iconsOnly = iconsOnly;
  rebuild();
}

// Replaces the whole content rather than adapting it, so pointers to the old buttons must not be
// kept across a call. Icons-only counts only in a wide window; a narrow one gets the menu either
// way, and the flag takes effect once the window is wide.
void RowActions::rebuild() {
  discardWidget(m_content);
  m_content = new QWidget(this);
  auto* row = new QHBoxLayout(m_content);
  row->setContentsMargins(0, 0, 0, 0);
  row->setSpacing(0);
  if (isWide() && m_iconsOnly) {
    if (m_actions & RowAction::edit) {
      auto* edit = new RowActionIconButton(QStringLiteral("تعديل"), KitIcons::pencil, false, m_content);
      edit->setObjectName(QStringLiteral("rowActionEdit"));
      connect(edit, &QAbstractButton::clicked, this, [this] { emit actionChosen(RowAction::edit); });
      row->addWidget(edit);
    }
    if (m_actions & RowAction::remove) {
      // The gap belongs between two icons, so delete alone starts at the row's edge.
      if (m_actions & RowAction::edit) row->addSpacing(kIconGap);
      auto* remove = new RowActionIconButton(QStringLiteral("حذف"), KitIcons::bin, true, m_content);
      remove->setObjectName(QStringLiteral("rowActionDelete"));
      connect(remove, &QAbstractButton::clicked, this, [this] { emit actionChosen(RowAction::remove); });
      row->addWidget(remove);
    }
  } else if (isWide()) {
    if (m_actions & RowAction::edit) {
      auto* edit = new ActionChipButton(QStringLiteral("تعديل"), KitIcons::pencil, false, m_content);
      edit->setObjectName(QStringLiteral("rowActionEdit"));
      connect(edit, &QAbstractButton::clicked, this, [this] { emit actionChosen(RowAction::edit); });
      row->addWidget(edit);
    }
    if (m_actions & RowAction::remove) {
      row->addSpacing(6);
      auto* remove = new ActionChipButton(QStringLiteral("حذف"), KitIcons::bin, true, m_content);
      remove->setObjectName(QStringLiteral("rowActionDelete"));
      connect(remove, &QAbstractButton::clicked, this, [this] { emit actionChosen(RowAction::remove); });
      row->addWidget(remove);
    }
  } else {
    auto* menu = new RowActionsMenu(m_actions, m_content);
    // Signal to signal: the owner connects to RowActions once and need not know which form is
    // showing.
    connect(menu, &RowActionsMenu::actionChosen, this, &RowActions::actionChosen);
    row->addWidget(menu);
  }
  m_layout->addWidget(m_content);
  // The size policy is fixed, so the surrounding layout has to be told to ask for the new size
  // hint.
  updateGeometry();
}

}  // namespace korvane
