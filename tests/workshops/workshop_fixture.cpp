/*
 * Seeds a test with stored records by running the real add use cases instead of writing rows by
 * hand. Each helper awaits the save, reads the table back and maps the last row through the model.
 * The caller therefore gets the generated id and the times as the database holds them.
 */
#include "workshops/workshop_fixture.h"

#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_payment_model.h"

namespace korvane::test {

Workshop WorkshopTest::addedWorkshop(const QString& name, const QString& category, const QString& projectId) {
  await(addWorkshop().call({.category = category, .name = name, .projectId = projectId}));
  // rows() sorts by rowid, so back() is the row just written; back() on an empty vector would be
  // undefined.
  return WorkshopModel::fromRow(rows<WorkshopRow>().back());
}

ContractItem WorkshopTest::addedItem(const QString& workshopId, const QString& description, double unitPrice,
                                     AppCurrency currency, const QString& unit) {
  await(addItem().call({.currency = currency,
                        .description = description,
                        .unit = unit,
                        .unitPrice = unitPrice,
                        .workshopId = workshopId}));
  return ContractItemModel::fromRow(rows<ContractItemRow>().back());
}

WorkshopPayment WorkshopTest::addedPayment(const QString& workshopId, double amount, AppCurrency currency,
                                           std::optional<QString> note) {
  // The date is fixed and the project is kProject, even if the workshop was added under another
  // project.
  await(addPayment().call({.amount = amount,
                           .currency = currency,
                           .date = QDateTime(QDate(2024, 4, 10), QTime(12, 0)),
                           .note = std::move(note),
                           .projectId = kProject,
                           .workshopId = workshopId}));
  return WorkshopPaymentModel::fromRow(rows<WorkshopPaymentRow>().back());
}

}  // namespace korvane::test
