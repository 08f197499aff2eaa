#pragma once

// The text of a failure, for a toast, a log line or an error state.

#include <QString>

#include <exception>

namespace korvane {

// what() of a std::exception; `fallback` for anything else or no error.
QString exceptionText(const std::exception_ptr& error, const QString& fallback = QStringLiteral("حدث خطأ غير متوقع"));

}  // namespace korvane
