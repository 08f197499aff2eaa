#pragma once

// Live records by id, as the shell and the party frames read them:
// projectByIdProvider and workshopByIdProvider, each a family by id, disposed
// when the last holder lets go. They are the seams that the projects and
// workshops features fill with their repositories; until then every id reads
// as "no such record". Tests install in-memory stores with
// ProviderScope::overrideFamily. supplierByIdProvider is the suppliers
// feature's own (features/suppliers/data/supplier_providers.h).

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/projects/domain/project.h"
#include "features/workshops/domain/workshop.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using ProjectById = StreamValue<std::optional<Project>>;
using WorkshopById = StreamValue<std::optional<Workshop>>;

extern const ProviderFamily<ProjectById, QString> projectByIdProvider;
extern const ProviderFamily<WorkshopById, QString> workshopByIdProvider;

}  // namespace korvane
