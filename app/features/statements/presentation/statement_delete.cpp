/*
 * Joins a confirmed delete to its toasts: the one future is watched here for success and returned
 * to confirmDelete for the failure.
 */
#include "features/statements/presentation/statement_delete.h"

#include "core/services/confirm_delete.h"
#include "core/services/toast_service.h"
#include "core/widgets/when_finished.h"

namespace korvane {

void confirmStatementDelete(QWidget* page, const QString& question, std::function<QFuture<void>()> remove) {
  confirmDelete(page, question, [page, remove = std::move(remove)] {
    QFuture<void> done = remove();
    whenFinished(page, done, [page](QFuture<void> finished) {
      try {
        // Does not block here, as the future has finished; it rethrows a stored failure.
        finished.waitForFinished();
      } catch (...) {
        return;  // confirmDelete shows the failure
      }
      ToastService::success(page, QStringLiteral("تم الحذف"));
    });
    return done;
  });
}

}  // namespace korvane
