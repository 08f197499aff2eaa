/*
 * Keeps one process-wide list of toasts and one host widget that paints them over the window of
 * the latest toast. show() adds a bubble, moves the host if needed and starts the bubble, which is
 * itself an animation: its ticks repaint the host, and its last one takes it off the list. The
 * host stores no toast data; it reads the live list whenever it lays out or paints, so positions
 * follow from list order alone. Size and painting share the same padding and font metrics and must
 * be changed together.
 */
#include "core/services/toast_service.h"

#include <QEvent>
#include <QFontMetrics>
#include <QPainter>
#include <QTextLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_curves.h"
#include "core/theme/app_typography.h"
#include "core/widgets/modal_layer.h"

namespace korvane {

namespace {

constexpr int kPadX = 24;
constexpr int kPadY = 12;
constexpr int kIcon = 16;
constexpr int kGap = 8;
constexpr qreal kRadius = 20;
constexpr qreal kSlide = 0.35;

const QString kWarningGlyph = QString(QChar(0xe002));      // warning
const QString kCheckCircleGlyph = QString(QChar(0xe86c));  // check_circle
const QString kHourglassGlyph = QString(QChar(0xe88b));    // hourglass_empty

QFont messageFont() { return appFont(14.5, AppFontWeight::semibold); }

// Created on first use and kept for the whole run.
struct ToastState {
  // Weak pointers, because the bubbles are children of the host and die with it, for instance when
  // its window is deleted. liveItems() skips the entries that have become null.
  QList<QPointer<ToastBubble>> items;
  int revision = 0;
  QPointer<ToastHost> host;
};

ToastState& toastState() {
  // Never deleted, so it is still valid for bubbles and widgets that are destroyed late in the
  // shutdown.
  static ToastState* instance = new ToastState;
  return *instance;
}

// Returns a separate list, oldest first. A caller may therefore remove bubbles while looping over
// it, as dismiss() does, although remove() changes the stored list.
QList<ToastBubble*> liveItems() {
  QList<ToastBubble*> result;
  for (const auto& item : toastState().items)
    if (item) result.append(item.data());
  return result;
}

}  // namespace

// ---- ToastBubble ------------------------------------------------------------

ToastBubble::ToastBubble(QString message, ToastType type, QObject* parent)
    : QAbstractAnimation(parent), m_message(std::move(message)), m_type(type) {}

QColor ToastBubble::colour() const {
  switch (m_type) {
    case ToastType::error:
      return AppColors::color(AppColors::danger);
    case ToastType::progress:
      return AppColors::color(AppColors::ink);
    case ToastType::success:
      break;
  }
  return AppColors::color(AppColors::success);
}

QString ToastBubble::iconGlyph() const {
  switch (m_type) {
    case ToastType::error:
      return kWarningGlyph;
    case ToastType::progress:
      return kHourglassGlyph;
    case ToastType::success:
      break;
  }
  return kCheckCircleGlyph;
}

qreal ToastBubble::progress() const {
  const int t = currentTime();
  if (t <= 0) return 0;
  if (t < ToastService::kEnterMs) return qreal(t) / ToastService::kEnterMs;
  if (t < ToastService::kLeaveAtMs) return 1;
  if (t >= ToastService::kGoneAtMs) return 0;
  return 1 - qreal(t - ToastService::kLeaveAtMs) / (ToastService::kGoneAtMs - ToastService::kLeaveAtMs);
}

qreal ToastBubble::slideFraction() const {
  // The offset follows the ease-out curve of the same controller, in and out.
  return kSlide * (1 - AppCurves::easeOut.transform(progress()));
}

QSize ToastBubble::sizeFor(int availableWidth) const {
  const int width = qMin(ToastHost::kMaxWidth, availableWidth);
  // With 800 px available the bubble is 400 wide, which leaves 400 - 48 - 16 - 8 = 328 px for the
  // text. The lower bound of 1 keeps the wrapping width positive in a tiny window.
  const int textRoom = qMax(1, width - 2 * kPadX - kIcon - kGap);
  const QFontMetrics metrics(messageFont());
  // The height of 10000 is spare room, so that a long message is measured with its wrapped lines.
  // A text 20 px high gives a bubble of 20 + 24 = 44 px.
  const QRect text = metrics.boundingRect(QRect(0, 0, textRoom, 10000), Qt::AlignCenter | Qt::TextWordWrap, m_message);
  return QSize(width, qMax(kIcon, text.height()) + 2 * kPadY);
}

void ToastBubble::remove() {
  // Both the end of the timeline and dismiss() lead here; the flag makes a second call do nothing
  // while the deletion is pending.
  if (m_removed) return;
  // Leave the list (the others close the gap at once).
  m_removed = true;
  toastState().items.removeAll(this);
  ToastService::notifyItemsChanged();
  // Deferred, because this can run inside updateCurrentTime(), while the animation is still using
  // the object.
  deleteLater();
}

void ToastBubble::updateCurrentTime(int currentTime) {
  if (currentTime >= ToastService::kGoneAtMs && !m_removed) {
    remove();
    return;
  }
  // Bubbles do not paint themselves: each tick asks the host for a repaint, which reads progress()
  // again.
  if (ToastHost* host = ToastService::host()) host->update();
}

// ---- ToastHost --------------------------------------------------------------

ToastHost::ToastHost(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("toastHost"));
  // Clicks and hovers pass through to the page below.
  setAttribute(Qt::WA_TransparentForMouseEvents);
  setAttribute(Qt::WA_NoSystemBackground);
  setFocusPolicy(Qt::NoFocus);
  attachTo(parent);
}

