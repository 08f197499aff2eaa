#pragma once

// A database file at `path` with three projects ("a", "b", "c") and 2,000
// workshop payments of "a", closed, then scribbled over a few pages in its
// middle: it still opens and its first pages (the schema, the projects)
// still read, but its integrity check finds the damage.

#include <QFile>
#include <QString>

#include "core/database/app_database.h"
#include "support/event_loop.h"

namespace korvane::test {

inline void writeDamagedOfficeFile(const QString& path) {
  {
    AppDatabase seeding(path);
    await(seeding.transaction([](Tx& tx) {
      const auto t0 = QDateTime::fromSecsSinceEpoch(1700000000);
      for (const char* id : {"a", "b", "c"}) {
        tx.insert(ProjectsTableCompanion::insert({.id = QString::fromLatin1(id),
                                                  .name = QStringLiteral("مشروع ") + QString::fromLatin1(id),
                                                  .type = QStringLiteral("هيكل"),
                                                  .createdAt = t0,
                                                  .updatedAt = t0}));
      }
      tx.insert(WorkshopsTableCompanion::insert({.id = QStringLiteral("w"),
                                                 .projectId = QStringLiteral("a"),
                                                 .name = QStringLiteral("ورشة"),
                                                 .category = QStringLiteral("كهرباء"),
                                                 .createdAt = t0,
                                                 .updatedAt = t0}));
      for (int i = 0; i < 2000; ++i) {
        const auto t = t0.addSecs(i);
        tx.insert(WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("wp-%1").arg(i),
                                                          .workshopId = QStringLiteral("w"),
                                                          .projectId = QStringLiteral("a"),
                                                          .amount = 100.0 + i,
                                                          .currency = QStringLiteral("دولار"),
                                                          .date = t,
                                                          .createdAt = t,
                                                          .updatedAt = t}));
      }
    }));
    seeding.close();
  }
  QFile file(path);
  if (!file.open(QIODevice::ReadWrite)) return;
  QByteArray bytes = file.readAll();
  const int pageSize = 4096;
  const int middle = int(bytes.size() / pageSize / 2) * pageSize;
  for (int i = middle; i < middle + 3 * pageSize; ++i) bytes[i] = char(0x5A ^ (i & 0xFF));
  file.seek(0);
  file.write(bytes);
}

}  // namespace korvane::test
