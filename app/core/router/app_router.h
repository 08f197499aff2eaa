#pragma once

// The application's router: the current location, "go" (which replaces the
// location: no history, no transition), the access guard applied to every
// navigation and again whenever the guard says its answer may have changed,
// and the route table that RouterView turns into pages. The application's
// table and guard are put together above the features (appRouterProvider in
// composition/app_routes.h), which also installs the router as the scope's
// AppNavigator (the interface through which pages navigate); every run
// starts at "/splash".

#include <QObject>
#include <QString>

#include <memory>
#include <optional>
#include <vector>

#include "core/navigation/app_navigator.h"
#include "core/router/route_table.h"
#include "core/state/provider_scope.h"

class QWidget;

namespace korvane {

// Where a navigation must go instead of `location`, or none to show the
// requested page. `changed` asks the router to guard its location again.
// The first call to redirect() comes with the first guarded navigation, so a
// guard can wait until then before it reads what it follows.
class RouteGuard : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;
  virtual std::optional<QString> redirect(const QString& location) = 0;

 signals:
  void changed();
};

class AppRouter : public QObject, public AppNavigator {
  Q_OBJECT

 public:
  // Redirects followed for one navigation before the guard is deemed to loop.
  static constexpr int kMaxRedirects = 8;

  AppRouter(ProviderScope& scope, std::vector<RouteDef> routes, std::unique_ptr<RouteGuard> guard,
            QObject* parent = nullptr);

  // Sets the first location. The platform's default ("/" or empty) means
  // "/splash"; any other location is used as it is (and guarded).
  void start(const QString& initialLocation = QStringLiteral("/"));
  // Navigates to the location, or where the guard sends it instead.
  void go(const QString& location) override;

  QString location() const { return m_location; }
  bool isStarted() const { return m_started; }
  const std::vector<RouteDef>& routes() const { return m_routes; }
  ProviderScope& scope() const { return m_scope; }

  // The router of the window that holds `widget` (set by the root component
  // with attachTo), or null.
  static AppRouter* of(const QWidget* widget);
  void attachTo(QWidget* root);

 signals:
  void locationChanged(const QString& location);

 private:
  QString guarded(const QString& location);
  void scheduleRefresh();
  void refresh();
  void setLocation(const QString& location);

  ProviderScope& m_scope;
  std::vector<RouteDef> m_routes;
  std::unique_ptr<RouteGuard> m_guard;
  QString m_location;
  bool m_started = false;
  bool m_refreshPending = false;
  // Where a navigation wanted to go when the guard held it on the splash.
  std::optional<QString> m_heldBack;
};

}  // namespace korvane
