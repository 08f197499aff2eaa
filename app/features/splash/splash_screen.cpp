/*
 * Paints the splash from one clock and leaves it by another. m_controller runs for kDurationMs and
 * triggers repaints; paintEvent() works out the picture from its current time, through
 * logoProgress() and fadeProgress(). m_navigationTimer runs for the same duration and calls
 * navigateWhenSignInKnown(), which goes on at once if the sign-in state is known or else waits for
 * it to change. Moving the animation with setElapsed() does not move the timer.
 */
#include "features/splash/splash_screen.h"

#include <QFontMetricsF>
#include <QPainter>
#include <QPainterPath>
#include <QVariantAnimation>

#include <algorithm>

#include "core/navigation/app_navigator.h"
#include "core/theme/app_theme.h"
#include "features/auth/data/auth_providers.h"

namespace korvane {

namespace {

constexpr QRgb kTaglineColour = AppColors::gold;
constexpr double kFadeUpMs = 800;
constexpr double kFadeUpRise = 15;

const QString kProductName = QStringLiteral("كورفان");
const QString kTagline = QStringLiteral("لإدارة التعهدات والحسابات");

double clamp01(double v) { return std::clamp(v, 0.0, 1.0); }

double segment(double progress, double startMs) { return SplashLogo::segmentProgress(progress, startMs); }

QFont nameFont() {
  QFont f = appFont(46, AppFontWeight::bold);
  f.setLetterSpacing(QFont::AbsoluteSpacing, 1.5);
  return f;
}

QFont taglineFont() { return appFont(16.5, AppFontWeight::regular); }

}  // namespace

SplashLogo::SplashLogo(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SplashLogo"));
  setFixedSize(160, 160);
}

void SplashLogo::setProgress(double progress) {
  if (progress == m_progress) return;
  m_progress = progress;
  update();
}

// Progress is turned back into milliseconds so that each segment can be given a start time:
// progress 0.5 is 1400 ms, which for a start of 1300 is 100 ms in, or 0.125 of the way along the
// curve. The curve overshoots, so callers clamp the result where it must not pass 1.
double SplashLogo::segmentProgress(double progress, double startMs) {
  const double elapsed = progress * kTotalDurationMs - startMs;
  if (elapsed <= 0) return 0;
  return AppCurves::splashOvershoot.transformInternal(clamp01(elapsed / 800.0));
}

void SplashLogo::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  paint(painter, QRectF(rect()), m_progress);
}

void SplashLogo::paint(QPainter& painter, const QRectF& box, double progress) {
  painter.save();
  painter.setRenderHint(QPainter::Antialiasing);
  // The coordinates below are on a 120-unit grid; a 160 px box gives a scale of 4/3.
  const double s = box.width() / 120.0;
  auto at = [&](double x, double y) { return QPointF(box.left() + x * s, box.top() + y * s); };

  struct Bar {
    double left, top, right, bottom;
    double startMs;
    QRgb colour;
  };
  const Bar bars[] = {{15, 55, 39, 110, 200, AppColors::wash},
                      {48, 25, 72, 110, 400, AppColors::white},
                      {81, 45, 105, 110, 600, AppColors::wash}};
  painter.setPen(Qt::NoPen);
  for (const Bar& bar : bars) {
    const double g = segment(progress, bar.startMs);
    if (g <= 0) continue;
    // Stretched about the bottom edge: the base stays on y = 110.
    const double height = (bar.bottom - bar.top) * g;
    // The unclamped value drives the height, so the overshoot shows as a bar briefly taller than
    // its final size. For the middle bar a value of 0.5 gives 42.5 units, from y = 67.5 down to
    // 110. The opacity is clamped, since it has no meaning above 1.
    const QRectF r(at(bar.left, bar.bottom - height), at(bar.right, bar.bottom));
    painter.setBrush(AppColors::withOpacity(bar.colour, clamp01(g)));
    painter.drawRoundedRect(r, 4 * s, 4 * s);
  }

  const double roof = segment(progress, 1300);
  if (roof > 0) {
    QPen pen(AppColors::withOpacity(AppColors::gold, clamp01(roof)), 8);  // 8 px, not scaled
    pen.setCapStyle(Qt::RoundCap);
    painter.setPen(pen);
    painter.drawLine(at(5, 15), at(5 + 110 * roof, 15));
  }
  painter.restore();
}

