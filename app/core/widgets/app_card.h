#pragma once

// A plain bordered card around a child, and the title of a page section.

#include <QWidget>

class QHBoxLayout;

namespace korvane {

// White, 1 px border in the line colour, corner radius 10 (unless set), 16 px inside.
class AppCard : public QWidget {
  Q_OBJECT

 public:
  explicit AppCard(QWidget* child, int padding = 16, QWidget* parent = nullptr);

  QWidget* child() const { return m_child; }
  void setCornerRadius(int radius) {
    m_radius = radius;
    update();
  }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* m_child;
  int m_radius = 10;
};

// A section title (15 bold ink, taking the free width) with an optional
// control at the end side; 26 px above, 12 px below.
class SectionHeader : public QWidget {
  Q_OBJECT

 public:
  explicit SectionHeader(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);

  QString title() const { return m_title; }

 private:
  QString m_title;
};

}  // namespace korvane
