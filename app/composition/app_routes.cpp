/*
 * Lists the application's pages, with the frame each stands in and a function that builds it, and
 * provides the router that works from this list. appRouterProvider makes the router with the table
 * and an AuthLockGuard, then installs it as the scope's navigator. The guard's redirect() passes
 * the location and the current sign-in and lock states to routeRedirect(); when either state
 * changes later, the guard emits changed(). The guard and the provider's cleanup both hold the
 * scope by reference, so the scope must outlive the router.
 */
#include "composition/app_routes.h"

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

// The guard over the sign-in and PIN-lock states. It subscribes to them the
// first time it runs (the first navigation after the splash), so that nothing
// is loaded before; both are read then, so that the lock is known by the time
// a user signs in.
class AuthLockGuard final : public RouteGuard {
 public:
  explicit AuthLockGuard(ProviderScope& scope) : m_scope(scope) {}

  // Subscribes before reading the states, so a change that comes after the read is announced
  // through changed(). The sign-in state is held as a copy while the lock provider is read.
  std::optional<QString> redirect(const QString& location) override {
    listen();
    const AsyncValue<AuthStatus> auth = m_scope.read(authProvider).state();
    return routeRedirect(location, auth, m_scope.read(appLockProvider).state());
  }

 private:
  // Two flags, because the subscriptions last differently: the one to the sign-in notifier is made
  // once, the one to the lock again after an invalidation. With lock notifier A connected, an
  // invalidation clears m_lockConnected; the next redirect() reads notifier B and connects to it,
  // and runs after that add no second connection.
  void listen() {
    if (!m_listening) {
      m_listening = true;
      connect(&m_scope.read(authProvider), &NotifierBase::changed, this, &RouteGuard::changed);
      connect(&m_scope, &ProviderScope::invalidated, this, [this](const void* provider) {
        // Providers are told apart by address, which works because appLockProvider is one global
        // object.
        if (provider != &appLockProvider) return;
        // The old lock notifier is gone; the next guard run reads the new one.
        m_lockConnected = false;
        emit changed();
      });
    }
    if (!m_lockConnected) {
      m_lockConnected = true;
      connect(&m_scope.read(appLockProvider), &NotifierBase::changed, this, &RouteGuard::changed);
    }
  }

  ProviderScope& m_scope;
  bool m_listening = false;
  bool m_lockConnected = false;
};

}  // namespace

// Building the table creates no page: an entry stores a function that makes its page with new when
// called, and the caller has to take that page over.
std::vector<RouteDef> appRouteTable() {
  using F = RouteFrame;
  // The key must be spelled like the placeholder in the pattern, without its colon: "workshopId"
  // reads ":workshopId". These lambdas capture nothing and are copied into the builders, which
  // therefore stay valid after this function returns.
  auto id = [](const RouteParams& p) { return p.value(QStringLiteral("id")); };
  auto wid = [](const RouteParams& p) { return p.value(QStringLiteral("workshopId")); };
  auto sid = [](const RouteParams& p) { return p.value(QStringLiteral("supplierId")); };
  std::vector<RouteDef> t;
  // Pattern and page name are converted as Latin-1, so they have to stay within that character
  // set.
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
  // Stands in the application frame although its path lies under the supplier's invoices, whose
  // list page uses the supplier frame.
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
                                              auto router = std::make_unique<AppRouter>(
                                                  scope, appRouteTable(), std::make_unique<AuthLockGuard>(scope));
                                              // The override is given the router object, not the
                                              // unique_ptr; returning the pointer moves ownership
                                              // only, so the object's address stays the same.
                                              scope.overrideWithInstance(appNavigatorProvider, *router);
                                              // Takes back the override made above, which refers
                                              // to a router that is about to go.
                                              ref.onDispose([&scope] {
                                                scope.invalidate(appNavigatorProvider);
                                                scope.removeOverride(appNavigatorProvider);
                                              });
                                              return router;
                                            }};

}  // namespace korvane
