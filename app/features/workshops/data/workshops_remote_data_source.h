#pragma once

// The workshop figures the server computes from everything every device has
// pushed: the summaries of a project's workshops (paid amounts and contract
// item counts of the cards) and one workshop's settlement.

#include <QString>

#include <stdexcept>

#include <qcoro/qcorotask.h>

#include "features/workshops/domain/workshop_settlement.h"
#include "features/workshops/domain/workshop_summary.h"

namespace korvane {

class ApiClient;

// The settlement answer was not an object, or a member of an item had the
// wrong type.
class WorkshopFiguresFormatError : public std::runtime_error {
 public:
  using std::runtime_error::runtime_error;
};

// The workshop has never been acknowledged by the server: no settlement is
// asked for.
class WorkshopNotPushedYet : public std::runtime_error {
 public:
  WorkshopNotPushedYet();
};

class WorkshopsRemoteDataSource {
 public:
  explicit WorkshopsRemoteDataSource(ApiClient& client) : m_client(client) {}

  QCoro::Task<WorkshopSummaries> fetchProjectSummaries(QString projectId);
  // Totals as the server sent them; nothing is recomputed here.
  QCoro::Task<WorkshopSettlement> fetchSettlement(QString workshopId);

 private:
  ApiClient& m_client;
};

// The server's settlement with the times of the local items: a line whose
// item id is among `localItems` takes that item's createdAt and updatedAt
// and keeps everything else the server sent.
WorkshopSettlement withLocalItemTimes(WorkshopSettlement server, const std::vector<ContractItem>& localItems);

}  // namespace korvane
