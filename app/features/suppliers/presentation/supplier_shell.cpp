#include "features/suppliers/presentation/supplier_shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/navigation/route_paths.h"
#include "core/services/toast_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/stamp_row.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/window_breakpoint.h"
#include "features/suppliers/presentation/pdf/supplier_account_report.h"
#include "features/suppliers/presentation/supplier_page_parts.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

SupplierShell::SupplierShell(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : PartyFrame(projectId, QStringLiteral("SupplierShell"), QStringLiteral("supplierTitle"), parent), m_scope(scope) {
  m_breakpoint = new BreakpointWatcher(this);
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { showActions(); });
  showActions();
}

SupplierShell::~SupplierShell() = default;

AppButton* SupplierShell::pdfButton() const { return m_pdf; }

void SupplierShell::showActions() {
  // The export is offered on wide windows only; a narrow window has no
  // button for Alt+P to press either.
  if (!m_breakpoint->isWide()) {
    setTitleActions({});
    return;
  }
  if (m_pdf) return;
  m_pdf = korvane::pdfButton([this] { exportAccount(); });
  setTitleActions({m_pdf});
}

void SupplierShell::exportAccount() {
  if (m_supplierId.isEmpty()) return;
  // Both lists are held until the export has its copies of them.
  auto invoices = m_scope.get(supplierInvoicesProvider, m_supplierId);
  auto payments = m_scope.get(supplierPaymentsProvider, m_supplierId);
  QPointer<SupplierShell> self(this);
  auto failed = [self] {
    if (self) ToastService::error(self, QStringLiteral("حدث خطأ أثناء التصدير"));
  };
  whenCurrentValue(invoices, this, [self, payments, failed](std::optional<std::vector<Invoice>> invoiceList) {
    if (!invoiceList) return failed();
    whenCurrentValue(payments, self, [self, failed, invoiceList](std::optional<std::vector<SupplierPayment>> paid) {
      if (!paid) return failed();
      if (!self) return;
      exportSupplierAccountPdf(ReportContext{self.data(), self->m_scope.read(channelRegistryProvider)},
                               QList<Invoice>(invoiceList->begin(), invoiceList->end()),
                               QList<SupplierPayment>(paid->begin(), paid->end()), self->m_projectName,
                               self->m_supplier);
    });
  });
}

void SupplierShell::buildHeader(const QString& supplierId) {
  m_supplierId = supplierId;
  setTitleBadge(new SyncPendingBadge(m_scope.read(pendingSyncIndexProvider), QStringLiteral("suppliers"), supplierId));
  m_dueValue = m_scope.get(supplierDueProvider, supplierId);
  m_paidValue = m_scope.get(supplierPaidSoFarProvider, supplierId);

  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->addStretch(1);
  column->addLayout(badgeRow);
  m_badgeRow = badgeRow;

  // The stamp row builds its figures again when the window crosses the wide
  // breakpoint: each starts from the current amounts.
  auto dual = [this](QPointer<CurrencyDual>* slot, int which) {
    return [this, slot, which] {
      const DualAmount amount = figures()[which];
      auto* figure = new CurrencyDual(amount.usd, amount.syp);
      *slot = figure;
      return figure;
    };
  };
  auto* stamps = new StampRow({{QStringLiteral("إجمالي الفواتير"), dual(&m_due, 0), StampTone::negative},
                               {QStringLiteral("إجمالي المدفوع"), dual(&m_paid, 1), StampTone::positive},
                               {QStringLiteral("الرصيد المطلوب للمورد"), dual(&m_owed, 2), StampTone::normal}},
                              true);
  stamps->setObjectName(QStringLiteral("supplierStamps"));
  column->addWidget(stamps);
  setHeaderExtra(header);

  connect(m_dueValue.get(), &NotifierBase::changed, this, [this] { showFigures(); });
  connect(m_paidValue.get(), &NotifierBase::changed, this, [this] { showFigures(); });
}

std::array<DualAmount, 3> SupplierShell::figures() const {
  // 0 while a figure is not loaded.
  const DualAmount due = m_dueValue ? m_dueValue->state().value().value_or(DualAmount{}) : DualAmount{};
  const DualAmount paid = m_paidValue ? m_paidValue->state().value().value_or(DualAmount{}) : DualAmount{};
  return {due, paid, due - paid};
}

void SupplierShell::showFigures() {
  const auto [due, paid, owed] = figures();
  if (m_due) m_due->setAmounts(due.usd, due.syp);
  if (m_paid) m_paid->setAmounts(paid.usd, paid.syp);
  if (m_owed) m_owed->setAmounts(owed.usd, owed.syp);
}

void SupplierShell::showRecord(const QString& projectName, const Supplier& supplier, const QString& tabKey) {
  const QString& pid = projectId();
  const QString& sid = supplier.id;
  if (m_supplierId != sid) buildHeader(sid);
  m_projectName = projectName;
  m_supplier = supplier;
  showParty(
      projectName, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(pid), supplier.name,
      {tab(QStringLiteral("الفواتير"), tabKey == QLatin1String("invoices"), RoutePaths::supplierInvoicesPath(pid, sid)),
       tab(QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
           RoutePaths::supplierPaymentsPath(pid, sid))});
  m_materialText = supplier.material.isEmpty() ? QStringLiteral("—") : supplier.material;
  if (!m_material || m_material->label() != m_materialText) {
    delete m_material;
    m_material = new StatusBadge(m_materialText, BadgeVariant::type);
    m_material->setObjectName(QStringLiteral("supplierMaterial"));
    m_badgeRow->insertWidget(0, m_material);
  }
  showFigures();
}

}  // namespace korvane
