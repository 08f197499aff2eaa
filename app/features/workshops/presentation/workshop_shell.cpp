#include "features/workshops/presentation/workshop_shell.h"

#include "core/navigation/route_paths.h"
#include "core/widgets/status_badge.h"

namespace korvane {

WorkshopShell::WorkshopShell(const QString& projectId, QWidget* parent)
    : PartyFrame(projectId, QStringLiteral("WorkshopShell"), QStringLiteral("workshopTitle"), parent) {}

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
  setSubtitle(
      new StatusBadge(workshop.category.isEmpty() ? QStringLiteral("—") : workshop.category, BadgeVariant::type));
}

}  // namespace korvane
