#pragma once

// The page of "/splash": for 3.5 seconds an animated logo (three bars rising
// like buildings, then a gold roof line), the product name and the tagline
// on the dark background; then the content fades out and the page goes to
// "/" or "/login" by the sign-in state.

#include <QPointer>
#include <QTimer>
#include <QWidget>

class QPainter;
class QVariantAnimation;

namespace korvane {

class ProviderScope;

// The logo for a progress in 0..1 (progress × 2800 = milliseconds since the
// splash started, up to 2800). 160 × 160 px.
class SplashLogo : public QWidget {
  Q_OBJECT

 public:
  static constexpr double kTotalDurationMs = 2800;

  explicit SplashLogo(QWidget* parent = nullptr);
  void setProgress(double progress);
  double progress() const { return m_progress; }
  QSize sizeHint() const override { return {160, 160}; }

  // The value of the logo segment that starts at startMs: 0 before it
  // begins, then the overshooting curve over 800 ms.
  static double segmentProgress(double progress, double startMs);

  // Paints the logo into box (a square); the drawing is never mirrored.
  static void paint(QPainter& painter, const QRectF& box, double progress);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  double m_progress = 0;
};

class SplashScreen : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kDurationMs = 3500;
  // Shares of the timeline: the logo plays until 2800 ms, the fade-out
  // starts at 3000 ms.
  static constexpr double kLogoSpan = 2800.0 / 3500.0;
  static constexpr double kHoldSpan = 3000.0 / 3500.0;

  explicit SplashScreen(ProviderScope& scope, QWidget* parent = nullptr);
  ~SplashScreen() override;

  // Puts the animation at `ms` after the start (it keeps running from there).
  void setElapsed(int ms);
  int elapsed() const;
  // The two windows of the timeline, each 0..1.
  double logoProgress() const;
  double fadeProgress() const;

  // Opacity (0..1) and downward shift (px) of a line of text that starts
  // fading in `delayMs` after the splash started.
  static double fadeUpOpacity(double logoProgress, int delayMs);
  static double fadeUpShift(double logoProgress, int delayMs);

  // The end of the timeline (the navigation timer's timeout): goes to "/"
  // or "/login" once the sign-in state is known.
  void navigateWhenSignInKnown();
  const QTimer& navigationTimer() const { return m_navigationTimer; }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  bool tryNavigate();

  ProviderScope& m_scope;
  QVariantAnimation* m_controller;
  QTimer m_navigationTimer;
  QMetaObject::Connection m_waitConnection;
};

}  // namespace korvane
