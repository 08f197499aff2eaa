#pragma once

// Force-included by scripts/fuzz only. clang 14 instantiates the default
// member initialisers of the insert-argument structs of the table
// declarations eagerly and refuses `Required<T> field{}` there (g++ defers
// them until a caller leaves the argument out). The fuzz build does not use
// the insert forms, so it declares those arguments as plain optional values.

#include "core/database/table.h"

#undef KORVANE_INSERT_FIELD
#define KORVANE_INSERT_FIELD(field, sql, kind_, nul, ...) \
  ::korvane::Value<::korvane::ValueType<::korvane::ColumnKind::kind_>> field{};