void ToastHost::attachTo(QWidget* overlay) {
  // The filter leaves the old parent before the move; otherwise the host would go on receiving the
  // events of a window it has left.
  if (parentWidget() != nullptr) parentWidget()->removeEventFilter(this);
  if (overlay == nullptr) return;
  if (parentWidget() != overlay) setParent(overlay);
  overlay->installEventFilter(this);
  // Later resizes come through the event filter, but the current size has to be taken over here.
  setGeometry(overlay->rect());
}

bool ToastHost::eventFilter(QObject* watched, QEvent* event) {
  if (watched == parentWidget() && event->type() == QEvent::Resize) setGeometry(parentWidget()->rect());
  if (watched == parentWidget() && event->type() == QEvent::ChildAdded) {
    // Stay above dialogs opened later, so an error toast over a form is seen.
    QMetaObject::invokeMethod(
        this, [this] { raise(); }, Qt::QueuedConnection);
  }
  return QWidget::eventFilter(watched, event);
}

// An index out of range gives a null rectangle, which drawnRect() tests for.
QRect ToastHost::restingRect(int index) const {
  const auto items = liveItems();
  if (index < 0 || index >= items.size()) return {};
  // The column keeps its bottom edge: the newest sits lowest.
  int bottom = height() - kBottom;
  // Walks up from the newest. In a host of 800 x 600 with two bubbles 44 px high, the newest
  // starts at y = 576 - 4 - 44 = 528; the bottom then moves to 524 and the older one starts at
  // 476, which leaves 8 px between them.
  for (int i = static_cast<int>(items.size()) - 1; i >= 0; --i) {
    const QSize size = items[i]->sizeFor(width());
    const QRect slot((width() - size.width()) / 2, bottom - kMargin - size.height(), size.width(), size.height());
    if (i == index) return slot;
    bottom -= size.height() + 2 * kMargin;
  }
  return {};
}

QRectF ToastHost::drawnRect(int index) const {
  const auto items = liveItems();
  const QRect rest = restingRect(index);
  if (rest.isNull()) return {};
  // Shifts downwards by a share of the bubble's own height: a fraction of 0.35 on 44 px is 15.4
  // px. The neighbours' resting places are not affected.
  return QRectF(rest).translated(0, items[index]->slideFraction() * rest.height());
}

