#pragma once

// The breadcrumb trail at the top of a page: each item after " / ", a link
// (ink, underlined while hovered or focused) when it has a location, the
// current page (muted, plain) when it has none. A link that is pressed asks
// the trail's owner to go there with navigateRequested().

#include <QAbstractButton>
#include <QList>
#include <QString>
#include <QWidget>

namespace korvane {

struct Breadcrumb {
  QString label;
  QString location;  // empty marks the current page
};

// One item of the trail: a button when it has a location (focusable, pressed
// with Enter or Space), plain text otherwise.
class CrumbLink : public QAbstractButton {
  Q_OBJECT

 public:
  CrumbLink(const Breadcrumb& item, QWidget* parent = nullptr);
  bool isHovered() const { return m_hovered; }
  bool hasAction() const { return !m_location.isEmpty(); }
  QString location() const { return m_location; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;
  void enterEvent(QEnterEvent* event) override;
  void leaveEvent(QEvent* event) override;
  void keyPressEvent(QKeyEvent* event) override;

 private:
  QString m_location;
  bool m_hovered = false;
};

class Crumbs : public QWidget {
  Q_OBJECT

 public:
  explicit Crumbs(const QList<Breadcrumb>& items = {}, QWidget* parent = nullptr);
  void setItems(const QList<Breadcrumb>& items);
  QList<CrumbLink*> links() const;

 signals:
  void navigateRequested(const QString& location);
};

}  // namespace korvane
