#pragma once

// The frame of one workshop's pages: breadcrumbs, the workshop's name with
// its pending-sync badge, its trade under it and, on wide windows, the
// export of the workshop's account ("تصدير PDF"), then the tabs "العقد",
// "تسكير الحساب", "الدفعات" above the page of the open tab. It is kept while
// the tab changes; only the page under the tabs is swapped.

#include <QFuture>
#include <QPointer>
#include <QString>

#include "core/widgets/app_button.h"
#include "core/widgets/party_frame.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/workshops/domain/workshop.h"

namespace korvane {

class BreakpointWatcher;
class ProviderScope;

class WorkshopShell : public PartyFrame {
  Q_OBJECT

 public:
  WorkshopShell(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
  ~WorkshopShell() override;

  // Project name ("" while not loaded), the workshop and the tab key.
  void showRecord(const QString& projectName, const Workshop& workshop, const QString& tabKey);

  // "تصدير PDF" while the window is wide, else null.
  AppButton* exportButton() const { return m_export; }
  SyncPendingBadge* pendingBadge() const { return m_badge; }

  // The workshop's account as a PDF, from its payments and its LOCAL
  // settlement (also when the settlement tab shows the server's): waits for
  // both, then exports while the frame is shown. Finishes when it is done.
  QFuture<void> exportAccount();

 private:
  void refreshExportButton();

  ProviderScope& m_scope;
  BreakpointWatcher* m_breakpoint;
  QString m_projectName;
  Workshop m_workshop;
  QPointer<AppButton> m_export;
  QPointer<SyncPendingBadge> m_badge;
};

}  // namespace korvane
