#pragma once

// Errors that no code handles are written to the console (the application's
// only diagnostics) and the application goes on running; nothing is
// swallowed silently.

#include <QDebug>

#include <exception>
#include <utility>

#include <qcoro/qcorotask.h>

namespace korvane {

// Writes the error to the console with where it happened.
void reportUncaughtError(const char* where, std::exception_ptr error);
void reportUncaughtError(const char* where, const char* what);

// Starts an asynchronous flow that nobody waits for; a failure it does not
// handle itself is reported with reportUncaughtError.
template <typename T>
void runDetached(QCoro::Task<T>&& task, const char* where) {
  task.then([](auto&&...) {}, [where](const std::exception& e) { reportUncaughtError(where, e.what()); });
}

}  // namespace korvane
