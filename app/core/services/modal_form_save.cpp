#include "core/services/modal_form_save.h"

#include <QDebug>
#include <QPointer>

#include "core/services/toast_service.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/when_finished.h"

namespace korvane {

void runModalSave(QWidget* form, ModalActions* actions, QFuture<void> work, FailureText describe,
                  const QString& successMessage) {
  if (form == nullptr) return;
  QPointer<ModalActions> row(actions);
  if (row) row->setSaving(true);
  // Bound to the form: when it has gone, nothing below runs.
  whenFinished(form, work, [form, row, describe = std::move(describe), successMessage](QFuture<void> done) {
    if (row) row->setSaving(false);
    try {
      done.waitForFinished();  // rethrows the failure of the work
    } catch (...) {
      ToastService::error(form,
                          describe ? describe(std::current_exception()) : exceptionText(std::current_exception()));
      return;
    }
    if (done.isCanceled()) {
      // Abandoned without an outcome: the form stays open as it is.
      qWarning("modal form: the save ended without an outcome");
      return;
    }
    // The toast belongs to the window: the form is gone once its modal closed.
    QPointer<QWidget> window(form->window());
    AppModal::close(form, true);
    if (!successMessage.isEmpty() && window) ToastService::success(window, successMessage);
  });
}

}  // namespace korvane
