#pragma once

// What committed transactions changed. Every commit that wrote something gets
// a number (1, 2, 3, ... in the order the worker ran them). A change names,
// per table, the last commit that wrote it and, for the tables whose rows
// belong to a project, the projects whose rows it wrote. A reader that knows
// the number of the last commit its read saw can tell whether a change is
// news to it, and a figure of one project need not move for another's rows.
// Changes of several commits merge into one.

#include <QHash>
#include <QSet>
#include <QString>

#include <algorithm>
#include <array>
#include <memory>

#include "core/database/table_set.h"

namespace korvane {

class DatabaseChanges {
 public:
  // The tables whose rows carry the project they belong to (statement items
  // through their statement).
  static constexpr TableSet projectTables() {
    return {TableId::workshops,      TableId::workshopPayments, TableId::suppliers,  TableId::supplierPayments,
            TableId::funderPayments, TableId::conversions,      TableId::statements, TableId::statementItems};
  }

  quint64 lastCommit() const { return m_lastCommit; }

  TableSet tables() const {
    TableSet out;
    for (int i = 0; i < kTableCount; ++i) {
      if (m_tableCommit[i]) out.insert(TableId(i));
    }
    return out;
  }

  // The last commit after `seen` that wrote one of the tables; 0 when none did.
  quint64 wroteAfter(TableSet tables, quint64 seen) const {
    quint64 last = 0;
    for (int i = 0; i < kTableCount; ++i) {
      if (tables.contains(TableId(i)) && m_tableCommit[i] > seen) last = std::max(last, m_tableCommit[i]);
    }
    return last;
  }

  // The last commit after `seen` that wrote a row of the project in one of
  // the tables, or a row whose project is not known; 0 when none did.
  quint64 touchedAfter(TableSet tables, const QString& projectId, quint64 seen) const {
    quint64 last = 0;
    for (int i = 0; i < kTableCount; ++i) {
      if (!tables.contains(TableId(i)) || m_tableCommit[i] <= seen) continue;
      const quint64 project = m_projectCommit[i].value(projectId, 0);
      last = std::max({last, project > seen ? project : 0, m_unknownCommit[i] > seen ? m_unknownCommit[i] : 0});
    }
    return last;
  }

  // The projects whose rows in the tables commits after `seen` wrote, each
  // with the last such commit; *unknown becomes the last commit after `seen`
  // that wrote a row of no known project there (0 for none).
  QHash<QString, quint64> projectsTouchedAfter(TableSet tables, quint64 seen, quint64* unknown) const {
    QHash<QString, quint64> out;
    *unknown = 0;
    for (int i = 0; i < kTableCount; ++i) {
      if (!tables.contains(TableId(i)) || m_tableCommit[i] <= seen) continue;
      if (m_unknownCommit[i] > seen) *unknown = std::max(*unknown, m_unknownCommit[i]);
      for (auto it = m_projectCommit[i].cbegin(); it != m_projectCommit[i].cend(); ++it) {
        if (it.value() <= seen) continue;
        quint64& slot = out[it.key()];
        slot = std::max(slot, it.value());
      }
    }
    return out;
  }

  void merge(const DatabaseChanges& other) {
    m_lastCommit = std::max(m_lastCommit, other.m_lastCommit);
    for (int i = 0; i < kTableCount; ++i) {
      m_tableCommit[i] = std::max(m_tableCommit[i], other.m_tableCommit[i]);
      m_unknownCommit[i] = std::max(m_unknownCommit[i], other.m_unknownCommit[i]);
      for (auto it = other.m_projectCommit[i].cbegin(); it != other.m_projectCommit[i].cend(); ++it) {
        quint64& slot = m_projectCommit[i][it.key()];
        slot = std::max(slot, it.value());
      }
    }
  }

  // --- built by the connection ---
  void setCommit(quint64 commit) { m_lastCommit = commit; }
  void wroteTable(TableId t) { m_tableCommit[int(t)] = m_lastCommit; }
  void wroteProject(TableId t, const QString& projectId) { m_projectCommit[int(t)].insert(projectId, m_lastCommit); }
  void wroteUnknownProject(TableId t) { m_unknownCommit[int(t)] = m_lastCommit; }

 private:
  quint64 m_lastCommit = 0;
  std::array<quint64, kTableCount> m_tableCommit{};
  std::array<quint64, kTableCount> m_unknownCommit{};
  std::array<QHash<QString, quint64>, kTableCount> m_projectCommit;
};

using DatabaseChangesPtr = std::shared_ptr<const DatabaseChanges>;

}  // namespace korvane
