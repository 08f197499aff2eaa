#include "core/widgets/proj_item_card.h"

#include <QAbstractButton>
#include <QEvent>
#include <QGraphicsDropShadowEffect>
#include <QGraphicsOpacityEffect>
#include <QHBoxLayout>
#include <QLabel>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_typography.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/flow_layout.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/window_breakpoint.h"

namespace korvane {

namespace {

constexpr int kRevealMs = 200;
// The actions stand this far from the card's left and top edges.
constexpr int kActionsInset = 12;
// The content's margins: 22 px at the start edge, 18 at the end, 16 above.
constexpr int kStartMargin = 22;
constexpr int kEndMargin = 18;
constexpr int kTopMargin = 16;
// Room kept free at the left of the title row, where the actions stand.
constexpr int kTitleRowRoom = 32;

QRgb toneColour(MiniStatTone tone) {
  switch (tone) {
    case MiniStatTone::ok:
      return AppColors::success;
    case MiniStatTone::no:
      return AppColors::danger;
    case MiniStatTone::none:
      break;
  }
  return AppColors::ink;
}

}  // namespace

MiniStat dualStat(const QString& label, UsdSyp amounts, MiniStatTone tone) {
  return MiniStat{label, [amounts] { return new CurrencyDual(amounts.usd, amounts.syp); }, tone};
}

// --- MiniStatView ------------------------------------------------------------

MiniStatView::MiniStatView(const MiniStat& stat, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("miniStat"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(2);
  auto* label = new QLabel(stat.label, this);
  label->setTextFormat(Qt::PlainText);
  label->setFont(appFont(12.5));
  setTextColour(label, AppColors::muted);
  column->addWidget(label, 0, Qt::AlignLeading);
  if (stat.value) m_value = stat.value();
  if (m_value) {
    // Offered, not imposed: a value that sets its own style keeps it.
    m_value->setFont(appFont(13.5));
    setTextColour(m_value, toneColour(stat.tone));
    column->addWidget(m_value, 0, Qt::AlignLeading);
  }
  setSizePolicy(QSizePolicy::Fixed, QSizePolicy::Fixed);
}

// --- HoverReveal -------------------------------------------------------------

HoverReveal::HoverReveal(QWidget* child, QWidget* actions, int inset, QWidget* parent)
    : QWidget(parent),
      m_child(child),
      m_actions(actions),
      m_inset(inset),
      m_fade(new QGraphicsOpacityEffect(actions)),
      m_animation(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("hoverReveal"));
  child->setParent(this);
  actions->setParent(this);
  m_fade->setOpacity(0);
  actions->setGraphicsEffect(m_fade);
  actions->setAttribute(Qt::WA_TransparentForMouseEvents, true);
  actions->raise();
  m_animation->setDuration(kRevealMs);
  connect(m_animation, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { m_fade->setOpacity(v.toReal()); });
  setSizePolicy(child->sizePolicy());
}

qreal HoverReveal::actionsOpacity() const { return m_fade->opacity(); }

QSize HoverReveal::sizeHint() const { return m_child->sizeHint(); }
bool HoverReveal::hasHeightForWidth() const { return m_child->hasHeightForWidth(); }
int HoverReveal::heightForWidth(int width) const { return m_child->heightForWidth(width); }

void HoverReveal::resizeEvent(QResizeEvent*) {
  m_child->setGeometry(rect());
  const QSize a = m_actions->sizeHint();
  // Top left corner, inside the inset.
  m_actions->setGeometry(m_inset, m_inset, std::min(a.width(), std::max(0, width() - 2 * m_inset)), a.height());
}

void HoverReveal::enterEvent(QEnterEvent*) { setRevealed(true); }
void HoverReveal::leaveEvent(QEvent*) { setRevealed(false); }

void HoverReveal::setRevealed(bool revealed) {
  if (revealed == m_revealed) return;
  m_revealed = revealed;
  m_actions->setAttribute(Qt::WA_TransparentForMouseEvents, !revealed);
  m_animation->stop();
  m_animation->setStartValue(m_fade->opacity());
  m_animation->setEndValue(revealed ? 1.0 : 0.0);
  m_animation->start();
}

// --- ProjItemCard ------------------------------------------------------------

// Fades what lies under it towards a plain colour: `alpha` of the colour
// painted over the area, inside the rounded outline when one is given. The
// card and its actions fade this way rather than through graphics effects,
// which Qt cannot nest (the card's hover shadow is one): nested effects make
// every repaint warn that the paint device already has a painter, and draw
// nothing.
class ProjItemCard::Veil : public QWidget {
 public:
  // With `buttons`, only the buttons inside that widget are veiled (the
  // widget standing where the veil does), so what lies between them shows.
  Veil(qreal radius, QWidget* parent, QWidget* buttons = nullptr)
      : QWidget(parent), m_radius(radius), m_buttons(buttons) {
    setAttribute(Qt::WA_TransparentForMouseEvents);
    setFocusPolicy(Qt::NoFocus);
  }

