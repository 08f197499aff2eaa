#pragma once

// The revision counter of everything that feeds a project's totals: its
// payments (itself a counter over the three kinds), statements, statement
// items, conversions, workshops and suppliers. Contract items, invoices,
// invoice items and the projects table are not watched.

#include <QString>

#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

// Each call builds a new, independent stream that can be listened to once.
Stream<int> watchProjectTotalsRevision(AppDatabase& db, const QString& projectId);

}  // namespace korvane
