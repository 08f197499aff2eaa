#pragma once

// The merge of a project's workshop and supplier payments into one list.

#include <vector>

#include "core/database/daos/payments_dao.h"
#include "core/state/stream.h"
#include "features/outgoing/domain/outgoing_payment.h"

namespace korvane {

// Workshop rows, then supplier rows, sorted by date, newest first. Rows of the
// same date come by creation time, newest first, then as they were given (a
// workshop payment before a supplier payment), so a live update never
// shuffles them.
std::vector<OutgoingPayment> mergeOutgoingPayments(const std::vector<WorkshopPaymentWithName>& workshopPayments,
                                                   const std::vector<SupplierPaymentWithName>& supplierPayments);

// The live merged list of the project: nothing until both sides have been
// read, then a new list on every change of either; a failure of either side
// is passed on.
Stream<std::vector<OutgoingPayment>> _buildOutgoingPaymentsStream(const PaymentsDao& dao, const QString& projectId);

}  // namespace korvane
