/*
 * Chains three steps without blocking: the question, the delete that a yes starts, and an error
 * toast if that delete's future carries an exception.
 */
#include "core/services/confirm_delete.h"

#include "core/network/api_error_handler.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/widgets/when_finished.h"

namespace korvane {

void confirmDelete(QWidget* context, const QString& question, std::function<QFuture<void>()> remove,
                   FailureText describe) {
  whenFinished(context, ConfirmDialogService::confirm(context, question),
               [context, remove = std::move(remove), describe = std::move(describe)](QFuture<bool> answer) {
                 // A no ends here, before `remove` is called, so no work has started.
                 if (!answer.result()) return;
                 // The delete runs to its end even when the page is left meanwhile; only
                 // the toast needs the page.
                 whenFinished(context, remove(), [context, describe](QFuture<void> done) {
                   try {
                     // Called for its rethrow: an exception stored in the future comes out here
                     // and reaches the catch.
                     done.waitForFinished();
                   } catch (...) {
                     const std::exception_ptr error = std::current_exception();
                     // An empty `describe`, the default, tests false; calling it would throw
                     // std::bad_function_call.
                     ToastService::error(context, describe ? describe(error) : ApiErrorHandler::formatError(error));
                   }
                 });
               });
}

}  // namespace korvane
