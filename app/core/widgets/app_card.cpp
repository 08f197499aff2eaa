/*
 * Provides a rounded white card that lays out one child inside its padding, and a heading row with
 * a title and an optional trailing control. The card paints its own frame under the child; the
 * heading leaves its drawing to a label.
 */
#include "core/widgets/app_card.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"

namespace korvane {

AppCard::AppCard(QWidget* child, int padding, QWidget* parent) : QWidget(parent), m_child(child) {
  setObjectName(QStringLiteral("appCard"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(padding, padding, padding, padding);
  // The layout makes the card the child's parent; a null child leaves an empty frame.
  if (child) column->addWidget(child);
}

void AppCard::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::color(AppColors::line), 1));
  p.setBrush(AppColors::color(AppColors::white));
  p.drawRoundedRect(QRectF(rect()).adjusted(0.5, 0.5, -0.5, -0.5), m_radius, m_radius);
}

SectionHeader::SectionHeader(const QString& title, QWidget* trailing, QWidget* parent)
    : QWidget(parent), m_title(title) {
  setObjectName(QStringLiteral("sectionHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 26, 0, 12);
  row->setSpacing(0);
  auto* label = new QLabel(title, this);
  label->setObjectName(QStringLiteral("sectionTitle"));
  // Plain text keeps a title holding "<" or "&" from being read as markup.
  label->setTextFormat(Qt::PlainText);
  label->setFont(appFont(15, AppFontWeight::bold));
  QPalette pal = label->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  label->setPalette(pal);
  // The stretch gives the label the spare width and so pushes the trailing control to the end.
  row->addWidget(label, 1);
  if (trailing) {
    row->addSpacing(10);
    row->addWidget(trailing);
  }
  setSizePolicy(QSizePolicy::Preferred, QSizePolicy::Fixed);
}

}  // namespace korvane