  void set(const QColor& colour, qreal alpha) {
    if (colour == m_colour && qFuzzyCompare(1 + alpha, 1 + m_alpha)) return;
    m_colour = colour;
    m_alpha = alpha;
    setVisible(m_alpha > 0.001);
    update();
  }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setRenderHint(QPainter::Antialiasing);
    p.setOpacity(m_alpha);
    if (m_buttons) {
      QPainterPath shapes;
      for (QAbstractButton* button : m_buttons->findChildren<QAbstractButton*>()) {
        if (!button->isVisibleTo(m_buttons)) continue;
        shapes.addRoundedRect(QRectF(QRect(button->mapTo(m_buttons, QPoint(0, 0)), button->size())), 6, 6);
      }
      p.fillPath(shapes, m_colour);
      return;
    }
    if (m_radius <= 0) {
      p.fillRect(rect(), m_colour);
      return;
    }
    QPainterPath outline;
    outline.addRoundedRect(QRectF(rect()), m_radius, m_radius);
    p.fillPath(outline, m_colour);
  }

 private:
  qreal m_radius;
  QPointer<QWidget> m_buttons;
  QColor m_colour;
  qreal m_alpha = 0;
};

ProjItemCard::ProjItemCard(ProjItemCardConfig config, QWidget* parent)
    : TableButton(parent),
      m_config(std::move(config)),
      m_breakpoint(new BreakpointWatcher(this)),
      m_content(new QWidget(this)),
      m_column(new QVBoxLayout(m_content)),
      m_actionsVeil(nullptr),
      m_veil(nullptr),
      m_transition(new QVariantAnimation(this)),
      m_reveal(new QVariantAnimation(this)),
      m_shadow(nullptr) {
  setObjectName(QStringLiteral("projItemCard"));
  setCursor(Qt::PointingHandCursor);
  setFocusPolicy(Qt::StrongFocus);
  setText(m_config.title);
  setAccessibleName(m_config.title);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);
  // The content only shows; the card takes the clicks.
  m_content->setAttribute(Qt::WA_TransparentForMouseEvents);

  m_column->setSpacing(0);
  auto* titleRow = new QHBoxLayout;
  titleRow->setSpacing(0);
  auto* title = new ElidedLabel(m_config.title, m_content);
  title->setObjectName(QStringLiteral("cardTitle"));
  title->setTextFont(appFont(16, AppFontWeight::bold));
  titleRow->addWidget(title, 1);
  if (m_config.trailingBadge) {
    if (QWidget* badge = m_config.trailingBadge()) {
      titleRow->addSpacing(6);
      titleRow->addWidget(badge);
      titleRow->setStretch(0, 0);
      titleRow->addStretch(1);
    }
  }
  // The left side where the actions stand keeps only this little room: the
  // title takes the rest of the row, and the wide actions lie over the card
  // while the pointer is on it.
  titleRow->addSpacing(kTitleRowRoom);
  m_column->addLayout(titleRow);

  if (!m_config.subtitle.isEmpty()) {
    auto* subtitle = new QLabel(m_config.subtitle, m_content);
    subtitle->setObjectName(QStringLiteral("cardSubtitle"));
    subtitle->setTextFormat(Qt::PlainText);
    subtitle->setWordWrap(true);
    subtitle->setFont(appFont(12.5));
    setTextColour(subtitle, AppColors::muted);
    m_column->addWidget(subtitle);
    m_column->addSpacing(10);
  }
  const QList<QWidget*> chips = m_config.chips ? m_config.chips() : QList<QWidget*>{};
  if (!chips.isEmpty()) {
    auto* wrap = new FlowLayout(nullptr, 6, 4);
    for (QWidget* chip : chips) wrap->addWidget(chip);
    m_column->addLayout(wrap);
  }
  if (!m_config.stats.isEmpty()) {
    m_column->addSpacing(8);
    auto* wrap = new FlowLayout(nullptr, 14, 4);
    for (const MiniStat& stat : std::as_const(m_config.stats)) wrap->addWidget(new MiniStatView(stat, m_content));
    m_column->addLayout(wrap);
  }
  m_column->addStretch(1);
  applyMargins();

  m_veil = new Veil(8, this);
  m_opacity = targetOpacity();
  m_transition->setDuration(kTransitionMs);
  m_transition->setStartValue(0.0);
  m_transition->setEndValue(1.0);
  connect(m_transition, &QVariantAnimation::valueChanged, this, [this] { applyTransition(); });
  connect(m_transition, &QVariantAnimation::finished, this, [this] {
    // No shadow effect kept on cards at rest.
    if (!m_hovered && m_shadow) {
      setGraphicsEffect(nullptr);
      m_shadow = nullptr;
    }
  });
  m_reveal->setDuration(kRevealMs);
  connect(m_reveal, &QVariantAnimation::valueChanged, this,
          [this](const QVariant& v) { setActionsOpacity(v.toReal()); });

  buildActions();
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { buildActions(); });
  applyTransition();
}

