/*
 * Implements stacked dialogs as child widgets that cover their host, without a nested event loop.
 * A layer enters a process-wide list when constructed and leaves it in closeWith(); the static
 * queries read that list to find the top layer of a window. The parent's resizes and the panel's
 * layout requests lead back to placePanel(), and the layer paints barrier and shadow beneath the
 * panel. Closing hides the layer, restores focus, emits closed() and defers deletion, so a closing
 * layer can still exist for a while.
 */
#include "core/widgets/modal_layer.h"

#include <QApplication>
#include <QHash>
#include <QImage>
#include <QMouseEvent>
#include <QPainter>
#include <QPainterPath>
#include <QPixmapCache>
#include <QTimer>

#include <algorithm>
#include <cmath>
#include <vector>

namespace korvane {

namespace {

// Every open layer of the process, in the order of opening.
QList<QPointer<ModalLayer>>& openLayers() {
  static QList<QPointer<ModalLayer>> layers;
  return layers;
}

// A widget with a focus proxy is skipped because it would pass the focus on to another widget.
bool takesTabFocus(const QWidget* w) {
  return w->isVisible() && w->isEnabled() && (w->focusPolicy() & Qt::TabFocus) && !w->focusProxy();
}

// Three box blurs approximate a Gaussian of the given sigma.
void boxBlurAlpha(QImage& image, int radius) {
  if (radius < 1) return;
  const int w = image.width();
  const int h = image.height();
  std::vector<int> line(static_cast<size_t>(std::max(w, h)));
  auto pass = [&](bool horizontal) {
    const int outer = horizontal ? h : w;
    const int inner = horizontal ? w : h;
    for (int o = 0; o < outer; ++o) {
      auto at = [&](int i) -> uchar& { return horizontal ? image.scanLine(o)[i] : image.scanLine(i)[o]; };
      // The line is copied first because the blurred values overwrite the image in place.
      for (int i = 0; i < inner; ++i) line[static_cast<size_t>(i)] = at(i);
      int sum = 0;
      const int window = 2 * radius + 1;
      // Positions beyond the ends repeat the edge pixel, so the window always holds 2 * radius + 1
      // values.
      for (int i = -radius; i <= radius; ++i) sum += line[static_cast<size_t>(std::clamp(i, 0, inner - 1))];
      for (int i = 0; i < inner; ++i) {
        at(i) = static_cast<uchar>(sum / window);
        const int add = std::clamp(i + radius + 1, 0, inner - 1);
        const int sub = std::clamp(i - radius, 0, inner - 1);
        sum += line[static_cast<size_t>(add)] - line[static_cast<size_t>(sub)];
      }
    }
  };
  for (int k = 0; k < 3; ++k) {
    pass(true);
    pass(false);
  }
}

}  // namespace

void paintSoftShadow(QPainter& painter, const QRectF& rect, qreal cornerRadius, const SoftShadow& shadow) {
  if (shadow.color.alpha() == 0 || rect.isEmpty()) return;
  // A blur radius r stands for a Gaussian of sigma r * 0.57735 + 0.5.
  const qreal sigma = shadow.blurRadius > 0 ? shadow.blurRadius * 0.57735 + 0.5 : 0;
  // A blur radius of 20 gives sigma 12.05 and a box radius of 11. Three passes spread the edge by
  // 33 pixels, so the margin of 35 leaves room for the whole blur.
  const int boxRadius = qMax(0, qRound(sigma * 0.9));
  const int margin = 3 * boxRadius + 2;
  const QSize size(qCeil(rect.width()) + 2 * margin, qCeil(rect.height()) + 2 * margin);
  // The offset is not part of the key because it is applied only when drawing; shadows differing
  // just in position share a pixmap.
  const QString key = QStringLiteral("korvane-shadow-%1x%2-%3-%4-%5")
                          .arg(size.width())
                          .arg(size.height())
                          .arg(cornerRadius)
                          .arg(boxRadius)
                          .arg(shadow.color.rgba(), 0, 16);
  QPixmap pixmap;
  if (!QPixmapCache::find(key, &pixmap)) {
    QImage mask(size, QImage::Format_Alpha8);
    mask.fill(0);
    {
      QPainter p(&mask);
      p.setRenderHint(QPainter::Antialiasing);
      p.setPen(Qt::NoPen);
      p.setBrush(Qt::black);
      p.drawRoundedRect(QRectF(margin, margin, rect.width(), rect.height()), cornerRadius, cornerRadius);
    }
    boxBlurAlpha(mask, boxRadius);
    QImage tinted(size, QImage::Format_ARGB32_Premultiplied);
    tinted.fill(Qt::transparent);
    {
      QPainter p(&tinted);
      p.fillRect(tinted.rect(), shadow.color);
      // DestinationIn keeps the flat colour in proportion to the mask's alpha, which turns the
      // blurred shape into a tinted shadow.
      p.setCompositionMode(QPainter::CompositionMode_DestinationIn);
      p.drawImage(0, 0, mask);
    }
    pixmap = QPixmap::fromImage(tinted);
    QPixmapCache::insert(key, pixmap);
  }
  // The pixmap is larger than the rectangle by the margin on each side, so it starts that much
  // further up and left.
  painter.drawPixmap(rect.topLeft() + shadow.offset - QPointF(margin, margin), pixmap);
}

QWidget* ModalLayer::overlayHostOf(const QWidget* context) {
  if (context == nullptr) return nullptr;
  for (const QWidget* w = context; w != nullptr; w = w->parentWidget()) {
    // The mark is tested before the window check, so a top-level window can itself be the marked
    // host.
    if (w->property(kOverlayHostProperty).toBool()) return const_cast<QWidget*>(w);
    if (w->isWindow()) break;
  }
  return context->window();
}

ModalLayer::ModalLayer(QWidget* context, QColor barrier) : QWidget(overlayHostOf(context)), m_barrier(barrier) {
  setObjectName(QStringLiteral("modalLayer"));
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  // Remembered now, before focusFirst() moves the focus into the panel; closeWith() returns it
  // there.
  m_previousFocus = QApplication::focusWidget();
  openLayers().append(this);
  if (parentWidget() != nullptr) parentWidget()->installEventFilter(this);
  fitToWindow();
  raise();
  show();
  // Take the focus once the panel is in place.
  QTimer::singleShot(0, this, [this] {
    if (!m_closing) focusFirst();
  });
}

ModalLayer::~ModalLayer() {
  openLayers().removeAll(this);
  openLayers().removeAll(nullptr);
}

void ModalLayer::setPanel(QWidget* panel) {
  m_panel = panel;
  if (panel == nullptr) return;
  panel->setParent(this);
  panel->installEventFilter(this);
  panel->show();
  placePanel();
  update();
}

void ModalLayer::setPanelShadow(const SoftShadow& shadow, qreal cornerRadius) {
  m_shadow = shadow;
  m_shadowRadius = cornerRadius;
  update();
}

bool ModalLayer::closeWith(const QVariant& result) {
  if (m_closing) return false;
  // Set before anything else, so a nested closeWith() from a slot or focus change returns false
  // and closed() is emitted once.
  m_closing = true;
  // Must precede the isCovered() test below, or this layer would still count as the top one and
  // block the focus return.
  openLayers().removeAll(this);
  // Read before hide(), which takes the focus away from widgets inside the layer.
  const bool hadFocus = isAncestorOf(QApplication::focusWidget());
  hide();
  if (hadFocus && m_previousFocus && !isCovered(m_previousFocus) && m_previousFocus->isVisible()) {
    m_previousFocus->setFocus(Qt::OtherFocusReason);
  }
  emit closed(result);
  // Deferred because this may run inside an event handler of the layer or of one of its children.
  deleteLater();
  return true;
}

bool ModalLayer::maybePop() {
  if (m_closing) return false;
  if (m_popAllowed && !m_popAllowed()) return false;
  return closeWith(QVariant());
}

ModalLayer* ModalLayer::enclosing(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    // A closing layer is passed over and the walk continues to its ancestors.
    if (auto* layer = qobject_cast<ModalLayer*>(const_cast<QWidget*>(w)); layer && !layer->m_closing) return layer;
  }
  return nullptr;
}

