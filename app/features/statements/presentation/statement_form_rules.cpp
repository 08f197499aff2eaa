/*
 * Pairs each form field's key with its error and turns statement figures into list texts, as free
 * functions that keep no state. The two modal forms pass the checks to validate() before they send
 * anything, and look the errors up again by the same keys.
 */
#include "features/statements/presentation/statement_form_rules.h"

#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/utils/validators.h"
#include "features/statements/domain/statement_validation_exception.h"

namespace korvane::statementForm {

std::vector<FormErrors::Check> metaChecks(const QString& dateText, const QString& percentText) {
  // A percentage beyond 100 says so, however large: the amount bound's message would not fit it.
  FieldError percent;
  const std::optional<double> value = parseNumber(percentText);
  // 150 and -1 get the fee's own range error here; 12.5, an empty text or one that gives no number
  // goes on to validNumber.
  if (value && (*value < 0 || *value > 100)) {
    percent = StatementValidationException::feeOutOfRange();
  } else {
    percent = validNumber(percentText);
  }
  return {{kDate, requiredField(dateText)}, {kPercent, percent}};
}

std::vector<FormErrors::Check> itemChecks(const QString& description, StatementEntryType entryType,
                                          const QString& usdText, const QString& sypText) {
  return {{kName, requiredField(description)},
          {kEntryType, requiredField(entryType.key())},
          {kUsd, validNumber(usdText)},
          {kSyp, validNumber(sypText)}};
}

// Gives 0 whenever parseNumber finds no number, so check the text first.
double numberOrZero(const QString& text) { return parseNumber(text).value_or(0.0); }

QString pairText(const DualAmount& amount) {
  return formatNumber(amount.usd) + QStringLiteral("$") + u' ' + formatNumber(amount.syp) + QStringLiteral("ل.س");
}

QStringList listHeaders() {
  return {QStringLiteral("التاريخ"), QStringLiteral("إجمالي المصاريف"), QStringLiteral("الرصيد الفعلي بالمشروع"),
          QStringLiteral("ملاحظة")};
}

// Keep the cells in the order of listHeaders(). A missing note still yields an empty cell, so the
// row stays four wide.
QStringList csvCells(const Statement& statement, const StatementListRowBalance& figures) {
  return {formatDate(statement.date), pairText(figures.due), pairText(figures.balance),
          statement.note.value_or(QString())};
}

}  // namespace korvane::statementForm
