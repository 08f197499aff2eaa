#include "features/workshops/presentation/workshop_shell.h"

#include "core/router/route_paths.h"

namespace korvane {

WorkshopShell::WorkshopShell(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : PartyFrame(scope, projectId, QStringLiteral("WorkshopShell"), QStringLiteral("workshopTitle"), parent) {}

void WorkshopShell::update(const QString& projectName, const Workshop& workshop, const QString& tabKey) {
  const QString& pid = projectId();
  const QString& wid = workshop.id;
  showParty(
      projectName, QStringLiteral("الورشات"), RoutePaths::projectWorkshopsPath(pid), workshop.name,
      {{QStringLiteral("العقد"), tabKey == QLatin1String("contract"), goTo(RoutePaths::workshopContractPath(pid, wid))},
       {QStringLiteral("تسكير الحساب"), tabKey == QLatin1String("settlement"),
        goTo(RoutePaths::workshopSettlementPath(pid, wid))},
       {QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
        goTo(RoutePaths::workshopPaymentsPath(pid, wid))}});
}

}  // namespace korvane
