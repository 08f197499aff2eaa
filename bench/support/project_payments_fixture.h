#pragma once

// The project that the totals benchmarks read: payments spread over workshops,
// suppliers and the funder, two thirds in dollars.

#include <QDateTime>
#include <QString>

#include "core/database/app_database.h"

namespace korvane::bench {

inline QDateTime benchHour(int n) { return QDateTime::fromSecsSinceEpoch(1700000000 + qint64(n) * 3600); }
inline QString benchCurrencyOf(int n) { return n % 3 ? QStringLiteral("دولار") : QStringLiteral("سوري"); }

inline FunderPaymentsTableCompanion benchFunderPayment(const QString& projectId, int n) {
  return FunderPaymentsTableCompanion::insert({.id = QStringLiteral("f-%1").arg(n),
                                               .projectId = projectId,
                                               .amount = 1000.0 + n,
                                               .currency = benchCurrencyOf(n),
                                               .date = benchHour(n),
                                               .createdAt = benchHour(n),
                                               .updatedAt = benchHour(n)});
}

// The project, `parties` workshops "w-<n>" and suppliers "s-<n>", and `payments`
// payments taking turns: workshop, supplier, funder.
inline void seedProjectPayments(Tx& tx, const QString& projectId, int payments, int parties) {
  tx.insert(ProjectsTableCompanion::insert({.id = projectId,
                                            .name = QStringLiteral("مشروع"),
                                            .type = QStringLiteral("هيكل"),
                                            .createdAt = benchHour(0),
                                            .updatedAt = benchHour(0)}));
  for (int p = 0; p < parties; ++p) {
    tx.insert(WorkshopsTableCompanion::insert({.id = QStringLiteral("w-%1").arg(p),
                                               .projectId = projectId,
                                               .name = QStringLiteral("ورشة %1").arg(p),
                                               .category = QStringLiteral("كهرباء"),
                                               .createdAt = benchHour(p),
                                               .updatedAt = benchHour(p)}));
    tx.insert(SuppliersTableCompanion::insert({.id = QStringLiteral("s-%1").arg(p),
                                               .projectId = projectId,
                                               .name = QStringLiteral("مورد %1").arg(p),
                                               .material = QStringLiteral("حديد"),
                                               .createdAt = benchHour(p),
                                               .updatedAt = benchHour(p)}));
  }
  for (int i = 0; i < payments; ++i) {
    const QString party = QString::number(i % parties);
    switch (i % 3) {
      case 0:
        tx.insert(WorkshopPaymentsTableCompanion::insert({.id = QStringLiteral("wp-%1").arg(i),
                                                          .workshopId = "w-" + party,
                                                          .projectId = projectId,
                                                          .amount = 100.0 + i,
                                                          .currency = benchCurrencyOf(i),
                                                          .date = benchHour(i),
                                                          .createdAt = benchHour(i),
                                                          .updatedAt = benchHour(i)}));
        break;
      case 1:
        tx.insert(SupplierPaymentsTableCompanion::insert({.id = QStringLiteral("sp-%1").arg(i),
                                                          .supplierId = "s-" + party,
                                                          .projectId = projectId,
                                                          .amount = 50.0 + i,
                                                          .currency = benchCurrencyOf(i),
                                                          .date = benchHour(i),
                                                          .createdAt = benchHour(i),
                                                          .updatedAt = benchHour(i)}));
        break;
      default:
        tx.insert(benchFunderPayment(projectId, i));
    }
  }
}

}  // namespace korvane::bench