void ToastHost::paintEvent(QPaintEvent*) {
  const auto items = liveItems();
  if (items.isEmpty()) return;
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  for (int i = 0; i < items.size(); ++i) {
    const ToastBubble* bubble = items[i];
    const qreal opacity = bubble->opacity();
    // Skips a bubble at time 0, which already holds its slot but is not visible yet.
    if (opacity <= 0) continue;
    const QRectF box = drawnRect(i);
    painter.setOpacity(opacity);
    paintSoftShadow(painter, box, kRadius, {QColor::fromRgba(0x33000000), QPointF(0, 4), 15});
    painter.setPen(Qt::NoPen);
    painter.setBrush(bubble->colour());
    painter.drawRoundedRect(box, kRadius, kRadius);

    // A centred row: the icon, 8 px, the message (wrapping when long).
    const QFont font = messageFont();
    const QFontMetrics metrics(font);
    // The same text width as in sizeFor(), so the lines break where they did when the bubble's
    // height was computed.
    const int textRoom = qMax(1, qRound(box.width()) - 2 * kPadX - kIcon - kGap);
    const QRect textBounds =
        metrics.boundingRect(QRect(0, 0, textRoom, 10000), Qt::AlignCenter | Qt::TextWordWrap, bubble->message());
    const qreal rowWidth = kIcon + kGap + textBounds.width();
    // For a box of 400 px and a text of 100, the row is 124 wide and starts 138 px in. Right to
    // left, the text takes 138 to 238 and the icon 246 to 262.
    const qreal left = box.left() + (box.width() - rowWidth) / 2;
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    const QRectF iconRect(rtl ? left + rowWidth - kIcon : left, box.top(), kIcon, box.height());
    const QRectF textRect(rtl ? left : left + kIcon + kGap, box.top() + kPadY, textBounds.width(),
                          box.height() - 2 * kPadY);
    painter.setPen(Qt::white);
    painter.setFont(iconFont(kIcon));
    painter.drawText(iconRect, Qt::AlignCenter, bubble->iconGlyph());
    painter.setFont(font);
    // One more pixel on each side gives the text a little more room than was measured, so rounding
    // does not force another line break.
    painter.drawText(textRect.adjusted(-1, 0, 1, 0), Qt::AlignCenter | Qt::TextWordWrap, bubble->message());
  }
}

// ---- ToastService -----------------------------------------------------------

void ToastService::show(QWidget* context, const QString& message, ToastType type) {
  if (context == nullptr) return;  // no window: nothing shown, nothing kept
  QWidget* overlay = ModalLayer::overlayHostOf(context);
  if (overlay == nullptr) return;
  // A widget that stands in no shown window (taken out of its page, never
  // placed) has no overlay: its toast would be drawn nowhere, and the host
  // would carry it into the window of the next toast.
  if (!overlay->property(ModalLayer::kOverlayHostProperty).toBool() && !overlay->window()->isVisible()) return;
  ToastState& s = toastState();
  auto* bubble = new ToastBubble(message, type);
  s.items.append(bubble);
  if (!s.host) {
    s.host = new ToastHost(overlay);
  } else if (s.host->parentWidget() != overlay) {
    // Another window: the host moves there with the toasts it holds.
    s.host->attachTo(overlay);
  }
  // Needed after a move as well as on creation: setParent() hides a widget, and a child added to a
  // visible parent starts hidden.
  s.host->show();
  s.host->raise();
  // The bubble was created without a parent because the host may not have existed yet; from here
  // on the host owns it.
  bubble->setParent(s.host);
  bubble->setOrigin(context);
  bubble->start();
  notifyItemsChanged();
}

void ToastService::dismiss(const QWidget* context) {
  if (context == nullptr) return;
  for (ToastBubble* bubble : liveItems()) {
    // The origin is null once its widget has been deleted; such a toast is left to run out its
    // time.
    const QWidget* origin = bubble->origin();
    if (origin != nullptr && (origin == context || context->isAncestorOf(origin))) bubble->remove();
  }
}

void ToastService::notifyItemsChanged() {
  // Counts additions and removals, so a reader can tell that the list changed by comparing two
  // values.
  ++toastState().revision;
  if (toastState().host) toastState().host->update();
}

int ToastService::revision() { return toastState().revision; }

QList<ToastBubble*> ToastService::bubbles() { return liveItems(); }

ToastHost* ToastService::host() { return toastState().host; }

}  // namespace korvane
