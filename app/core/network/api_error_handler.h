#pragma once

// The one sentence the user sees for a failure: screens show it in an error
// toast or an error box.

#include <QString>

#include <exception>

#include "core/network/api_exception.h"
#include "core/state/async_value.h"

namespace korvane {

class ApiErrorHandler {
 public:
  // The error of an asynchronous value; a value without an error (loading,
  // data) gives "حدث خطأ غير معروف".
  template <typename T>
  static QString formatError(const AsyncValue<T>& value) {
    return formatError(value.hasError() ? value.error() : nullptr);
  }
  // An ApiException by its code; any other failure by its text form.
  static QString formatError(std::exception_ptr error);
  static QString formatError(const std::exception& error);

  static QString _formatApiException(const ApiException& error);
};

}  // namespace korvane
