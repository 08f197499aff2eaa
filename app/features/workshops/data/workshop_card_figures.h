#pragma once

// The figures of the workshop cards of a project, read afresh from the
// database: the count of live contract items of each live workshop and the
// sum per currency of the live payments of each workshop.

#include <QFuture>
#include <QString>

#include <vector>

#include "core/database/app_database.h"
#include "core/database/tables/contract_items_table.h"
#include "core/database/tables/workshop_payments_table.h"
#include "core/state/stream.h"
#include "features/workshops/domain/workshop_settlement.h"

namespace korvane {

// One entry per workshop id found among the payments or the items; a side
// with nothing for the workshop gives 0 items or zero paid. A currency label
// other than the pound label counts as dollars.
WorkshopCardFigures workshopCardFigures(const std::vector<WorkshopPaymentRow>& payments,
                                        const std::vector<ContractItemRow>& items);

// The project's payments, then its items, read one after the other in one job.
QFuture<WorkshopCardFigures> loadWorkshopCardFigures(AppDatabase& db, const QString& projectId);

// Ticks (1, 2, 3, ...) for the first result and every change of the
// project's workshop payments and of the contract items of its live workshops.
Stream<int> watchWorkshopCardRevision(AppDatabase& db, const QString& projectId);

}  // namespace korvane
