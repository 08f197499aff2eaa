#pragma once

// The base of the kit's navigation items (sidebar links, bottom tiles,
// crumbs): a button drawn by its subclass, reached with Tab (a mouse press
// leaves no focus mark), pressed with Enter as well as Space, hovered while
// the mouse is over it, named for assistive tools.

#include <QAbstractButton>
#include <QString>

namespace korvane {

class NavButton : public QAbstractButton {
  Q_OBJECT

 public:
  explicit NavButton(const QString& accessibleName, QWidget* parent = nullptr);
  bool isHovered() const { return m_hovered; }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  bool m_hovered = false;
};

}  // namespace korvane
