/*
 * Frames a supplier's tabs with a title, account figures and a PDF export of the account. Data
 * enters through showRecord(): a new supplier id makes buildHeader() fetch the two amount
 * providers and build the stamp row, while a repeat with the same id only refreshes texts, tabs
 * and figures. Later amount changes come in through showFigures(). The export starts in
 * exportAccount(), waits in a detached coroutine for the invoices and payments, and returns
 * through exportLists().
 */
#include "features/suppliers/presentation/supplier_shell.h"

#include <QFuture>

#include <qcoro/qcorofuture.h>
#include <qcoro/qcorotask.h>

#include "core/navigation/route_paths.h"
#include "core/services/toast_service.h"
#include "core/state/stream_first.h"
#include "core/utils/uncaught_errors.h"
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

namespace {

// Waits for both lists (held until the export has its copies of them), then
// exports them while the frame is still shown.
QCoro::Task<> exportWhenLoaded(QPointer<SupplierShell> self, std::shared_ptr<SupplierInvoices> invoices,
                               std::shared_ptr<SupplierPayments> payments) {
  bool failed = false;
  try {
    // The lists are read one after the other and copied, so the export works on its own data once
    // both have arrived. The coroutine holds its parameters in its own frame, so both shared
    // pointers stay valid across the waits.
    const QFuture<std::vector<Invoice>> invoicesRead = currentValueOf(invoices);
    const std::vector<Invoice> invoiceList = co_await invoicesRead;
    const QFuture<std::vector<SupplierPayment>> paymentsRead = currentValueOf(payments);
    const std::vector<SupplierPayment> paid = co_await paymentsRead;
    // The shell may have been destroyed during a wait, so the pointer is tested after them;
    // without a shell the lists are dropped.
    if (self)
      self->exportLists(QList<Invoice>(invoiceList.begin(), invoiceList.end()),
                        QList<SupplierPayment>(paid.begin(), paid.end()));
  } catch (...) {
    failed = true;
  }
  if (failed && self) ToastService::error(self, QStringLiteral("حدث خطأ أثناء التصدير"));
}

}  // namespace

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
  // The namespace is needed: inside the class the member pdfButton() hides the free function of
  // the same name.
  m_pdf = korvane::pdfButton([this] { exportAccount(); });
  setTitleActions({m_pdf});
}

void SupplierShell::exportAccount() {
  // Empty until the first showRecord(), so before that there is no account to export.
  if (m_supplierId.isEmpty()) return;
  runDetached(exportWhenLoaded(this, m_scope.get(supplierInvoicesProvider, m_supplierId),
                               m_scope.get(supplierPaymentsProvider, m_supplierId)),
              "SupplierShell export");
}

void SupplierShell::exportLists(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments) {
  exportSupplierAccountPdf(ReportContext{this, m_scope.read(channelRegistryProvider)}, invoices, payments,
                           m_projectName, m_supplier);
}

void SupplierShell::buildHeader(const QString& supplierId) {
  m_supplierId = supplierId;
  setTitleBadge(new SyncPendingBadge(m_scope.read(pendingSyncIndexProvider), QStringLiteral("suppliers"), supplierId));
  // Fetched before the stamp row is made, since its figures are read from these two.
  m_dueValue = m_scope.get(supplierDueProvider, supplierId);
  m_paidValue = m_scope.get(supplierPaidSoFarProvider, supplierId);

  // The stamp row builds its figures again when the window crosses the wide
  // breakpoint: each starts from the current amounts.
  auto dual = [this](QPointer<CurrencyDual>* slot, int which) {
    // Makes a builder for one stamp: `which` picks the position in figures(), and `slot` is the
    // member that remembers the newest widget. When the row builds its figures again, the slot
    // moves to the new widget and showFigures() updates that one.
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
  m_stamps = stamps;

  connect(m_dueValue.get(), &NotifierBase::changed, this, [this] { showFigures(); });
  connect(m_paidValue.get(), &NotifierBase::changed, this, [this] { showFigures(); });
}

std::array<DualAmount, 3> SupplierShell::figures() const {
  // 0 while a figure is not loaded.
  const DualAmount due = m_dueValue ? m_dueValue->state().value().value_or(DualAmount{}) : DualAmount{};
  const DualAmount paid = m_paidValue ? m_paidValue->state().value().value_or(DualAmount{}) : DualAmount{};
  // Example in one currency: due 500 and paid 200 give 300 owed; paid 700 gives -200, an
  // overpayment. With the payments not loaded yet, paid counts as 0 and the full 500 shows as
  // owed.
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
  // Must come before setHeader() below, which needs m_stamps to belong to this supplier.
  if (m_supplierId != sid) buildHeader(sid);
  m_projectName = projectName;
  m_supplier = supplier;
  // The tab whose key equals tabKey gets a true flag; a key other than these two marks neither.
  showParty(
      projectName, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(pid), supplier.name,
      {tab(QStringLiteral("الفواتير"), tabKey == QLatin1String("invoices"), RoutePaths::supplierInvoicesPath(pid, sid)),
       tab(QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
           RoutePaths::supplierPaymentsPath(pid, sid))});
  m_materialText = supplier.material.isEmpty() ? QStringLiteral("—") : supplier.material;
  setHeader(supplier.material, m_stamps);
  showFigures();
}

}  // namespace korvane
