#pragma once

// A contractor team working on one project (carpenters, excavators,
// plumbers...). Its contract items and its payments hang under it by id. The
// server id, the deletion flag and the version belong to sync and are not
// part of the record.

#include <QDateTime>
#include <QString>

namespace korvane {

struct Workshop {
  QString id{};
  QString projectId{};
  // The workshop's or its master craftsman's name: trimmed, 1 to 200 UTF-16 units.
  QString name{};
  // The trade ("التخصص"): trimmed, may be empty, at most 120 UTF-16 units.
  QString category{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const Workshop&) const = default;
};

}  // namespace korvane
