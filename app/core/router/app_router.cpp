#include "core/router/app_router.h"

#include <QDebug>
#include <QTimer>
#include <QVariant>
#include <QWidget>

#include "composition/route_guard.h"
#include "features/auth/data/auth_providers.h"
#include "features/auth/presentation/auth_screens.h"
#include "features/conversions/presentation/conversions_screen.h"
#include "features/outgoing/presentation/all_payments_screen.h"
#include "features/payments/presentation/funder_payments_screen.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "features/projects/presentation/project_overview_screen.h"
#include "features/shortcuts/shortcuts_screen.h"
#include "features/splash/splash_screen.h"
#include "features/statements/presentation/statement_detail_screen.h"
#include "features/statements/presentation/statements_list_screen.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "features/workshops/presentation/workshop_screens.h"

namespace korvane {

namespace {

constexpr const char* kRouterProperty = "korvaneRouter";

const QString kSplash = QStringLiteral("/splash");

}  // namespace

AppRouter::AppRouter(ProviderScope& scope, std::vector<RouteDef> routes, QObject* parent)
    : QObject(parent), m_scope(scope), m_routes(std::move(routes)) {}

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
  listen();
  QString current = location;
  for (int i = 0; i < kMaxRedirects; ++i) {
    const AsyncValue<AuthStatus> auth = m_scope.read(authProvider).state();
    const std::optional<QString> next = routeRedirect(current, auth, m_scope.read(appLockProvider).state());
    if (!next || *next == current) return current;
    current = *next;
  }
  qWarning() << "router: the access guard keeps redirecting; staying at" << current;
  return current;
}

// Subscribes to the sign-in and lock states the first time the guard runs
// (the first navigation after the splash), so that nothing is loaded before.
// Both are read then, so that the lock is known by the time a user signs in.
void AppRouter::listen() {
  if (!m_listening) {
    m_listening = true;
    connect(&m_scope.read(authProvider), &NotifierBase::changed, this, &AppRouter::scheduleRefresh);
    connect(&m_scope, &ProviderScope::invalidated, this, [this](const void* provider) {
      if (provider != &appLockProvider) return;
      // The old lock notifier is gone; the next guard run reads the new one.
      m_lockConnected = false;
      scheduleRefresh();
    });
  }
  if (!m_lockConnected) {
    m_lockConnected = true;
    connect(&m_scope.read(appLockProvider), &NotifierBase::changed, this, &AppRouter::scheduleRefresh);
  }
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

std::vector<RouteDef> appRouteTable() {
  using F = RouteFrame;
  auto id = [](const RouteParams& p) { return p.value(QStringLiteral("id")); };
  auto wid = [](const RouteParams& p) { return p.value(QStringLiteral("workshopId")); };
  auto sid = [](const RouteParams& p) { return p.value(QStringLiteral("supplierId")); };
  std::vector<RouteDef> t;
  auto add = [&t](const char* pattern, F frame, const char* page, PageBuilder build) {
    t.push_back(RouteDef{QString::fromLatin1(pattern), frame, QString::fromLatin1(page), std::move(build)});
  };

  add("/splash", F::none, "SplashScreen", [](ProviderScope& s, const RouteParams&) { return new SplashScreen(s); });
  add("/login", F::none, "LoginScreen",
      [](ProviderScope& s, const RouteParams&) { return new LoginScreen(authPageServices(s)); });
  add("/setup-lock", F::none, "SetupLockScreen",
      [](ProviderScope& s, const RouteParams&) { return new SetupLockScreen(authPageServices(s)); });
  add("/lock", F::none, "LockScreen",
      [](ProviderScope& s, const RouteParams&) { return new LockScreen(authPageServices(s)); });

  add("/", F::app, "DashboardScreen", [](ProviderScope& s, const RouteParams&) { return new DashboardScreen(s); });
  add("/shortcuts", F::app, "ShortcutsScreen",
      [](ProviderScope& s, const RouteParams&) { return new ShortcutsScreen(s); });
  add("/project/:id/overview", F::app, "ProjectOverviewScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new ProjectOverviewScreen(s, id(p)); });
  add("/project/:id/conversions", F::app, "ConversionsScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new ConversionsScreen(s, id(p)); });
  add("/project/:id/statements", F::app, "StatementsListScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new StatementsListScreen(s, id(p)); });
  add("/project/:id/statements/:statementId", F::app, "StatementDetailScreen",
      [id](ProviderScope& s, const RouteParams& p) {
        return new StatementDetailScreen(s, id(p), p.value(QStringLiteral("statementId")));
      });
  add("/project/:id/funder-payments", F::app, "FunderPaymentsScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new FunderPaymentsScreen(s, id(p)); });
  add("/project/:id/all-payments", F::app, "AllPaymentsScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new AllPaymentsScreen(s, id(p)); });
  add("/project/:id/workshops", F::app, "WorkshopsListScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new WorkshopsListScreen(s, id(p)); });

  add("/project/:id/workshop/:workshopId/contract", F::workshop, "WorkshopContractScreen",
      [id, wid](ProviderScope& s, const RouteParams& p) { return new WorkshopContractScreen(s, id(p), wid(p)); });
  add("/project/:id/workshop/:workshopId/settlement", F::workshop, "WorkshopSettlementScreen",
      [id, wid](ProviderScope& s, const RouteParams& p) { return new WorkshopSettlementScreen(s, id(p), wid(p)); });
  add("/project/:id/workshop/:workshopId/payments", F::workshop, "WorkshopPaymentsScreen",
      [id, wid](ProviderScope& s, const RouteParams& p) { return new WorkshopPaymentsScreen(s, id(p), wid(p)); });

  add("/project/:id/suppliers", F::app, "SuppliersListScreen",
      [id](ProviderScope& s, const RouteParams& p) { return new SuppliersListScreen(s, id(p)); });
  add("/project/:id/supplier/:supplierId/invoices/invoice/:invoiceId", F::app, "SupplierInvoiceDetailScreen",
      [id, sid](ProviderScope& s, const RouteParams& p) {
        return new SupplierInvoiceDetailScreen(s, id(p), sid(p), p.value(QStringLiteral("invoiceId")));
      });

  add("/project/:id/supplier/:supplierId/invoices", F::supplier, "SupplierInvoicesScreen",
      [id, sid](ProviderScope& s, const RouteParams& p) { return new SupplierInvoicesScreen(s, id(p), sid(p)); });
  add("/project/:id/supplier/:supplierId/payments", F::supplier, "SupplierPaymentsScreen",
      [id, sid](ProviderScope& s, const RouteParams& p) { return new SupplierPaymentsScreen(s, id(p), sid(p)); });
  return t;
}

const Provider<AppRouter> appRouterProvider{"appRouterProvider", [](ProviderRef& ref) {
                                              ProviderScope& scope = ref.scope();
                                              auto router = std::make_unique<AppRouter>(scope, appRouteTable());
                                              scope.overrideWithInstance(appNavigatorProvider, *router);
                                              ref.onDispose([&scope] {
                                                scope.invalidate(appNavigatorProvider);
                                                scope.removeOverride(appNavigatorProvider);
                                              });
                                              return router;
                                            }};

}  // namespace korvane
