#pragma once

// Live suppliers by id, as the supplier frame reads them: a family by id,
// disposed when the last holder lets go. The suppliers feature fills it with
// its repository; until then every id reads as "no such record". Tests
// install in-memory stores with ProviderScope::overrideFamily. The project and
// the workshop by id are their features' own
// (features/projects/data/project_data_providers.h,
// features/workshops/data/workshop_providers.h).

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/suppliers/domain/supplier.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using SupplierById = StreamValue<std::optional<Supplier>>;
extern const ProviderFamily<SupplierById, QString> supplierByIdProvider;

}  // namespace korvane
