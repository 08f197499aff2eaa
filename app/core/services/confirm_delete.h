#pragma once

// The delete of every list page: ask, delete on yes, and show the failure as
// an error toast; a success shows nothing (the row leaves the live list).

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>

#include "core/services/modal_form_save.h"

namespace korvane {

// describe: the failure's text; by default ApiErrorHandler::formatError.
void confirmDelete(QWidget* context, const QString& question, std::function<QFuture<void>()> remove,
                   FailureText describe = {});

}  // namespace korvane
