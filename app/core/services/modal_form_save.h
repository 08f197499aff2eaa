#pragma once

// The end of every modal form's save, in one place: the action row shows its
// busy state while the work runs; success closes the form's own modal with
// true; a failure is shown as an error toast and the form stays open with its
// input. A form that was closed meanwhile ("إلغاء") is left alone: nothing
// else is closed and no deleted widget is touched.
//
//   if (!validate({...})) return;
//   runModalSave(this, m_actions, notifier.submit(input), &ApiErrorHandler::formatError);

#include <QFuture>
#include <QString>
#include <QWidget>

#include <exception>
#include <functional>

#include "core/utils/exception_text.h"

namespace korvane {

class ModalActions;

// The text shown for a failure; the default is the exception's own message.
using FailureText = std::function<QString(std::exception_ptr)>;

// successMessage: shown as a success toast after the form closed; none when empty.
void runModalSave(
    QWidget* form, ModalActions* actions, QFuture<void> work,
    FailureText describe = [](std::exception_ptr e) { return exceptionText(e); }, const QString& successMessage = {});

}  // namespace korvane
