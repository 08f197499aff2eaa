/*
 * Builds the data source on the shared API client and the option lists on that data source, which
 * MetaEnums keeps by reference.
 */
#include "features/meta/data/meta_providers.h"

#include "core/network/network_providers.h"

namespace korvane {

const Provider<MetaRemoteDataSource> metaRemoteDataSourceProvider{
    "metaRemoteDataSourceProvider",
    [](ProviderRef& ref) { return std::make_unique<MetaRemoteDataSource>(ref.scope().read(apiClientProvider)); }};

const Provider<MetaEnums> metaEnumsProvider{
    "metaEnumsProvider",
    [](ProviderRef& ref) { return std::make_unique<MetaEnums>(ref.scope().read(metaRemoteDataSourceProvider)); }};

}  // namespace korvane
