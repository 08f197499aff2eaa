/*
 * Shows a faded icon, a title, a subtitle and optionally a button, centred in the space available
 * and scrolling when that is too short. The constructor builds everything once and the button's
 * click leaves as actionPressed(). Two factories supply ready-made texts for an empty list and for
 * a search without results.
 */
#include "core/widgets/empty_state.h"

#include <QGraphicsOpacityEffect>
#include <QLabel>
#include <QPushButton>
#include <QScrollArea>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/widgets/kit_icons.h"

namespace korvane {

namespace {

QLabel* textLabel(const QString& text, const QFont& font, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  // Plain text, so markup characters in a caller's text are shown as typed.
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  label->setWordWrap(true);
  // Coloured through the label's own palette, so each label can differ without a style sheet.
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(pal);
  return label;
}

}  // namespace

EmptyState::EmptyState(const QString& icon, const QString& title, const QString& subtitle, const QString& actionLabel,
                       QWidget* parent)
    : QWidget(parent), m_title(title), m_subtitle(subtitle) {
  auto* outer = new QVBoxLayout(this);
  outer->setContentsMargins(0, 0, 0, 0);
  auto* scroll = new QScrollArea(this);
  scroll->setFrameShape(QFrame::NoFrame);
  // Lets the content grow to the viewport, which gives the stretches at its top and bottom room to
  // centre the column. Content taller than the viewport keeps its height and scrolls.
  scroll->setWidgetResizable(true);
  scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
  scroll->setStyleSheet(QStringLiteral("QScrollArea, QScrollArea > QWidget > QWidget { background: transparent; }"));
  outer->addWidget(scroll);

  auto* content = new QWidget;
  m_content = content;
  auto* column = new QVBoxLayout(content);
  column->setContentsMargins(0, 30, 0, 30);
  column->setSpacing(0);
  column->addStretch(1);

  auto* iconLabel = textLabel(icon, iconFont(56), AppColors::muted, content);
  // The icon is a glyph of the icon font, not a phrase to be broken over lines.
  iconLabel->setWordWrap(false);
  auto* fade = new QGraphicsOpacityEffect(iconLabel);
  fade->setOpacity(0.5);
  // The label takes ownership of the effect, which dims this label alone.
  iconLabel->setGraphicsEffect(fade);
  column->addWidget(iconLabel);
  column->addSpacing(14);

  auto* titleLabel = textLabel(title, appFont(16, AppFontWeight::bold), AppColors::ink, content);
  titleLabel->setObjectName(QStringLiteral("emptyStateTitle"));
  column->addWidget(titleLabel);
  column->addSpacing(6);
  auto* subtitleLabel = textLabel(subtitle, appFont(12.5), AppColors::muted, content);
  subtitleLabel->setObjectName(QStringLiteral("emptyStateSubtitle"));
  column->addWidget(subtitleLabel);

  // Without a label there is neither a button nor the extra space above it.
  if (!actionLabel.isEmpty()) {
    column->addSpacing(16);
    auto* button = new QPushButton(actionLabel, content);
    button->setObjectName(QStringLiteral("emptyStateAction"));
    button->setProperty(AppTheme::kVariantProperty, QStringLiteral("outlined"));
    button->setStyleSheet(AppTheme::outlinedButtonStyle());
    button->setFont(appFont(14, AppFontWeight::semibold));
    button->setCursor(Qt::PointingHandCursor);
    // Signal to signal: the owner connects to actionPressed() and needs no access to the button.
    connect(button, &QPushButton::clicked, this, &EmptyState::actionPressed);
    m_action = button;
    column->addWidget(button, 0, Qt::AlignHCenter);
  }
  column->addStretch(1);
  // Comes last because a scroll area expects the widget's layout to be in place already. It also
  // takes ownership of the content, which has had no parent until now.
  scroll->setWidget(content);
}

// Asks the content directly, as a scroll area limits its own hint and would understate a tall
// column. Relies on m_content being set in the constructor.
QSize EmptyState::sizeHint() const { return m_content->sizeHint(); }

// Both factories leave the action label empty, so they show no button. With a null parent the
// caller owns the result.
EmptyState* EmptyState::noData(QWidget* parent) {
  return new EmptyState(KitIcons::inbox, QStringLiteral("لا توجد بيانات بعد"),
                        QStringLiteral("ابدأ بإضافة أول عنصر لعرضه هنا."), {}, parent);
}

EmptyState* EmptyState::noMatches(QWidget* parent) {
  // cardListNoMatches() repeats these texts with an object name of its own, so a change of wording
  // belongs in both places.
  return new EmptyState(KitIcons::searchOff, QStringLiteral("لا نتائج مطابقة"), QStringLiteral("جرّب كلمة بحث مختلفة."),
                        {}, parent);
}

}  // namespace korvane
