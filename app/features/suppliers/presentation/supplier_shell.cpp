#include "features/suppliers/presentation/supplier_shell.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/router/app_router.h"
#include "core/router/route_paths.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_tabs_bar.h"
#include "core/widgets/crumbs.h"

namespace korvane {

SupplierShell::SupplierShell(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : QWidget(parent), m_scope(scope), m_projectId(projectId) {
  setObjectName(QStringLiteral("SupplierShell"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  m_crumbs = new Crumbs({}, this);
  m_title = new QLabel(this);
  m_title->setObjectName(QStringLiteral("supplierTitle"));
  m_title->setTextFormat(Qt::PlainText);
  m_title->setFont(appFont(23, AppFontWeight::bold));
  m_title->setContentsMargins(0, 0, 0, 14);
  m_tabs = new AppTabsBar({}, this);
  column->addWidget(m_crumbs);
  column->addWidget(m_title);
  column->addWidget(m_tabs);
}

void SupplierShell::update(const QString& projectName, const Supplier& supplier, const QString& tabKey) {
  ProviderScope* scope = &m_scope;
  const QString pid = m_projectId;
  const QString wid = supplier.id;
  auto go = [scope](const QString& target) { return [scope, target] { scope->read(appRouterProvider).go(target); }; };
  m_crumbs->setItems({{QStringLiteral("كل المشاريع"), go(QStringLiteral("/"))},
                      {projectName, go(RoutePaths::projectOverviewPath(pid))},
                      {QStringLiteral("التوريدات"), go(RoutePaths::projectSuppliersPath(pid))},
                      {supplier.name, {}}});
  m_title->setText(supplier.name);
  m_tabs->setTabs({{QStringLiteral("الفواتير"), tabKey == QLatin1String("invoices"), go(RoutePaths::supplierInvoicesPath(pid, wid))},
                   {QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"), go(RoutePaths::supplierPaymentsPath(pid, wid))}});
}

void SupplierShell::setPage(QWidget* page) {
  if (page == m_page) return;
  if (m_page) {
    m_page->hide();
    layout()->removeWidget(m_page);
    m_page->deleteLater();
  }
  m_page = page;
  if (page != nullptr) {
    page->setParent(this);
    static_cast<QVBoxLayout*>(layout())->addWidget(page, 1);
    page->show();
  }
}

}  // namespace korvane
