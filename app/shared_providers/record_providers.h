#pragma once

// Live records by id, as the shell, the party frames and every project page
// read them: projectByIdProvider, workshopByIdProvider and
// supplierByIdProvider, each a family by id, disposed when the last holder
// lets go. projectByIdProvider reads the project repository (a soft-deleted
// project is still delivered; an id without a row gives none); the workshops
// and suppliers features fill the other two with their repositories, and
// until then every id reads as "no such record". Tests install in-memory
// stores with ProviderScope::overrideFamily.

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/project_repository.h"
#include "features/suppliers/domain/supplier.h"
#include "features/workshops/domain/workshop.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using ProjectById = StreamValue<std::optional<Project>>;
using WorkshopById = StreamValue<std::optional<Workshop>>;
using SupplierById = StreamValue<std::optional<Supplier>>;

// Kept alive: a ProjectRepositoryImpl over the database and its DAOs.
extern const Provider<ProjectRepository> projectRepositoryProvider;

extern const ProviderFamily<ProjectById, QString> projectByIdProvider;
extern const ProviderFamily<WorkshopById, QString> workshopByIdProvider;
extern const ProviderFamily<SupplierById, QString> supplierByIdProvider;

}  // namespace korvane