SplashScreen::SplashScreen(ProviderScope& scope, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_controller(new QVariantAnimation(this)) {
  setObjectName(QStringLiteral("SplashScreen"));
  // Qt does not clear the background with this attribute set, so paintEvent() must fill the whole
  // rectangle, and does so before its early return.
  setAttribute(Qt::WA_OpaquePaintEvent);
  m_controller->setStartValue(0.0);
  m_controller->setEndValue(1.0);
  m_controller->setDuration(kDurationMs);
  connect(m_controller, &QVariantAnimation::valueChanged, this, [this] { update(); });
  m_controller->start();

  m_navigationTimer.setSingleShot(true);
  connect(&m_navigationTimer, &QTimer::timeout, this, &SplashScreen::navigateWhenSignInKnown);
  m_navigationTimer.start(kDurationMs);
}

SplashScreen::~SplashScreen() {
  m_navigationTimer.stop();
  disconnect(m_waitConnection);
}

void SplashScreen::setElapsed(int ms) {
  m_controller->setCurrentTime(std::clamp(ms, 0, kDurationMs));
  update();
}

int SplashScreen::elapsed() const { return m_controller->currentTime(); }

double SplashScreen::logoProgress() const {
  const double t = static_cast<double>(elapsed()) / kDurationMs;
  return clamp01(t / kLogoSpan);
}

// The fade covers the last 500 ms: at 3250 ms half of that has passed and the result is 0.5.
double SplashScreen::fadeProgress() const {
  const double t = static_cast<double>(elapsed()) / kDurationMs;
  if (t <= kHoldSpan) return 0;
  return clamp01((t - kHoldSpan) / (1.0 - kHoldSpan));
}

double SplashScreen::fadeUpOpacity(double logoProgress, int delayMs) {
  const double elapsed = logoProgress * SplashLogo::kTotalDurationMs - delayMs;
  return AppCurves::ease.transformInternal(clamp01(elapsed / kFadeUpMs));
}

double SplashScreen::fadeUpShift(double logoProgress, int delayMs) {
  return (1.0 - fadeUpOpacity(logoProgress, delayMs)) * kFadeUpRise;
}

void SplashScreen::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setRenderHint(QPainter::Antialiasing);
  painter.setRenderHint(QPainter::TextAntialiasing);
  painter.fillRect(rect(), AppColors::color(AppColors::ink));

  const double contentOpacity = 1.0 - fadeProgress();
  if (contentOpacity <= 0) return;
  const double progress = logoProgress();

  const QFont name = nameFont();
  const QFont tagline = taglineFont();
  const QFontMetricsF nameMetrics(name, this);
  const QFontMetricsF taglineMetrics(tagline, this);
  const double logoSize = 160;
  // The gaps of 24 and 6 are used again below when y advances; change them in both places or the
  // block is no longer centred.
  const double total = logoSize + 24 + nameMetrics.height() + 6 + taglineMetrics.height();
  double y = (height() - total) / 2.0;

  painter.setOpacity(contentOpacity);
  SplashLogo::paint(painter, QRectF((width() - logoSize) / 2.0, y, logoSize, logoSize), progress);
  y += logoSize + 24;

  auto drawLine = [&](const QString& text, const QFont& font, const QFontMetricsF& metrics, QRgb colour, int delayMs) {
    const double opacity = fadeUpOpacity(progress, delayMs);
    if (opacity > 0) {
      // setOpacity() replaces the previous value instead of multiplying into it, so the fade of
      // the whole content has to be included here.
      painter.setOpacity(contentOpacity * opacity);
      painter.setFont(font);
      painter.setPen(AppColors::color(colour));
      const QRectF line(0, y + fadeUpShift(progress, delayMs), width(), metrics.height());
      painter.drawText(line, Qt::AlignHCenter | Qt::AlignVCenter | Qt::TextSingleLine, text);
    }
    // Advanced even for a line that is still invisible, so that the next one keeps its place.
    y += metrics.height();
  };
  drawLine(kProductName, name, nameMetrics, AppColors::white, 1800);
  y += 6;
  // With 800 ms of fading this line ends at 2800 ms, just where logoProgress() reaches 1 and
  // stops; a later delay would leave the text short of the end of its fade.
  drawLine(kTagline, tagline, taglineMetrics, kTaglineColour, 2000);
}

void SplashScreen::navigateWhenSignInKnown() {
  if (tryNavigate()) return;
  // Still loading: wait for the sign-in state (the content stays faded out).
  m_waitConnection = connect(&m_scope.read(authProvider), &NotifierBase::changed, this, [this] { tryNavigate(); });
}

bool SplashScreen::tryNavigate() {
  const AsyncValue<AuthStatus> auth = m_scope.read(authProvider).state();
  if (auth.isLoading()) return false;
  // A sign-in state that could not be read counts as signed out, as the
  // route guard counts it.
  const bool signedIn = !auth.hasError() && auth.value() && *auth.value() == AuthStatus::authenticated;
  // Drops the wait so that further sign-in changes do not navigate a second time. When the state
  // was already known at the timeout there is no such connection and this does nothing.
  disconnect(m_waitConnection);
  // The router removes this page with deleteLater, so it is safe to go from here.
  m_scope.read(appNavigatorProvider).go(signedIn ? QStringLiteral("/") : QStringLiteral("/login"));
  return true;
}

}  // namespace korvane
