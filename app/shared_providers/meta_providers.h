#pragma once

// metaEnumsProvider: the pick lists of the forms (workshop categories,
// contract units, supplier materials), kept alive for the whole run. It is
// the seam that the server option lists fill; until then it holds the
// built-in lists. Readers that keep a copy of a list listen to changed().
// Tests install other lists with ProviderScope::overrideProvider.

#include "core/state/notifier.h"
#include "core/state/provider_scope.h"
#include "features/meta/domain/app_enums.h"

namespace korvane {

class MetaEnums : public Notifier<AppEnums> {
 public:
  explicit MetaEnums(AppEnums initial = AppEnums::defaults()) : Notifier(std::move(initial)) {}
};

extern const Provider<MetaEnums> metaEnumsProvider;

}  // namespace korvane
