#pragma once

// The figures of a funder statement. They are never stored: they are
// computed from the project's movements whenever a page asks for them, or
// read from the server once it has the statement. All sums are per currency.

#include <QDateTime>
#include <QString>

#include <optional>
#include <utility>
#include <vector>

#include "features/conversions/domain/conversion_type.h"
#include "features/projects/domain/dual_amount.h"

namespace korvane {

// One line of the expenses table: a paid workshop or supplier, or a
// hand-entered item (then itemId names it).
struct StatementExpenseRow {
  QString label{};
  DualAmount amount{};
  std::optional<QString> itemId{};
  bool operator==(const StatementExpenseRow&) const = default;
};

// One line of the conversions table, with its signed effect on both sides.
struct StatementConversionRow {
  QDateTime date{};
  ConversionType type{};
  DualAmount impact{};
  bool operator==(const StatementConversionRow&) const = default;
};

struct StatementComputation;

// The fields a copy replaces; none keeps this value's field.
struct StatementComputationChanges {
  std::optional<DualAmount> received{};
  std::optional<DualAmount> expenses{};
  std::optional<double> feePercent{};
  std::optional<DualAmount> fee{};
  std::optional<DualAmount> conversionsNet{};
  std::optional<DualAmount> balance{};
  std::optional<std::vector<StatementExpenseRow>> expenseRows{};
  std::optional<std::vector<StatementConversionRow>> conversionRows{};
};

struct StatementComputation {
  DualAmount received{};        // money received from the funder
  DualAmount expenses{};        // party payments plus hand-entered items
  double feePercent = 0;        // the statement's execution-fee percentage
  DualAmount fee{};             // expenses × feePercent / 100
  DualAmount conversionsNet{};  // signed effect of the project's conversions
  DualAmount balance{};         // received - (expenses + fee) + conversionsNet
  std::vector<StatementExpenseRow> expenseRows{};
  std::vector<StatementConversionRow> conversionRows{};

  bool hasConversions() const { return !conversionRows.empty(); }

  StatementComputation copyWith(const StatementComputationChanges& c) const {
    StatementComputation next = *this;
    if (c.received) next.received = *c.received;
    if (c.expenses) next.expenses = *c.expenses;
    if (c.feePercent) next.feePercent = *c.feePercent;
    if (c.fee) next.fee = *c.fee;
    if (c.conversionsNet) next.conversionsNet = *c.conversionsNet;
    if (c.balance) next.balance = *c.balance;
    if (c.expenseRows) next.expenseRows = *c.expenseRows;
    if (c.conversionRows) next.conversionRows = *c.conversionRows;
    return next;
  }

  bool operator==(const StatementComputation&) const = default;
};

// The two figures of a statement in the list: what is due (expenses plus
// fee) and the project's balance. All zero for a statement without an entry.
struct StatementListRowBalance {
  DualAmount due{};
  DualAmount balance{};
  bool operator==(const StatementListRowBalance&) const = default;
};

// The list figures of a project's statements, in the statements' order.
class StatementListRows {
 public:
  StatementListRows() = default;
  explicit StatementListRows(std::vector<std::pair<QString, StatementListRowBalance>> entries)
      : m_entries(std::move(entries)) {}

  const std::vector<std::pair<QString, StatementListRowBalance>>& entries() const { return m_entries; }
  bool isEmpty() const { return m_entries.empty(); }
  // The figures of the statement; all zero when it has no entry.
  StatementListRowBalance of(const QString& statementId) const {
    for (const auto& [id, figures] : m_entries) {
      if (id == statementId) return figures;
    }
    return {};
  }

  bool operator==(const StatementListRows&) const = default;

 private:
  std::vector<std::pair<QString, StatementListRowBalance>> m_entries;
};

}  // namespace korvane