QList<ModalLayer*> ModalLayer::layersOf(const QWidget* widget) {
  QList<ModalLayer*> result;
  if (widget == nullptr) return result;
  const QWidget* window = widget->window();
  for (const auto& layer : openLayers()) {
    if (layer && !layer->m_closing && layer->window() == window) result.append(layer.data());
  }
  return result;
}

ModalLayer* ModalLayer::topOf(const QWidget* widget) {
  const auto layers = layersOf(widget);
  return layers.isEmpty() ? nullptr : layers.last();
}

void ModalLayer::closeAllOf(const QWidget* widget) {
  auto layers = layersOf(widget);
  for (auto it = layers.rbegin(); it != layers.rend(); ++it) {
    QPointer<ModalLayer> layer(*it);
    if (layer) layer->closeWith();
  }
}

bool ModalLayer::isInClosingLayer(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    if (auto* layer = qobject_cast<const ModalLayer*>(w); layer && layer->m_closing) return true;
  }
  return false;
}

bool ModalLayer::isCovered(const QWidget* widget) {
  ModalLayer* top = topOf(widget);
  if (top == nullptr) return false;
  // The top layer and its contents are uncovered; anything else in the window, including a lower
  // layer, is covered.
  return widget != top && !top->isAncestorOf(widget);
}

