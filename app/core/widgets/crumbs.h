#pragma once

// The breadcrumb trail at the top of a page: each item after " / ", a link
// (ink, underlined while hovered or focused) when it has a location, the
// current page (muted, plain) when it has none. A link that is pressed asks
// the trail's owner to go there with navigateRequested(). The trail wraps;
// an item longer than a whole line is cut with an ellipsis at the line's
// width (its full text in its tooltip), so that a long project name never
// widens the page.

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
// with Enter or Space), plain text otherwise. It asks for its whole text's
// width and makes do with less, eliding.
class CrumbLink : public NavButton {
  Q_OBJECT

 public:
  CrumbLink(const Breadcrumb& item, QWidget* parent = nullptr);
  bool hasAction() const { return !m_location.isEmpty(); }
  QString location() const { return m_location; }
  // True while its width cuts the label.
  bool isElided() const;
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  QString shownText() const;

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
