#pragma once

// The breadcrumb trail at the top of a page: each item after " / ", a link
// (ink, underlined while hovered or focused) when it has a location, the
// current page (muted, plain) when it has none. A link that is pressed asks
// the trail's owner to go there with navigateRequested().

#include <QList>
#include <QString>
#include <QWidget>

#include "core/widgets/nav_button.h"

namespace korvane {

struct Breadcrumb {
  QString label;
  QString location;  // empty marks the current page
};

// One item of the trail: a button when it has a location (focusable, pressed
// with Enter or Space), plain text otherwise.
class CrumbLink : public NavButton {
  Q_OBJECT

 public:
  CrumbLink(const Breadcrumb& item, QWidget* parent = nullptr);
  bool hasAction() const { return !m_location.isEmpty(); }
  QString location() const { return m_location; }
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_location;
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
