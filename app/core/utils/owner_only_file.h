#pragma once

// Files that hold the office's accounts or its user's identity are readable
// by that user alone: on Linux they are made owner-only (0600), so another
// local account on a shared machine cannot read them. On Windows the
// per-user folders already keep them private, and nothing is done.

#include <QFileDevice>
#include <QString>

namespace korvane {

// Gives an open file (a QSaveFile before its commit, so the renamed file is
// never readable by others) owner-only rights. False when that failed.
bool keepToOwner(QFileDevice& file);

// Creates the file empty with owner-only rights when nothing is there (and
// create is set); takes the group's and others' rights away from an existing
// regular file. A path that is not a regular file is left alone (opening it
// reports why).
void prepareOwnerOnlyFile(const QString& path, bool create = true);

}  // namespace korvane
