#include "core/utils/uncaught_errors.h"

#include <stdexcept>

namespace korvane {

void reportUncaughtError(const char* where, std::exception_ptr error) {
  if (!error) return;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    qCritical().noquote() << "unhandled error in" << where << ":" << e.what();
  } catch (...) {
    qCritical().noquote() << "unhandled error in" << where;
  }
}

void reportUncaughtError(const char* where, const char* what) {
  qCritical().noquote() << "unhandled error in" << where << ":" << what;
}

}  // namespace korvane
