#pragma once

// The one way the application reports the outcome of an action: a green or
// red bubble (or a neutral ink one for work under way) at the bottom centre of the window that fades and slides in
// over 300 ms, stays until 3 s after it appeared and is gone 300 ms later.
// Toasts stack (the newest at the bottom), never replace one another, and
// let clicks pass through to the page below.

#include <QAbstractAnimation>
#include <QColor>
#include <QList>
#include <QPointer>
#include <QString>
#include <QWidget>

namespace korvane {

// progress: a neutral bubble for work that has started and whose outcome
// comes later in its own toast (never green before anything succeeded).
enum class ToastType { success, error, progress };

class ToastBubble;

// The drawing of all toasts: one transparent layer over the whole window.
class ToastHost : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kBottom = 24;
  static constexpr int kMaxWidth = 400;
  static constexpr int kMargin = 4;

  explicit ToastHost(QWidget* parent);
  // Moves the host into another window's overlay.
  void attachTo(QWidget* overlay);
  // Where bubble `index` (oldest first) rests, in host coordinates.
  QRect restingRect(int index) const;
  // Where it is drawn now (sliding in or out).
  QRectF drawnRect(int index) const;

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;
  void paintEvent(QPaintEvent* event) override;
};

class ToastService {
 public:
  ToastService() = delete;

  static constexpr int kEnterMs = 300;
  static constexpr int kLeaveAtMs = 3000;
  static constexpr int kGoneAtMs = 3300;

  static void show(QWidget* context, const QString& message, ToastType type);
  static void success(QWidget* context, const QString& message) { show(context, message, ToastType::success); }
  static void error(QWidget* context, const QString& message) { show(context, message, ToastType::error); }
  static void progress(QWidget* context, const QString& message) { show(context, message, ToastType::progress); }

  // Takes the toasts shown for `context` (or a widget inside it) off the
  // screen at once: what they said no longer holds once that page is left
  // (a wrong PIN, after the right one unlocked the application).
  static void dismiss(const QWidget* context);

  // Redraws the host after the list changed.
  static void notifyItemsChanged();
  static int revision();

  // The toasts on screen, oldest first, and the layer that draws them.
  static QList<ToastBubble*> bubbles();
  static ToastHost* host();
};

// One toast: its text, icon and colour, and its whole life on one timeline
// (0-300 ms in, shown until 3000 ms, out until 3300 ms, then removed).
class ToastBubble : public QAbstractAnimation {
  Q_OBJECT

 public:
  ToastBubble(QString message, ToastType type, QObject* parent = nullptr);

  const QString& message() const { return m_message; }
  // The widget the toast was shown for; null once it is gone.
  QWidget* origin() const { return m_origin; }
  void setOrigin(QWidget* origin) { m_origin = origin; }
  // Leaves the screen now, without fading.
  void remove();
  ToastType type() const { return m_type; }
  QColor colour() const;
  QString iconGlyph() const;

  int duration() const override { return ToastService::kGoneAtMs; }
  // 0 (hidden) .. 1 (shown): the controller's value at the current time.
  qreal progress() const;
  qreal opacity() const { return progress(); }
  // How far below its resting place it is drawn, as a share of its height.
  qreal slideFraction() const;

  // Size for the available width (400 px or less).
  QSize sizeFor(int availableWidth) const;

 protected:
  void updateCurrentTime(int currentTime) override;

 private:
  QString m_message;
  ToastType m_type;
  QPointer<QWidget> m_origin;
  bool m_removed = false;
};

}  // namespace korvane
