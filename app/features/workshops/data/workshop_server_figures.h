#pragma once

// The server's workshop figures and the rules by which screens prefer them:
//   - serverWorkshopSummariesProvider(projectId): the card figures of every
//     workshop of the project the server lists;
//   - serverWorkshopSettlementProvider(workshopId): the server's settlement
//     with the local items' times; never asked for while the workshop has not
//     been pushed (WorkshopNotPushedYet);
//   - adoptedWorkshopSettlementProvider(workshopId): what the settlement tab
//     shows and prints: the server's settlement from its first answer on,
//     the local one until then.
// All fetch again on each serverFiguresRefreshProvider trigger and keep their
// last answer through a later failed fetch.
//
//   auto summaries = scope.get(serverWorkshopSummariesProvider, projectId);
//   auto shown = scope.get(adoptedWorkshopSettlementProvider, workshopId);

#include <QString>

#include <memory>
#include <optional>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/provider_scope.h"
#include "core/state/server_figure.h"
#include "features/workshops/data/workshop_providers.h"
#include "features/workshops/data/workshops_remote_data_source.h"

namespace korvane {

class ServerWorkshopSummaries : public ServerFigure<WorkshopSummaries> {
 public:
  using ServerFigure::ServerFigure;
};

class ServerWorkshopSettlement : public ServerFigure<WorkshopSettlement> {
 public:
  using ServerFigure::ServerFigure;
};

// The server's settlement once it has one (kept while it fetches again and
// after a failed fetch), else the local settlement's state unchanged.
class AdoptedWorkshopSettlement : public Notifier<AsyncValue<WorkshopSettlement>> {
 public:
  AdoptedWorkshopSettlement(std::shared_ptr<ServerWorkshopSettlement> server,
                            std::shared_ptr<WorkshopSettlementValue> local);

 private:
  void update();

  std::shared_ptr<ServerWorkshopSettlement> m_server;
  std::shared_ptr<WorkshopSettlementValue> m_local;
};

extern const Provider<WorkshopsRemoteDataSource> workshopsRemoteDataSourceProvider;
extern const ProviderFamily<ServerWorkshopSummaries, QString> serverWorkshopSummariesProvider;
extern const ProviderFamily<ServerWorkshopSettlement, QString> serverWorkshopSettlementProvider;
extern const ProviderFamily<AdoptedWorkshopSettlement, QString> adoptedWorkshopSettlementProvider;

// What one workshop card shows: the server's entry once the server has
// answered with one, else the local figures, else zero.
WorkshopCardFigure workshopCardFigureOf(const AsyncValue<WorkshopSummaries>& server,
                                        const AsyncValue<WorkshopCardFigures>& local, const QString& workshopId);

}  // namespace korvane
