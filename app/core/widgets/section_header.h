#pragma once

// SectionHeader: a section title with an optional trailing control.
// AppCard: a white, bordered card around a child.

#include <QString>
#include <QWidget>

namespace korvane {

class SectionHeader : public QWidget {
  Q_OBJECT

 public:
  // 26 px space above, 12 px below; the title takes the free width.
  explicit SectionHeader(const QString& title, QWidget* trailing = nullptr, QWidget* parent = nullptr);
};

class AppCard : public QWidget {
  Q_OBJECT

 public:
  // The child is held with 16 px inner margin on all sides.
  explicit AppCard(QWidget* child = nullptr, QWidget* parent = nullptr);
  void setChild(QWidget* child);
  QWidget* child() const { return m_child; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QWidget* m_child = nullptr;
};

// Paints the card box (white, 1 px border in the line colour) into rect.
void paintCardBox(QWidget* widget, qreal radius);

}  // namespace korvane
