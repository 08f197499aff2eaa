#pragma once

// The fixture of the list benchmarks: a database on a temporary file with one
// project, one workshop and a number of payments to it, one an hour, made on
// first use and kept for the whole run.

#include <QString>
#include <QTemporaryDir>

#include <memory>
#include <optional>

#include "bench/support/database_bench.h"
#include "core/database/app_database.h"

namespace korvane::bench {

inline const QString kProject = QStringLiteral("bench-project");
inline const QString kWorkshop = QStringLiteral("bench-workshop");

inline QDateTime hour(int n) { return QDateTime::fromSecsSinceEpoch(1700000000 + qint64(n) * 3600, Qt::UTC); }

inline WorkshopPaymentsTableCompanion payment(int n) {
  return WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("pay-%1").arg(n),
                                                 .workshopId = kWorkshop,
                                                 .projectId = kProject,
                                                 .amount = 100.0 + n,
                                                 .currency = n % 2 ? QStringLiteral("دولار") : QStringLiteral("سوري"),
                                                 .date = hour(n),
                                                 .note = std::optional<QString>(QStringLiteral("دفعة")),
                                                 .createdAt = hour(n),
                                                 .updatedAt = hour(n)});
}

struct WorkshopPaymentsFixture {
  QTemporaryDir dir;
  std::unique_ptr<AppDatabase> db;
  int next;  // the number of the next payment a benchmark adds

  explicit WorkshopPaymentsFixture(int payments) : next(payments) {
    db = std::make_unique<AppDatabase>(dir.filePath(QStringLiteral("korvane.sqlite")));
    await(db->transaction([payments](Tx& tx) {
      tx.insert(ProjectsTableCompanion::insert({.id = kProject,
                                                .name = QStringLiteral("مشروع"),
                                                .type = QStringLiteral("هيكل"),
                                                .createdAt = hour(0),
                                                .updatedAt = hour(0)}));
      tx.insert(WorkshopsTableCompanion::insert({.id = kWorkshop,
                                                 .projectId = kProject,
                                                 .name = QStringLiteral("ورشة"),
                                                 .category = QStringLiteral("كهرباء"),
                                                 .createdAt = hour(0),
                                                 .updatedAt = hour(0)}));
      for (int i = 0; i < payments; ++i) tx.insert(payment(i));
    }));
  }
};

// The process's one fixture of `payments` rows, made on first use.
inline std::unique_ptr<WorkshopPaymentsFixture> g_fixture;
inline WorkshopPaymentsFixture& fixture(int payments) {
  if (!g_fixture) g_fixture = std::make_unique<WorkshopPaymentsFixture>(payments);
  return *g_fixture;
}

}  // namespace korvane::bench
