#pragma once

// An edit or delete whose row is no longer there (deleted meanwhile, here or
// by a sync). The repository throws it inside its transaction, so nothing is
// written and no change is queued; the text is what the user sees.

#include <QString>

#include <stdexcept>

namespace korvane {

class MissingRecordException : public std::runtime_error {
 public:
  MissingRecordException() : std::runtime_error(text().toStdString()) {}
  static QString text() { return QStringLiteral("العنصر غير موجود"); }

  // For the count of rows a write changed: none is a failure.
  static void requireChanged(int changedRows) {
    if (changedRows == 0) throw MissingRecordException();
  }
};

}  // namespace korvane
