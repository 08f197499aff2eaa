#include "shared_providers/record_providers.h"

namespace korvane {

namespace {

// No repository yet: the record is missing, and stays so.
template <typename T>
std::unique_ptr<StreamValue<std::optional<T>>> noRecord(ProviderRef&, const QString&) {
  return std::make_unique<StreamValue<std::optional<T>>>(Stream<std::optional<T>>::value(std::nullopt));
}

}  // namespace

const ProviderFamily<WorkshopById, QString> workshopByIdProvider{"workshopByIdProvider", noRecord<Workshop>};
const ProviderFamily<SupplierById, QString> supplierByIdProvider{"supplierByIdProvider", noRecord<Supplier>};

}  // namespace korvane
