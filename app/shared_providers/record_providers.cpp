#include "shared_providers/record_providers.h"

#include "features/projects/data/project_repository_impl.h"
#include "shared_providers/database_providers.h"

namespace korvane {

namespace {

// No repository yet: the record is missing, and stays so.
template <typename T>
std::unique_ptr<StreamValue<std::optional<T>>> noRecord(ProviderRef&, const QString&) {
  return std::make_unique<StreamValue<std::optional<T>>>(Stream<std::optional<T>>::value(std::nullopt));
}

}  // namespace

const Provider<ProjectRepository> projectRepositoryProvider{
    "projectRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<ProjectRepository> {
      ProviderScope& scope = ref.scope();
      return std::make_unique<ProjectRepositoryImpl>(
          scope.read(databaseProvider), scope.read(projectsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

const ProviderFamily<ProjectById, QString> projectByIdProvider{
    "projectByIdProvider", [](ProviderRef& ref, const QString& id) {
      return std::make_unique<ProjectById>(ref.scope().read(projectRepositoryProvider).watchById(id));
    }};
const ProviderFamily<WorkshopById, QString> workshopByIdProvider{"workshopByIdProvider", noRecord<Workshop>};
const ProviderFamily<SupplierById, QString> supplierByIdProvider{"supplierByIdProvider", noRecord<Supplier>};

}  // namespace korvane