void ModalLayer::placePanel() {
  if (!m_panel) return;
  // In an 800x600 layer, a hint of 400x700 is cut to 400x600 and placed at (200, 0).
  QSize size = m_panel->sizeHint().boundedTo(this->size());
  m_panel->setGeometry(QRect(QPoint((width() - size.width()) / 2, (height() - size.height()) / 2), size));
}

void ModalLayer::focusFirst() {
  // The focus enters the dialog without landing in a field (a field that
  // wants it asks for it); Tab then goes round the dialog's widgets.
  if (!m_panel) return;
  // A field that asked for the focus before the timer fired keeps it.
  if (m_panel->isAncestorOf(QApplication::focusWidget())) return;
  m_panel->setFocus(Qt::OtherFocusReason);
}

void ModalLayer::fitToWindow() {
  if (parentWidget() == nullptr) return;
  setGeometry(parentWidget()->rect());
  placePanel();
}

bool ModalLayer::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) {
    fitToWindow();
  } else if (watched == m_panel && event->type() == QEvent::LayoutRequest) {
    placePanel();
    // The shadow is painted by the layer, not the panel, so the layer must repaint when the panel
    // moves or grows.
    update();
  }
  return QWidget::eventFilter(watched, event);
}

bool ModalLayer::event(QEvent* event) {
  // The layer has no QLayout of its own, so a child's updateGeometry() arrives here as a
  // LayoutRequest.
  if (event->type() == QEvent::LayoutRequest) {
    placePanel();
    update();
  }
  return QWidget::event(event);
}

void ModalLayer::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.fillRect(rect(), m_barrier);
  if (m_panel && m_panel->isVisible()) {
    painter.setRenderHint(QPainter::Antialiasing);
    paintSoftShadow(painter, QRectF(m_panel->geometry()), m_shadowRadius, m_shadow);
  }
}

void ModalLayer::mousePressEvent(QMouseEvent* event) {
  // Presses that reach the layer itself fell on the barrier (the panel and
  // its children take their own).
  m_pressOnBarrier = !(m_panel && m_panel->geometry().contains(event->position().toPoint()));
  // Accepting stops the press from travelling on to the widgets that contain the layer.
  event->accept();
}

void ModalLayer::mouseReleaseEvent(QMouseEvent* event) {
  event->accept();
  const bool onBarrier = !(m_panel && m_panel->geometry().contains(event->position().toPoint()));
  // Press and release must both fall on the barrier: a drag that starts there and ends over the
  // panel closes nothing.
  if (m_pressOnBarrier && onBarrier && m_barrierDismissible && event->button() == Qt::LeftButton) {
    m_pressOnBarrier = false;
    closeWith(QVariant());
  }
  m_pressOnBarrier = false;
}

bool ModalLayer::focusNextPrevChild(bool next) {
  // Tab and Shift+Tab go round the widgets of this layer only.
  QWidget* start = QApplication::focusWidget();
  // With the focus outside the layer there is no starting point in it, so Tab first brings the
  // focus in.
  if (start == nullptr || !isAncestorOf(start)) {
    focusFirst();
    return true;
  }
  QWidget* w = start;
  for (;;) {
    w = next ? w->nextInFocusChain() : w->previousInFocusChain();
    // The focus chain is a ring through the whole window. Back at the start, no other widget
    // qualifies; returning true keeps the focus where it is.
    if (w == nullptr || w == start) return true;
    if (isAncestorOf(w) && takesTabFocus(w)) {
      w->setFocus(next ? Qt::TabFocusReason : Qt::BacktabFocusReason);
      return true;
    }
  }
}

DialogPanel::DialogPanel(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("dialogPanel"));
  // The corners outside the rounded shape stay unpainted, so the layer's barrier and shadow show
  // through.
  setAttribute(Qt::WA_NoSystemBackground);
}

void DialogPanel::setCornerRadius(qreal radius) {
  m_radius = radius;
  update();
}

void DialogPanel::setBorder(QColor colour, qreal width) {
  m_border = colour;
  m_borderWidth = width;
  update();
}

void DialogPanel::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  // A pen is centred on its path, so half the width is taken off each side: a border of 2 is inset
  // by 1 and stays inside the widget.
  const qreal inset = m_borderWidth / 2;
  painter.setPen(m_borderWidth > 0 ? QPen(m_border, m_borderWidth) : Qt::NoPen);
  painter.setBrush(Qt::white);
  painter.drawRoundedRect(QRectF(rect()).adjusted(inset, inset, -inset, -inset), m_radius, m_radius);
}

}  // namespace korvane
