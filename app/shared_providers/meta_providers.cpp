/*
 * Makes the option lists without an argument, so they start from AppEnums::defaults().
 */
#include "shared_providers/meta_providers.h"

namespace korvane {

const Provider<MetaEnums> metaEnumsProvider{"metaEnumsProvider",
                                            [](ProviderRef&) { return std::make_unique<MetaEnums>(); }};

}  // namespace korvane
