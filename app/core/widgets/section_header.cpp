/*
 * Builds a section's title row and the white card drawn around a child widget. AppCard holds at
 * most one child and draws its box through paintCardBox, a free function for use inside a widget's
 * paintEvent.
 */
#include "core/widgets/section_header.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"

namespace korvane {

SectionHeader::SectionHeader(const QString& title, QWidget* trailing, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SectionHeader"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 26, 0, 12);
  row->setSpacing(10);
  auto* label = new QLabel(title, this);
  label->setObjectName(QStringLiteral("sectionTitle"));
  label->setTextFormat(Qt::PlainText);
  label->setFont(appFont(15, AppFontWeight::bold));
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, AppColors::color(AppColors::ink));
  label->setPalette(p);
  row->addWidget(label, 1);
  if (trailing != nullptr) row->addWidget(trailing);
}

void paintCardBox(QWidget* widget, qreal radius) {
  QPainter p(widget);
  p.setRenderHint(QPainter::Antialiasing);
  p.setPen(QPen(AppColors::color(AppColors::line), 1));
  p.setBrush(AppColors::color(AppColors::white));
  // A 1 px pen is centred on its path, so the half-pixel inset keeps the border inside the widget:
  // at 100 px wide the path runs from 0.5 to 99.5.
  p.drawRoundedRect(QRectF(widget->rect()).adjusted(0.5, 0.5, -0.5, -0.5), radius, radius);
}

AppCard::AppCard(QWidget* child, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("AppCard"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(16, 16, 16, 16);
  setChild(child);
}

void AppCard::setChild(QWidget* child) {
  // The old child is deleted only back in the event loop, so its own slots may call this.
  if (m_child != nullptr) {
    layout()->removeWidget(m_child);
    m_child->deleteLater();
  }
  m_child = child;
  if (child != nullptr) layout()->addWidget(child);
}

void AppCard::paintEvent(QPaintEvent*) { paintCardBox(this, 10); }

}  // namespace korvane
