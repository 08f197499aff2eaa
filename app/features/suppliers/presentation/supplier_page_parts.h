#pragma once

// Pieces shared by the supplier pages: the project's editable flag, the
// success toast that follows a delete, and the muted line under a title.

#include <QFuture>
#include <QString>
#include <QWidget>

#include <memory>

#include "features/projects/data/project_data_providers.h"

class QLabel;

namespace korvane {

// The project is loaded and active; a page of a project that is loading,
// missing or not active offers no add, edit or delete.
bool projectIsEditable(const ProjectById& project);

// The project's name, or "" while it is not loaded.
QString projectNameOf(const ProjectById& project);

// Shows `message` as a success toast when `work` ends without a failure and
// `context` still exists; failures are left to the caller.
void toastOnSuccess(QWidget* context, QFuture<void> work, const QString& message);

// The row above a tab's table: the search box at the start, the add button
// at the end. The add button counts as the page's main action (Alt+N).
QWidget* pageToolRow(QWidget* search, QWidget* add);

// A line of muted text, as under a page's title.
QLabel* mutedLine(const QString& text, qreal size = 13.5);

}  // namespace korvane
