#pragma once

// The checks that the project use cases share.

#include <QString>

#include "features/projects/domain/project_validation_exception.h"

namespace korvane::projectRules {

// Names and client names hold at most 200 UTF-16 code units after trimming.
constexpr qsizetype kMaxNameLength = 200;

inline void requireNameLength(const QString& trimmed) {
  if (trimmed.size() > kMaxNameLength) throw ProjectValidationException(ProjectValidationException::tooLong());
}

}  // namespace korvane::projectRules
