#pragma once

// A material supplier of one project: its name and the kind of material it
// delivers. Its invoices and payments hang under it by id. The server id, the
// deletion flag and the version belong to sync and are not part of the record.

#include <QDateTime>
#include <QString>

namespace korvane {

struct Supplier {
  QString id{};
  QString projectId{};
  // The supplier's or company's name: trimmed, 1 to 200 UTF-16 units.
  QString name{};
  // The kind of material: trimmed, may be empty, at most 120 UTF-16 units.
  QString material{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const Supplier&) const = default;
};

}  // namespace korvane
