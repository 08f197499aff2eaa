#pragma once

// Live workshops and suppliers by id, as the party frames read them: each a
// family by id, disposed when the last holder lets go. The workshops and
// suppliers features fill them with their repositories; until then every id
// reads as "no such record". Tests install in-memory stores with
// ProviderScope::overrideFamily. (The project by id is the projects
// feature's: features/projects/data/project_data_providers.h.)

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/suppliers/domain/supplier.h"
#include "features/workshops/domain/workshop.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using WorkshopById = StreamValue<std::optional<Workshop>>;
using SupplierById = StreamValue<std::optional<Supplier>>;

extern const ProviderFamily<WorkshopById, QString> workshopByIdProvider;
extern const ProviderFamily<SupplierById, QString> supplierByIdProvider;

}  // namespace korvane
