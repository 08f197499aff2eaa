#pragma once

// Conversions between US dollars and Syrian pounds of a project. Writes run
// inside the caller's transaction and catch nothing. A soft delete returns the
// rows it changed: 0 when the row is missing or already deleted. Rows that tie
// on a list's order come by creation time, then by insertion order.

#include <QFuture>
#include <QString>

#include <vector>

#include "core/database/tables/conversions_table.h"
#include "core/database/tx.h"
#include "core/state/stream.h"

namespace korvane {

class AppDatabase;

class ConversionsDao {
 public:
  explicit ConversionsDao(AppDatabase& db) : m_db(db) {}
  AppDatabase& attachedDatabase() const { return m_db; }

  const ConversionsTable& conversionsTable() const;

  // Live conversions of the project, newest date first (both forms).
  Stream<std::vector<ConversionRow>> watchByProject(const QString& projectId) const;
  QFuture<std::vector<ConversionRow>> getByProject(const QString& projectId) const;
  static std::vector<ConversionRow> getByProject(Tx& tx, const QString& projectId);

  qint64 insertConversion(Tx& tx, const ConversionsTableCompanion& companion) const;
  int updateConversion(Tx& tx, const ConversionsTableCompanion& companion) const;
  int softDeleteConversion(Tx& tx, const QString& id) const;

 private:
  AppDatabase& m_db;
};

}  // namespace korvane