QColor ProjItemCard::accentColour() const {
  switch (m_config.status) {
    case ItemCardStatus::finished:
      return QColor::fromRgba(0xFF94A3B8);
    case ItemCardStatus::paused:
      return QColor::fromRgba(0xFFD97706);
    case ItemCardStatus::normal:
      break;
  }
  return AppColors::color(m_config.goldAccent ? AppColors::gold : AppColors::olive);
}

qreal ProjItemCard::targetOpacity() const {
  if (m_hovered) return 1.0;
  switch (m_config.status) {
    case ItemCardStatus::finished:
      return 0.65;
    case ItemCardStatus::paused:
      return 0.8;
    case ItemCardStatus::normal:
      break;
  }
  return 1.0;
}

qreal ProjItemCard::opacity() const { return m_opacity; }

QColor ProjItemCard::background() const {
  return QColor::fromRgba(m_config.status == ItemCardStatus::finished ? 0xFFFAFAFA : AppColors::white);
}

void ProjItemCard::applyMargins() {
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  m_column->setContentsMargins(rtl ? kEndMargin : kStartMargin, kTopMargin, rtl ? kStartMargin : kEndMargin, 16);
}

void ProjItemCard::buildActions() {
  delete m_actions;
  m_actions = nullptr;
  delete std::exchange(m_actionsVeil, nullptr);
  const RowActionSet offered = m_config.actions;
  if (!offered) return;
  auto choose = [this](RowAction action) {
    if (action == RowAction::edit)
      emit editRequested();
    else
      emit deleteRequested();
  };
  if (m_breakpoint->isWide()) {
    auto* actions = new RowActions(offered, this);
    connect(actions, &RowActions::actionChosen, this, choose);
    m_actions = actions;
  } else {
    auto* menu = new RowActionsMenu(offered, this);
    connect(menu, &RowActionsMenu::actionChosen, this, choose);
    m_actions = menu;
  }
  m_actions->setObjectName(QStringLiteral("cardActions"));
  m_actions->adjustSize();
  m_actions->show();
  if (m_breakpoint->isWide()) {
    // Shown while the pointer is over the card, fading in and out.
    m_actionsVeil = new Veil(0, this, m_actions);
    m_reveal->stop();
    setActionsOpacity(m_hovered ? 1 : 0);
  }
  placeActions();
}

