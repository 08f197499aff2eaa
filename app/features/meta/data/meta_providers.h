#pragma once

// The server's option lists, kept alive for the whole run:
//   const AppEnums& lists = scope.read(metaEnumsProvider).state();
// The sync scheduler calls scope.read(metaEnumsProvider).refresh() each time
// a user becomes signed in.

#include "core/state/provider_scope.h"
#include "features/meta/data/meta_enums.h"
#include "features/meta/data/meta_remote_data_source.h"

namespace korvane {

extern const Provider<MetaRemoteDataSource> metaRemoteDataSourceProvider;
extern const Provider<MetaEnums> metaEnumsProvider;

}  // namespace korvane
