/*
 * Turns the server's JSON answer into a ServerStatementSummary. fromJson rejects anything but an
 * object, then reads the amounts directly and hands the same object to one helper for each
 * optional part. The helpers keep "not sent" apart from "sent but empty": nullopt leaves the local
 * value in place when the summary is adopted, while an empty list replaces the local rows.
 */
#include "features/statements/data/server_statement_summary.h"

#include <QJsonArray>
#include <QJsonObject>

#include "core/utils/number_format.h"

namespace korvane {

namespace {

// The percentage sits inside the nested "statement" object, unlike the fee amount, which is at the
// top level. A sent 0 is a value and replaces the local percentage; null or absent does not.
std::optional<double> feePercentOf(const QJsonObject& answer) {
  const QJsonValue statement = answer.value(QLatin1String("statement"));
  if (!statement.isObject()) return std::nullopt;
  const QJsonValue percent = statement.toObject().value(QLatin1String("execution_fee_percent"));
  if (percent.isNull() || percent.isUndefined()) return std::nullopt;
  return coerceNumber(percent);
}

std::optional<std::vector<StatementExpenseRow>> expenseRowsOf(const QJsonObject& answer) {
  const QJsonValue list = answer.value(QLatin1String("expense_rows"));
  if (!list.isArray()) return std::nullopt;
  std::vector<StatementExpenseRow> rows;
  for (const QJsonValue& element : list.toArray()) {
    // Only the bad line is skipped. If every line is skipped the result is an empty list, not
    // none, so it still replaces the local rows.
    if (!element.isObject()) continue;
    const QJsonObject row = element.toObject();
    const QJsonValue label = row.value(QLatin1String("label"));
    if (!label.isString()) continue;
    const QJsonValue itemId = row.value(QLatin1String("item_id"));
    // An item_id that is not a string gives a row without an id, which then reads as a party
    // payment rather than a hand-entered item.
    rows.push_back({label.toString(), DualAmount::fromWire(row.value(QLatin1String("amount"))),
                    itemId.isString() ? std::optional<QString>(itemId.toString()) : std::nullopt});
  }
  return rows;
}

// A date or date-time in ISO 8601 form; a bare date is local midnight.
std::optional<QDateTime> isoDateTimeOf(const QJsonValue& value) {
  // A null or absent date becomes empty text here, which fails to parse and so gives none.
  const QString text = value.isString() ? value.toString() : value.toVariant().toString();
  const QDateTime parsed = QDateTime::fromString(text.trimmed(), Qt::ISODateWithMs);
  if (!parsed.isValid()) return std::nullopt;
  return parsed;
}

std::optional<std::vector<StatementConversionRow>> conversionRowsOf(const QJsonObject& answer) {
  const QJsonValue list = answer.value(QLatin1String("conversion_rows"));
  if (!list.isArray()) return std::nullopt;
  std::vector<StatementConversionRow> rows;
  for (const QJsonValue& element : list.toArray()) {
    if (!element.isObject()) continue;
    const QJsonObject row = element.toObject();
    const std::optional<QDateTime> date = isoDateTimeOf(row.value(QLatin1String("date")));
    const QJsonValue type = row.value(QLatin1String("type"));
    // The date and a string type are both required. An unknown type text is not dropped here but
    // left to ConversionType::fromKey.
    if (!date || !type.isString()) continue;
    rows.push_back(
        {*date, ConversionType::fromKey(type.toString()), DualAmount::fromWire(row.value(QLatin1String("impact")))});
  }
  return rows;
}

}  // namespace

ServerStatementSummary ServerStatementSummary::fromJson(const QJsonValue& value) {
  if (!value.isObject()) throw StatementSummaryFormatException();
  const QJsonObject answer = value.toObject();
  // An absent key passes an undefined value on, so DualAmount::fromWire decides what a missing
  // amount becomes.
  const auto amount = [&answer](const char* key) { return DualAmount::fromWire(answer.value(QLatin1String(key))); };
  return ServerStatementSummary{.received = amount("received"),
                                .expenses = amount("expenses"),
                                .executionFee = amount("execution_fee"),
                                .totalCost = amount("total_cost"),
                                .conversionImpact = amount("conversion_impact"),
                                .remaining = amount("remaining"),
                                .executionFeePercent = feePercentOf(answer),
                                .expenseRows = expenseRowsOf(answer),
                                .conversionRows = conversionRowsOf(answer)};
}

}  // namespace korvane
