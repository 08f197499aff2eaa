#include "core/router/app_router.h"

#include <QDebug>
#include <QTimer>
#include <QVariant>
#include <QWidget>

namespace korvane {

namespace {

constexpr const char* kRouterProperty = "korvaneRouter";

const QString kSplash = QStringLiteral("/splash");

}  // namespace

AppRouter::AppRouter(ProviderScope& scope, std::vector<RouteDef> routes, std::unique_ptr<RouteGuard> guard,
                     QObject* parent)
    : QObject(parent), m_scope(scope), m_routes(std::move(routes)), m_guard(std::move(guard)) {
  connect(m_guard.get(), &RouteGuard::changed, this, &AppRouter::scheduleRefresh);
}

void AppRouter::start(const QString& initialLocation) {
  m_started = true;
  const bool platformDefault = initialLocation.isEmpty() || initialLocation == QLatin1String("/");
  setLocation(platformDefault ? kSplash : guarded(initialLocation));
}

void AppRouter::go(const QString& location) {
  m_started = true;
  const QString target = guarded(location);
  // A navigation that the guard holds back on the splash (a state still
  // loading) is taken up again when the states change: the splash page has
  // already made its one decision and the guard never moves it.
  m_heldBack = (target == kSplash && location != kSplash) ? std::optional<QString>(location) : std::nullopt;
  if (target != m_location) setLocation(target);
}

void AppRouter::setLocation(const QString& location) {
  m_location = location;
  emit locationChanged(m_location);
}

QString AppRouter::guarded(const QString& location) {
  QString current = location;
  for (int i = 0; i < kMaxRedirects; ++i) {
    const std::optional<QString> next = m_guard->redirect(current);
    if (!next || *next == current) return current;
    current = *next;
  }
  qWarning() << "router: the access guard keeps redirecting; staying at" << current;
  return current;
}

// Changes that arrive together (a logout clears the lock and the session in
// one go) are guarded once, after both, on the next turn of the event loop.
void AppRouter::scheduleRefresh() {
  if (m_refreshPending) return;
  m_refreshPending = true;
  QTimer::singleShot(0, this, &AppRouter::refresh);
}

void AppRouter::refresh() {
  m_refreshPending = false;
  if (!m_started) return;
  const bool resume = m_location == kSplash && m_heldBack;
  const QString target = guarded(resume ? *m_heldBack : m_location);
  if (target != kSplash || m_location != kSplash) m_heldBack.reset();
  if (target != m_location) setLocation(target);
}

void AppRouter::attachTo(QWidget* root) {
  if (root != nullptr) root->setProperty(kRouterProperty, QVariant::fromValue(static_cast<QObject*>(this)));
}

AppRouter* AppRouter::of(const QWidget* widget) {
  for (const QWidget* w = widget; w != nullptr; w = w->parentWidget()) {
    const QVariant v = w->property(kRouterProperty);
    if (v.isValid()) return qobject_cast<AppRouter*>(v.value<QObject*>());
  }
  return nullptr;
}

}  // namespace korvane
