/*
 * Writes failures to Qt's critical log and returns to the caller.
 */
#include "core/utils/uncaught_errors.h"

#include "core/utils/exception_text.h"

namespace korvane {

void reportUncaughtError(const char* where, std::exception_ptr error) {
  // A null pointer carries no error, so nothing is written.
  if (!error) return;
  qCritical().noquote() << "unhandled error in" << where << ":"
                        << exceptionText(error, QStringLiteral("unknown error"));
}

void reportUncaughtError(const char* where, const char* what) {
  qCritical().noquote() << "unhandled error in" << where << ":" << what;
}

}  // namespace korvane
