#pragma once

// The breadcrumb trail at the top of a page: each item after " / ", a link
// (ink, underlined while hovered) when it has an action, the current page
// (muted, plain) when it has none.

#include <QLabel>
#include <QList>
#include <QString>
#include <QWidget>

#include <functional>

namespace korvane {

struct Breadcrumb {
  QString label;
  std::function<void()> action;  // none marks the current page
};

// One item of the trail; hovered while the mouse is over it.
class CrumbLink : public QLabel {
  Q_OBJECT

 public:
  CrumbLink(const Breadcrumb& item, QWidget* parent = nullptr);
  bool isHovered() const { return m_hovered; }
  bool hasAction() const { return static_cast<bool>(m_action); }

 protected:
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  void refresh();
  std::function<void()> m_action;
  bool m_hovered = false;
};

class Crumbs : public QWidget {
  Q_OBJECT

 public:
  explicit Crumbs(const QList<Breadcrumb>& items = {}, QWidget* parent = nullptr);
  void setItems(const QList<Breadcrumb>& items);
  QList<CrumbLink*> links() const;
};

}  // namespace korvane
