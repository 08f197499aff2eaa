#pragma once

// The file save dialog: one file-type group and a suggested name; answers the
// chosen path or nothing.

#include <QString>
#include <QStringList>

#include "platform/engine.h"

namespace korvane::host {

// The dialog's name filter for one type group, such as "PDF (*.pdf)"; only
// plain extensions (letters and digits) are kept.
QString saveDialogNameFilter(const QString& label, const QStringList& extensions);

// Where the dialog opens: the user's Documents folder, or the home folder
// when there is none.
QString saveDialogStartFolder();

void registerFileSelectorPlugin(PluginRegistrar* registrar);

}  // namespace korvane::host
