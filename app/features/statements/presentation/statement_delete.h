#pragma once

// The deletes of the statement pages: ask, delete on yes, then "تم الحذف"
// when it succeeded or the failure as an error toast, while the page is shown.

#include <QFuture>
#include <QString>
#include <QWidget>

#include <functional>

namespace korvane {

void confirmStatementDelete(QWidget* page, const QString& question, std::function<QFuture<void>()> remove);

}  // namespace korvane
