#include "features/suppliers/presentation/supplier_shell.h"

#include "core/navigation/route_paths.h"

namespace korvane {

SupplierShell::SupplierShell(const QString& projectId, QWidget* parent)
    : PartyFrame(projectId, QStringLiteral("SupplierShell"), QStringLiteral("supplierTitle"), parent) {}

void SupplierShell::showRecord(const QString& projectName, const Supplier& supplier, const QString& tabKey) {
  const QString& pid = projectId();
  const QString& sid = supplier.id;
  showParty(
      projectName, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(pid), supplier.name,
      {tab(QStringLiteral("الفواتير"), tabKey == QLatin1String("invoices"), RoutePaths::supplierInvoicesPath(pid, sid)),
       tab(QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
           RoutePaths::supplierPaymentsPath(pid, sid))});
}

}  // namespace korvane
