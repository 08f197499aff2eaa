#pragma once

// Live records by id, as the shell and the party frames read them:
// projectByIdProvider and supplierByIdProvider, each a family by id, disposed
// when the last holder lets go. They are the seams that the projects and
// suppliers features fill with their repositories; until then every id reads
// as "no such record". Tests install in-memory stores with
// ProviderScope::overrideFamily. workshopByIdProvider is the workshops
// feature's own (features/workshops/data/workshop_providers.h).

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/projects/domain/project.h"
#include "features/suppliers/domain/supplier.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using ProjectById = StreamValue<std::optional<Project>>;
using SupplierById = StreamValue<std::optional<Supplier>>;

extern const ProviderFamily<ProjectById, QString> projectByIdProvider;
extern const ProviderFamily<SupplierById, QString> supplierByIdProvider;

}  // namespace korvane
