/*
 * Frames a workshop's tabs with its title, category, sync badge and, in a wide window, a button
 * that exports the account as a PDF. showRecord() stores the current project name and workshop,
 * which refreshExportButton() and exportAccount() then rely on. The export runs as a coroutine on
 * its own copy of that data, so it can outlast both the click and the page.
 */
#include "features/workshops/presentation/workshop_shell.h"

#include <QPromise>

#include <memory>

#include <qcoro/qcorofuture.h>

#include "core/export/export_flow.h"
#include "core/navigation/route_paths.h"
#include "core/services/toast_service.h"
#include "core/state/stream_first.h"
#include "core/widgets/app_button.h"
#include "core/widgets/status_badge.h"
#include "core/widgets/window_breakpoint.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/data/workshop_providers.h"
#include "features/workshops/presentation/pdf/workshop_account_report.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
const QString kPrint = QString(QChar(0xe8ad));  // print

// What one export needs, independent of the shell's later state. The QPointer turns null if the
// screen is destroyed while the lists are being read.
struct AccountExport {
  QPointer<QWidget> screen;
  const host::MethodChannelRegistry* channels = nullptr;
  QString projectName;
  Workshop workshop;
  // Held for the whole export, so that neither list is dropped and read again.
  std::shared_ptr<WorkshopPayments> payments;
  std::shared_ptr<WorkshopSettlementValue> settlement;
};

// Takes ownership of raw, which is freed however the coroutine ends. The result is true whenever
// nothing was thrown, so also when the screen was left before the export began.
QCoro::Task<bool> runAccountExport(AccountExport* raw) {
  const std::unique_ptr<AccountExport> job(raw);
  bool failed = false;
  try {
    const QFuture<std::vector<WorkshopPayment>> paymentsRead = currentValueOf(job->payments);
    const std::vector<WorkshopPayment> payments = co_await paymentsRead;
    const QFuture<WorkshopSettlement> settlementRead = currentValueOf(job->settlement);
    const WorkshopSettlement settlement = co_await settlementRead;
    // Both reads can take a while; if the user has left by now, no export is started for a page
    // that is gone.
    if (isStillShown(job->screen)) {
      const QFuture<std::optional<bool>> exporting = exportWorkshopAccountPdf(
          ReportContext{job->screen, job->channels}, QList<WorkshopPayment>(payments.begin(), payments.end()),
          job->projectName, settlement, job->workshop);
      // Awaited although its result is ignored: an exception has to reach the catch below, and job
      // must keep the providers alive until the export ends.
      co_await exporting;
    }
  } catch (...) {
    failed = true;
  }
  if (failed && isStillShown(job->screen)) ToastService::error(job->screen, QStringLiteral("حدث خطأ أثناء التصدير"));
  co_return !failed;
}
}  // namespace

WorkshopShell::WorkshopShell(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : PartyFrame(projectId, QStringLiteral("WorkshopShell"), QStringLiteral("workshopTitle"), parent),
      m_scope(scope),
      m_breakpoint(new BreakpointWatcher(this)) {
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { refreshExportButton(); });
}

WorkshopShell::~WorkshopShell() = default;

void WorkshopShell::showRecord(const QString& projectName, const Workshop& workshop, const QString& tabKey) {
  const QString& pid = projectId();
  const QString& wid = workshop.id;
  showParty(
      projectName, QStringLiteral("الورشات"), RoutePaths::projectWorkshopsPath(pid), workshop.name,
      {tab(QStringLiteral("العقد"), tabKey == QLatin1String("contract"), RoutePaths::workshopContractPath(pid, wid)),
       tab(QStringLiteral("تسكير الحساب"), tabKey == QLatin1String("settlement"),
           RoutePaths::workshopSettlementPath(pid, wid)),
       tab(QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
           RoutePaths::workshopPaymentsPath(pid, wid))});
  setHeader(workshop.category);
  // Must run before m_workshop is overwritten below, since it compares the old id with the new
  // one. Switching tabs of the same workshop therefore keeps the badge.
  if (!m_badge || m_workshop.id != wid) {
    m_badge = new SyncPendingBadge(m_scope.read(pendingSyncIndexProvider), QStringLiteral("workshops"), wid);
    m_badge->setObjectName(QStringLiteral("workshopPendingBadge"));
    setTitleBadge(m_badge);
  }
  m_projectName = projectName;
  m_workshop = workshop;
  // Made again after every page change: Alt+P presses the first print
  // button made, and a tab's own print button ("طباعة العقد") comes first.
  if (m_export) setTitleActions({});
  refreshExportButton();
}

void WorkshopShell::refreshExportButton() {
  // The id is empty until the first showRecord(), so a wide window alone does not bring up the
  // button.
  const bool wanted = m_breakpoint->isWide() && !m_workshop.id.isEmpty();
  // Leaves a button that is already right alone, so repeated calls do not replace it.
  if (wanted == static_cast<bool>(m_export)) return;
  m_export = nullptr;
  if (!wanted) {
    setTitleActions({});
    return;
  }
  m_export = new AppButton(
      QStringLiteral("تصدير PDF"), [this] { exportAccount(); }, AppButtonVariant::primary);
  m_export->setIconGlyph(kPrint);
  m_export->setObjectName(QStringLiteral("exportAccountButton"));
  setTitleActions({m_export});
}

QFuture<void> WorkshopShell::exportAccount() {
  const QString& wid = m_workshop.id;
  // Name and workshop are copied here, so showing another workshop during the export does not mix
  // the two accounts.
  QFuture<bool> done = startFlow(runAccountExport(
      new AccountExport{this, m_scope.read(channelRegistryProvider), m_projectName, m_workshop,
                        m_scope.get(workshopPaymentsProvider, wid), m_scope.get(workshopSettlementProvider, wid)}));
  // The void future reports only the end of the export; its success flag is dropped.
  return QFuture<void>(done);
}

}  // namespace korvane
