#pragma once

// How the shell reports an outcome and asks for a confirmation. These go to
// the application's toast and confirmation services.

#include <QString>

#include <functional>

class QWidget;

namespace korvane {

// A red error toast in the window of `context`.
void showErrorToast(QWidget* context, const QString& message);

// Asks with "نعم، متأكد" and "إلغاء" under the default title; `done` gets true
// only when the user confirms.
void askConfirmation(QWidget* context, const QString& message, std::function<void(bool)> done);

}  // namespace korvane
