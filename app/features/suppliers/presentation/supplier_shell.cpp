#include "features/suppliers/presentation/supplier_shell.h"

#include "core/router/route_paths.h"

namespace korvane {

SupplierShell::SupplierShell(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : PartyFrame(scope, projectId, QStringLiteral("SupplierShell"), QStringLiteral("supplierTitle"), parent) {}

void SupplierShell::update(const QString& projectName, const Supplier& supplier, const QString& tabKey) {
  const QString& pid = projectId();
  const QString& sid = supplier.id;
  showParty(projectName, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(pid), supplier.name,
            {{QStringLiteral("الفواتير"), tabKey == QLatin1String("invoices"),
              goTo(RoutePaths::supplierInvoicesPath(pid, sid))},
             {QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
              goTo(RoutePaths::supplierPaymentsPath(pid, sid))}});
}

}  // namespace korvane
