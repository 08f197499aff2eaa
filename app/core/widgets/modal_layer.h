#pragma once

// A layer inside a top-level window that holds one dialog: a barrier that
// dims and covers the whole window, with a panel placed on it. Modal forms,
// the confirmation dialog and the date picker are such layers; they stack in
// the order they were opened, like routes on the window's navigator, and
// nothing below the top one takes input (clicks hit the barrier, Tab stays
// inside the top layer). There is no nested event loop: a layer reports its
// end through closed(result) exactly once.

#include <QColor>
#include <QList>
#include <QPointer>
#include <QVariant>
#include <QWidget>

#include <functional>

namespace korvane {

struct SoftShadow {
  QColor color = Qt::transparent;
  QPointF offset;
  qreal blurRadius = 0;
};

class ModalLayer : public QWidget {
  Q_OBJECT

 public:
  // The toolkit's usual dimming of a dialog barrier (black at 54 %).
  static constexpr QRgb kDefaultBarrier = 0x8A000000;

  // Opens an empty layer over the window that holds `context`, above every
  // layer already open there. The caller sets the panel.
  explicit ModalLayer(QWidget* context, QColor barrier = QColor::fromRgba(kDefaultBarrier));
  ~ModalLayer() override;

  // The widget placed on the barrier; placed by placePanel() on every resize.
  void setPanel(QWidget* panel);
  QWidget* panel() const { return m_panel; }
  void setPanelShadow(const SoftShadow& shadow, qreal cornerRadius);

  // A tap on the barrier closes the layer without a result (default true).
  void setBarrierDismissible(bool dismissible) { m_barrierDismissible = dismissible; }

  // Closes the layer with `result` (an invalid QVariant is "no result"),
  // gives the focus back to where it was and deletes the layer later. A
  // second call does nothing and returns false.
  bool closeWith(const QVariant& result = {});
  // A back action (Esc): closes without a result unless the layer refuses.
  bool maybePop();
  void setPopAllowed(std::function<bool()> allowed) { m_popAllowed = std::move(allowed); }
  bool isClosing() const { return m_closing; }

  // Where layers and toasts of `context` go: the nearest ancestor marked as
  // overlay host (the keyboard layer around the routed content, so that the
  // theme of the root reaches them), else its top-level window.
  static QWidget* overlayHostOf(const QWidget* context);
  static constexpr const char* kOverlayHostProperty = "korvaneOverlayHost";

  // The open layer that holds `widget` (itself a layer or inside one).
  static ModalLayer* enclosing(const QWidget* widget);
  // Open layers of the window of `widget`, bottom to top.
  static QList<ModalLayer*> layersOf(const QWidget* widget);
  static ModalLayer* topOf(const QWidget* widget);
  // Closes every open layer of the window of `widget`, newest first, without
  // a result. For the router when the page under them is replaced by one of
  // another frame (the lock screen must not stay covered by a form).
  static void closeAllOf(const QWidget* widget);
  // True when the widget lies in a layer that has been closed (and waits to
  // be deleted).
  static bool isInClosingLayer(const QWidget* widget);
  // True when an open layer of the widget's window lies above the widget.
  static bool isCovered(const QWidget* widget);

 signals:
  void closed(const QVariant& result);

 protected:
  // Places the panel for the current size of the layer; the default centres
  // it at its size hint, kept inside the layer.
  virtual void placePanel();
  // Where the focus goes when the layer opens (default: the panel itself).
  virtual void focusFirst();

  bool eventFilter(QObject* watched, QEvent* event) override;
  bool event(QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  bool focusNextPrevChild(bool next) override;

 private:
  void fitToWindow();

  QColor m_barrier;
  QPointer<QWidget> m_panel;
  QPointer<QWidget> m_previousFocus;
  SoftShadow m_shadow;
  qreal m_shadowRadius = 0;
  bool m_barrierDismissible = true;
  bool m_closing = false;
  bool m_pressOnBarrier = false;
  std::function<bool()> m_popAllowed;
};

// The white surface of a dialog: rounded corners and an optional border.
class DialogPanel : public QWidget {
  Q_OBJECT

 public:
  explicit DialogPanel(QWidget* parent = nullptr);
  void setCornerRadius(qreal radius);
  qreal cornerRadius() const { return m_radius; }
  // A width of 0 draws no border.
  void setBorder(QColor colour, qreal width);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal m_radius = 12;
  QColor m_border = Qt::transparent;
  qreal m_borderWidth = 0;
};

// Paints a blurred drop shadow of a rounded rectangle (as a style sheet's
// box-shadow: colour, offset, blur radius).
void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, const SoftShadow& shadow);

}  // namespace korvane
