/*
 * Forwards error toasts and yes-or-no questions to the application's services.
 */
#include "core/widgets/shell_feedback.h"

#include <QPointer>
#include <QVariant>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"

namespace korvane {

void showErrorToast(QWidget* context, const QString& message) { ToastService::error(context, message); }

void askConfirmation(QWidget* context, const QString& message, std::function<void(bool)> done) {
  ConfirmDialog* dialog = ConfirmDialogService::open(context, message);
  QObject::connect(dialog, &ModalLayer::closed, [done = std::move(done)](const QVariant& result) {
    // A dialog closed without a result gives an invalid QVariant, which counts as a refusal; an
    // empty done is skipped.
    if (done) done(result.isValid() && result.toBool());
  });
}

}  // namespace korvane
