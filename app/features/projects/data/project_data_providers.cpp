/*
 * Builds the project repository from the database and its DAOs, and turns its watchById stream
 * into a live value for each requested id.
 */
#include "features/projects/data/project_data_providers.h"

#include "features/projects/data/project_repository_impl.h"
#include "shared_providers/database_providers.h"

namespace korvane {

const Provider<ProjectRepository> projectRepositoryProvider{
    "projectRepositoryProvider", [](ProviderRef& ref) -> std::unique_ptr<ProjectRepository> {
      ProviderScope& scope = ref.scope();
      // The DAOs go in as raw pointers and have to live as long as the repository.
      return std::make_unique<ProjectRepositoryImpl>(
          scope.read(databaseProvider), scope.read(projectsDaoProvider).get(), scope.read(syncDaoProvider).get());
    }};

const ProviderFamily<ProjectById, QString> projectByIdProvider{
    "projectByIdProvider", [](ProviderRef& ref, const QString& id) {
      return std::make_unique<ProjectById>(ref.scope().read(projectRepositoryProvider).watchById(id));
    }};

}  // namespace korvane
