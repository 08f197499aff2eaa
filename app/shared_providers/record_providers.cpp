#include "shared_providers/record_providers.h"

namespace korvane {

namespace {

template <typename T>
std::unique_ptr<InMemoryRecords<T>> makeStore(ProviderRef&) {
  return std::make_unique<InMemoryRecords<T>>();
}

template <typename T>
std::unique_ptr<StreamValue<std::optional<T>>> watch(ProviderRef& ref, const Provider<InMemoryRecords<T>>& store,
                                                     const QString& id) {
  return std::make_unique<StreamValue<std::optional<T>>>(ref.scope().read(store).watchById(id));
}

}  // namespace

const Provider<InMemoryRecords<Project>> inMemoryProjectsProvider{"inMemoryProjectsProvider", makeStore<Project>};
const Provider<InMemoryRecords<Workshop>> inMemoryWorkshopsProvider{"inMemoryWorkshopsProvider", makeStore<Workshop>};
const Provider<InMemoryRecords<Supplier>> inMemorySuppliersProvider{"inMemorySuppliersProvider", makeStore<Supplier>};

const ProviderFamily<ProjectById, QString> projectByIdProvider{
    "projectByIdProvider",
    [](ProviderRef& ref, const QString& id) { return watch(ref, inMemoryProjectsProvider, id); }};
const ProviderFamily<WorkshopById, QString> workshopByIdProvider{
    "workshopByIdProvider",
    [](ProviderRef& ref, const QString& id) { return watch(ref, inMemoryWorkshopsProvider, id); }};
const ProviderFamily<SupplierById, QString> supplierByIdProvider{
    "supplierByIdProvider",
    [](ProviderRef& ref, const QString& id) { return watch(ref, inMemorySuppliersProvider, id); }};

}  // namespace korvane