void ProjItemCard::placeActions() {
  if (!m_actions) return;
  const QSize a = m_actions->sizeHint();
  m_actions->setGeometry(kActionsInset, kActionsInset, a.width(), a.height());
  m_actions->raise();
  if (m_actionsVeil) {
    m_actionsVeil->setGeometry(m_actions->geometry());
    m_actionsVeil->raise();
  }
  m_veil->setGeometry(rect());
  m_veil->raise();
}

void ProjItemCard::setActionsOpacity(qreal opacity) {
  m_actionsOpacity = opacity;
  if (!m_actions || !m_actionsVeil) return;
  // Hidden chips take neither the pointer nor the focus.
  m_actions->setVisible(opacity > 0.001);
  m_actions->setAttribute(Qt::WA_TransparentForMouseEvents, !m_hovered);
  // The chips lie over the title's end: at rest nothing covers it.
  m_actionsVeil->set(background(), opacity > 0.001 ? 1 - opacity : 0);
}

QSize ProjItemCard::sizeHint() const {
  const QSize hint = m_column->sizeHint();
  return QSize(hint.width(), heightForWidth(std::max(hint.width(), 300)));
}

int ProjItemCard::heightForWidth(int width) const { return m_column->totalHeightForWidth(width); }

void ProjItemCard::resizeEvent(QResizeEvent*) {
  m_content->setGeometry(rect());
  placeActions();
}

void ProjItemCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(outline, background());
  p.save();
  p.setClipPath(outline);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  p.fillRect(QRectF(rtl ? width() - 4 : 0, 0, 4, height()), accentColour());
  p.restore();
  // The keyboard focus shows as an olive border.
  const bool focus = showsFocus();
  p.setPen(QPen(AppColors::color(focus ? AppColors::olive : AppColors::line), focus ? 2 : 1));
  p.drawPath(outline);
}

void ProjItemCard::enterEvent(QEnterEvent* event) {
  TableButton::enterEvent(event);
  setHovered(true);
}

void ProjItemCard::leaveEvent(QEvent* event) {
  TableButton::leaveEvent(event);
  setHovered(false);
}

void ProjItemCard::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LayoutDirectionChange) applyMargins();
  TableButton::changeEvent(event);
}

void ProjItemCard::setHovered(bool hovered) {
  if (hovered == m_hovered) return;
  m_hovered = hovered;
  m_opacityFrom = opacity();
  m_shadowFrom = m_shadow ? m_shadow->color().alphaF() : 0.0;
  if (!m_shadow) {
    // The card's only graphics effect: nothing inside it has one.
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setOffset(0, 6);
    m_shadow->setBlurRadius(15);
    m_shadow->setColor(QColor(0, 0, 0, 0));
    setGraphicsEffect(m_shadow);
  }
  if (m_actionsVeil) {
    m_actions->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    m_reveal->stop();
    m_reveal->setStartValue(m_actionsOpacity);
    m_reveal->setEndValue(hovered ? 1.0 : 0.0);
    m_reveal->start();
  }
  m_transition->stop();
  m_transition->start();
  update();
}

void ProjItemCard::applyTransition() {
  const qreal t = m_transition->state() == QAbstractAnimation::Stopped && m_transition->currentTime() == 0
                      ? 1.0
                      : m_transition->currentValue().toReal();
  const qreal opacityTarget = targetOpacity();
  m_opacity = m_opacityFrom + (opacityTarget - m_opacityFrom) * t;
  // The card drawn at this opacity over the page is the card with the
  // page's colour laid over it at the rest.
  m_veil->set(AppColors::color(AppColors::page), 1 - m_opacity);
  if (m_shadow) {
    const qreal shadowTarget = m_hovered ? 0x14 / 255.0 : 0.0;
    QColor c(0, 0, 0);
    c.setAlphaF(float(m_shadowFrom + (shadowTarget - m_shadowFrom) * t));
    m_shadow->setColor(c);
  }
  update();
}

}  // namespace korvane
