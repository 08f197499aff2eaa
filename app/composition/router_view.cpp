/*
 * Turns each location change into widgets: show() matches the route, builds its page, and places
 * it either directly in the view or in the shell, within a workshop or supplier frame if the route
 * asks for one. m_current is the widget that fills the view, while m_page is the innermost page,
 * so the two differ whenever the shell is up. Existing frames are found by casting what is shown
 * now, not through separate fields.
 */
#include "composition/router_view.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "composition/app_shell.h"
#include "composition/party_shell_routes.h"
#include "core/router/app_router.h"
#include "core/theme/app_theme.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/modal_layer.h"

namespace korvane {

RouterView::RouterView(AppRouter& router, QWidget* parent) : QWidget(parent), m_router(router) {
  setObjectName(QStringLiteral("RouterView"));
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(0);
  connect(&m_router, &AppRouter::locationChanged, this, &RouterView::show);
  // The signal tells only of later changes, so a router that already runs needs this first call.
  if (m_router.isStarted()) show(m_router.location());
}

// Null while a whole-window page or the error page fills the view, because the cast fails; show()
// then makes a new shell.
AppShell* RouterView::shell() const { return qobject_cast<AppShell*>(m_current.data()); }

void RouterView::setCurrent(QWidget* widget) {
  // Without this check the widget would be discarded and then added again.
  if (widget == m_current) return;
  discardWidget(m_current);
  m_current = widget;
  layout()->addWidget(widget);
  widget->show();
}

void RouterView::show(const QString& location) {
  // A repeated location keeps its page and what was entered there. If the current widget has been
  // deleted, the QPointer is null and the page is built anew.
  if (location == m_shown && m_current) return;
  m_shown = location;
  ProviderScope& scope = m_router.scope();
  const std::optional<RouteMatch> match = matchRoute(m_router.routes(), location);
  if (!match) {
    m_page = new RouteErrorPage(m_router, location);
    setCurrent(m_page);
    return;
  }
  const RouteDef& route = *match->route;
  // A whole-window page (lock, login, splash) replaces everything: forms and
  // dialogs opened over the shell close with it instead of staying on top.
  if (route.frame == RouteFrame::none) ModalLayer::closeAllOf(this);
  QWidget* page = route.build(scope, match->params);
  // A name the page gave itself wins; the route's name only fills an empty one.
  if (page->objectName().isEmpty()) page->setObjectName(route.pageName);
  m_page = page;
  if (route.frame == RouteFrame::none) {
    setCurrent(page);
    return;
  }

  // A shell that is already up is reused; after a whole-window or error page there is none.
  AppShell* appShell = shell();
  if (appShell == nullptr) {
    appShell = new AppShell(scope);
    setCurrent(appShell);
  }
  appShell->setLocation(location);

  const QString projectId = match->params.value(QStringLiteral("id"));
  const QString tabKey = match->params.lastSegment();
  if (route.frame == RouteFrame::app) {
    appShell->setPage(page);
  } else if (route.frame == RouteFrame::workshop) {
    const QString workshopId = match->params.value(QStringLiteral("workshopId"));
    // The cast gives null when the shell shows anything but a workshop frame, and isFor() refuses
    // a frame of another project or workshop. Only then is a new frame made; switching tabs of the
    // same workshop keeps it and swaps the page under it.
    auto* frame = qobject_cast<WorkshopShellRoute*>(appShell->page());
    if (frame == nullptr || !frame->isFor(projectId, workshopId)) {
      frame = new WorkshopShellRoute(scope, projectId, workshopId);
      appShell->setPage(frame);
    }
    frame->setTab(tabKey, page);
  } else {
    // Every frame value not handled above ends here, so a new RouteFrame value needs its own
    // branch.
    const QString supplierId = match->params.value(QStringLiteral("supplierId"));
    auto* frame = qobject_cast<SupplierShellRoute*>(appShell->page());
    if (frame == nullptr || !frame->isFor(projectId, supplierId)) {
      frame = new SupplierShellRoute(scope, projectId, supplierId);
      appShell->setPage(frame);
    }
    frame->setTab(tabKey, page);
  }
}

RouteErrorPage::RouteErrorPage(AppRouter& router, const QString& location, QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("RouteErrorPage"));
  setAutoFillBackground(true);
  auto* layout = new QVBoxLayout(this);
  layout->addStretch(1);
  auto* heading = new QLabel(QStringLiteral("Page Not Found"), this);
  heading->setFont(AppTextStyles::titleLarge().font);
  heading->setAlignment(Qt::AlignCenter);
  auto* text = new QLabel(QStringLiteral("no routes for location: %1").arg(location), this);
  text->setObjectName(QStringLiteral("routeErrorText"));
  // The location is arbitrary text; with automatic format detection, markup in it would be
  // rendered instead of shown.
  text->setTextFormat(Qt::PlainText);
  text->setAlignment(Qt::AlignCenter);
  text->setWordWrap(true);
  auto* home = new QPushButton(QStringLiteral("Go to home page"), this);
  home->setObjectName(QStringLiteral("goHomeButton"));
  home->setProperty(AppTheme::kVariantProperty, "text");
  // The router is captured by reference and must outlive this page; the connection itself ends
  // with the page.
  connect(home, &QPushButton::clicked, this, [&router] { router.go(QStringLiteral("/")); });
  layout->addWidget(heading);
  layout->addWidget(text);
  layout->addWidget(home, 0, Qt::AlignHCenter);
  layout->addStretch(1);
}

}  // namespace korvane
