#include "core/utils/exception_text.h"

namespace korvane {

QString exceptionText(const std::exception_ptr& error, const QString& fallback) {
  if (!error) return fallback;
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return QString::fromUtf8(e.what());
  } catch (...) {
  }
  return fallback;
}

}  // namespace korvane
