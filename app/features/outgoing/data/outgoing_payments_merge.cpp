/*
 * Turns the two kinds of stored payment into one common row type and sorts them together, for a
 * single call or as a live stream that merges both complete lists again whenever either side
 * changes.
 */
#include "features/outgoing/data/outgoing_payments_merge.h"

#include <algorithm>

#include "core/state/combine_latest.h"

namespace korvane {

namespace {

// Carries the creation time next to the payment for the tie-break only, since OutgoingPayment has
// no such field.
struct SortedRow {
  OutgoingPayment payment;
  QDateTime createdAt;
};

template <typename Row>
SortedRow sortedRow(const Row& row, OutgoingParty party, const QString& partyId, const QString& partyName) {
  // Both payment types share these field names; the party's id and name differ between them, so
  // the caller passes them in.
  return {OutgoingPayment{.id = row.id,
                          .party = party,
                          .partyId = partyId,
                          .partyName = partyName,
                          .amount = row.amount,
                          .currency = outgoingCurrencyOf(row.currency),
                          .date = row.date,
                          .note = row.note},
          row.createdAt};
}

}  // namespace

std::vector<OutgoingPayment> mergeOutgoingPayments(const std::vector<WorkshopPaymentWithName>& workshopPayments,
                                                   const std::vector<SupplierPaymentWithName>& supplierPayments) {
  std::vector<SortedRow> rows;
  rows.reserve(workshopPayments.size() + supplierPayments.size());
  for (const auto& row : workshopPayments)
    rows.push_back(sortedRow(row.payment, OutgoingParty::workshop, row.payment.workshopId, row.workshopName));
  for (const auto& row : supplierPayments)
    rows.push_back(sortedRow(row.payment, OutgoingParty::supplier, row.payment.supplierId, row.supplierName));
  // Stability matters for rows equal in both date and creation time: they keep the insertion order
  // above, workshops first.
  std::stable_sort(rows.begin(), rows.end(), [](const SortedRow& a, const SortedRow& b) {
    if (a.payment.date != b.payment.date) return a.payment.date > b.payment.date;
    return a.createdAt > b.createdAt;
  });
  std::vector<OutgoingPayment> merged;
  merged.reserve(rows.size());
  // The helper rows are not used again, so their payments are moved out.
  for (auto& row : rows) merged.push_back(std::move(row.payment));
  return merged;
}

Stream<std::vector<OutgoingPayment>> _buildOutgoingPaymentsStream(const PaymentsDao& dao, const QString& projectId) {
  auto [workshopSide, supplierSide] = dao.getOutgoingPaymentStreams(projectId);
  return combineLatestStreams(std::move(workshopSide), std::move(supplierSide), &mergeOutgoingPayments);
}

}  // namespace korvane
