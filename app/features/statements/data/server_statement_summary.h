#pragma once

// The server's figures of one statement, as its summary read model answers
// them, and how that answer is read. Malformed lines are dropped one by one;
// a missing list reads as none, so that the local lines stay in place.

#include <QJsonValue>
#include <QString>

#include <optional>
#include <stdexcept>
#include <vector>

#include "features/projects/domain/dual_amount.h"
#include "features/statements/domain/statement_computation.h"

namespace korvane {

// An answer that is not an object.
class StatementSummaryFormatException : public std::runtime_error {
 public:
  StatementSummaryFormatException() : std::runtime_error(text().toStdString()) {}
  static QString text() { return QStringLiteral("استجابة غير متوقعة لملخّص الكشف"); }
};

struct ServerStatementSummary {
  DualAmount received{};
  DualAmount expenses{};
  DualAmount executionFee{};
  DualAmount totalCost{};  // read, used by nothing
  DualAmount conversionImpact{};
  DualAmount remaining{};
  std::optional<double> executionFeePercent{};
  std::optional<std::vector<StatementExpenseRow>> expenseRows{};
  std::optional<std::vector<StatementConversionRow>> conversionRows{};

  // Fails with StatementSummaryFormatException when the answer is not an object.
  static ServerStatementSummary fromJson(const QJsonValue& answer);

  bool operator==(const ServerStatementSummary&) const = default;
};

}  // namespace korvane
