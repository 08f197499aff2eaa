#pragma once

// A funder statement ("كشف حساب الممول") and its hand-entered lines. The
// statement holds only its date, the execution-fee percentage and a note;
// every figure is computed from the project's movements. The server id, the
// deletion flag and the version belong to sync and are not part of the records.

#include <QDateTime>
#include <QString>

#include <optional>

#include "features/statements/domain/statement_entry_type.h"

namespace korvane {

struct Statement {
  QString id{};
  QString projectId{};
  // The moment of creation, later changed only through the statement form.
  QDateTime date{};
  double executionFeePercent = 0;  // 0 to 100
  std::optional<QString> note{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const Statement&) const = default;
};

struct StatementItem {
  QString id{};
  QString statementId{};
  QString description{};  // trimmed, never empty
  StatementEntryType entryType{};
  double amountUsd = 0;
  double amountSyp = 0;
  // The moment the item was created; never changed.
  QDateTime date{};
  QDateTime createdAt{};
  QDateTime updatedAt{};

  bool operator==(const StatementItem&) const = default;
};

}  // namespace korvane
