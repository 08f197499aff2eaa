#pragma once

// Live records by id, as the shell and the party frames read them:
// projectByIdProvider, workshopByIdProvider and supplierByIdProvider, each a
// family by id, disposed when the last holder lets go. Until the database
// features exist they read in-memory stores (the in-memory*Provider ones),
// which start empty.

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/projects/domain/project.h"
#include "features/suppliers/domain/supplier.h"
#include "features/workshops/domain/workshop.h"
#include "shared_providers/in_memory_records.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using ProjectById = StreamValue<std::optional<Project>>;
using WorkshopById = StreamValue<std::optional<Workshop>>;
using SupplierById = StreamValue<std::optional<Supplier>>;

extern const ProviderFamily<ProjectById, QString> projectByIdProvider;
extern const ProviderFamily<WorkshopById, QString> workshopByIdProvider;
extern const ProviderFamily<SupplierById, QString> supplierByIdProvider;

extern const Provider<InMemoryRecords<Project>> inMemoryProjectsProvider;
extern const Provider<InMemoryRecords<Workshop>> inMemoryWorkshopsProvider;
extern const Provider<InMemoryRecords<Supplier>> inMemorySuppliersProvider;

}  // namespace korvane
