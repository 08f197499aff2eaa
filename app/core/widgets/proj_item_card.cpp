#include "core/widgets/proj_item_card.h"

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

ProjItemCard::ProjItemCard(ProjItemCardConfig config, QWidget* parent)
    : QWidget(parent),
      m_config(std::move(config)),
      m_breakpoint(new BreakpointWatcher(this)),
      m_content(new QWidget(this)),
      m_column(new QVBoxLayout(m_content)),
      m_transition(new QVariantAnimation(this)),
      m_fade(new QGraphicsOpacityEffect(m_content)),
      m_shadow(nullptr) {
  setObjectName(QStringLiteral("projItemCard"));
  setCursor(Qt::PointingHandCursor);
  QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
  policy.setHeightForWidth(true);
  setSizePolicy(policy);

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
  // Room for the actions at the left side.
  titleRow->addSpacing(32);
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

  m_fade->setOpacity(targetOpacity());
  m_content->setGraphicsEffect(m_fade);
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

  buildActions();
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { buildActions(); });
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

qreal ProjItemCard::opacity() const { return m_fade->opacity(); }

QColor ProjItemCard::background() const {
  return QColor::fromRgba(m_config.status == ItemCardStatus::finished ? 0xFFFAFAFA : AppColors::white);
}

void ProjItemCard::applyMargins() {
  // 22 px at the start edge (the accent bar's side), 18 at the end.
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  m_column->setContentsMargins(rtl ? 18 : 22, 16, rtl ? 22 : 18, 16);
}

void ProjItemCard::buildActions() {
  delete m_actions;
  m_actions = nullptr;
  if (!m_config.onEdit && !m_config.onDelete) return;
  RowActionSet offered;
  if (m_config.onEdit) offered |= RowAction::edit;
  if (m_config.onDelete) offered |= RowAction::remove;
  if (m_breakpoint->isWide()) {
    auto* actions = new RowActions(offered, m_content);
    connect(actions, &RowActions::actionChosen, this, &ProjItemCard::runAction);
    auto* fade = new QGraphicsOpacityEffect(actions);
    fade->setOpacity(m_hovered ? 1 : 0);
    actions->setGraphicsEffect(fade);
    actions->setAttribute(Qt::WA_TransparentForMouseEvents, !m_hovered);
    auto* reveal = new QVariantAnimation(actions);
    reveal->setDuration(kRevealMs);
    reveal->setObjectName(QStringLiteral("revealAnimation"));
    connect(reveal, &QVariantAnimation::valueChanged, fade,
            [fade](const QVariant& v) { fade->setOpacity(v.toReal()); });
    m_actions = actions;
  } else {
    auto* menu = new RowActionsMenu(offered, m_content);
    connect(menu, &RowActionsMenu::actionChosen, this, &ProjItemCard::runAction);
    m_actions = menu;
  }
  m_actions->setObjectName(QStringLiteral("cardActions"));
  m_actions->adjustSize();
  m_actions->show();
  m_actions->raise();
  resizeEvent(nullptr);
}

void ProjItemCard::runAction(RowAction action) {
  // A copy: the page may rebuild its cards from inside the callback.
  const auto run = action == RowAction::edit ? m_config.onEdit : m_config.onDelete;
  if (run) run();
}

QSize ProjItemCard::sizeHint() const {
  const QSize hint = m_column->sizeHint();
  return QSize(hint.width(), heightForWidth(std::max(hint.width(), 300)));
}

int ProjItemCard::heightForWidth(int width) const { return m_column->totalHeightForWidth(width); }

void ProjItemCard::resizeEvent(QResizeEvent*) {
  m_content->setGeometry(rect());
  if (m_actions) {
    const QSize a = m_actions->sizeHint();
    m_actions->setGeometry(12, 12, a.width(), a.height());
  }
}

void ProjItemCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setOpacity(opacity());
  QPainterPath outline;
  outline.addRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), 8, 8);
  p.fillPath(outline, background());
  p.save();
  p.setClipPath(outline);
  const bool rtl = layoutDirection() == Qt::RightToLeft;
  p.fillRect(QRectF(rtl ? width() - 4 : 0, 0, 4, height()), accentColour());
  p.restore();
  p.setPen(QPen(AppColors::color(AppColors::line), 1));
  p.drawPath(outline);
}

void ProjItemCard::enterEvent(QEnterEvent*) { setHovered(true); }
void ProjItemCard::leaveEvent(QEvent*) { setHovered(false); }

void ProjItemCard::mouseReleaseEvent(QMouseEvent* event) {
  if (event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()) && m_config.onTap) {
    m_config.onTap();
  }
}

void ProjItemCard::changeEvent(QEvent* event) {
  if (event->type() == QEvent::LayoutDirectionChange) applyMargins();
  QWidget::changeEvent(event);
}

void ProjItemCard::setHovered(bool hovered) {
  if (hovered == m_hovered) return;
  m_hovered = hovered;
  m_opacityFrom = opacity();
  m_shadowFrom = m_shadow ? m_shadow->color().alphaF() : 0.0;
  if (!m_shadow) {
    m_shadow = new QGraphicsDropShadowEffect(this);
    m_shadow->setOffset(0, 6);
    m_shadow->setBlurRadius(15);
    m_shadow->setColor(QColor(0, 0, 0, 0));
    setGraphicsEffect(m_shadow);
  }
  if (auto* actions = qobject_cast<RowActions*>(m_actions.data())) {
    actions->setAttribute(Qt::WA_TransparentForMouseEvents, !hovered);
    if (auto* reveal = actions->findChild<QVariantAnimation*>(QStringLiteral("revealAnimation"))) {
      auto* fade = static_cast<QGraphicsOpacityEffect*>(actions->graphicsEffect());
      reveal->stop();
      reveal->setStartValue(fade->opacity());
      reveal->setEndValue(hovered ? 1.0 : 0.0);
      reveal->start();
    }
  }
  m_transition->stop();
  m_transition->start();
  update();
}

void ProjItemCard::applyTransition() {
  const qreal t = m_transition->currentValue().toReal();
  const qreal opacityTarget = targetOpacity();
  m_fade->setOpacity(m_opacityFrom + (opacityTarget - m_opacityFrom) * t);
  if (m_shadow) {
    const qreal shadowTarget = m_hovered ? 0x14 / 255.0 : 0.0;
    QColor c(0, 0, 0);
    c.setAlphaF(float(m_shadowFrom + (shadowTarget - m_shadowFrom) * t));
    m_shadow->setColor(c);
  }
  update();
}

}  // namespace korvane
