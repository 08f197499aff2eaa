#include "features/workshops/data/workshop_model.h"

#include "core/utils/json_writer.h"
#include "core/utils/value_text.h"

namespace korvane {

Workshop WorkshopModel::fromRow(const WorkshopRow& row) {
  return Workshop{.id = row.id,
                  .projectId = row.projectId,
                  .name = row.name,
                  .category = row.category,
                  .createdAt = row.createdAt,
                  .updatedAt = row.updatedAt};
}

WorkshopsTableCompanion WorkshopModel::toInsertCompanion(const Workshop& w) {
  return WorkshopsTableCompanion::insert({.id = w.id,
                                          .projectId = w.projectId,
                                          .name = w.name,
                                          .category = w.category,
                                          .createdAt = w.createdAt,
                                          .updatedAt = w.updatedAt});
}

WorkshopsTableCompanion WorkshopModel::toUpdateCompanion(const Workshop& w) {
  WorkshopsTableCompanion update;
  update.id = w.id;
  update.name = w.name;
  update.category = w.category;
  update.updatedAt = w.updatedAt;
  return update;
}

QString WorkshopModel::toJson(const Workshop& w) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), w.id)
      .add(QStringLiteral("project_id"), w.projectId)
      .add(QStringLiteral("name"), w.name)
      .add(QStringLiteral("category"), w.category)
      .toString();
}

ContractItem ContractItemModel::fromRow(const ContractItemRow& row) {
  return ContractItem{.id = row.id,
                      .workshopId = row.workshopId,
                      .description = row.description,
                      .unit = row.unit,
                      .unitPrice = row.unitPrice,
                      .currency = AppCurrency::fromLabel(row.currency),
                      .settledQuantity = row.settledQuantity,
                      .createdAt = row.createdAt,
                      .updatedAt = row.updatedAt};
}

ContractItemsTableCompanion ContractItemModel::toInsertCompanion(const ContractItem& item) {
  return ContractItemsTableCompanion::insert({.id = item.id,
                                              .workshopId = item.workshopId,
                                              .description = item.description,
                                              .unit = item.unit,
                                              .unitPrice = item.unitPrice,
                                              .settledQuantity = item.settledQuantity,
                                              .currency = item.currency.label(),
                                              .createdAt = item.createdAt,
                                              .updatedAt = item.updatedAt});
}

ContractItemsTableCompanion ContractItemModel::toUpdateCompanion(const ContractItem& item) {
  ContractItemsTableCompanion update;
  update.id = item.id;
  update.description = item.description;
  update.unit = item.unit;
  update.unitPrice = item.unitPrice;
  update.settledQuantity = item.settledQuantity;
  update.currency = item.currency.label();
  update.updatedAt = item.updatedAt;
  return update;
}

QString ContractItemModel::toJson(const ContractItem& item) {
  return JsonObjectWriter()
      .add(QStringLiteral("id"), item.id)
      .add(QStringLiteral("workshop_id"), item.workshopId)
      .add(QStringLiteral("description"), item.description)
      .add(QStringLiteral("unit"), item.unit)
      .add(QStringLiteral("unit_price"), formatPayloadAmount(item.unitPrice))
      .add(QStringLiteral("currency"), item.currency.code())
      .add(QStringLiteral("settled_quantity"), formatPayloadAmount(item.settledQuantity))
      .toString();
}

}  // namespace korvane
