#pragma once

// What the statement screens decide without widgets: the field checks of the
// two forms, the numbers they send, and the texts of a list row (its CSV
// cells, which are also what the list search looks in).

#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "core/widgets/form_errors.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_computation.h"

namespace korvane::statementForm {

// Field keys of the forms.
inline const QString kDate = QStringLiteral("date");
inline const QString kPercent = QStringLiteral("percent");
inline const QString kName = QStringLiteral("name");
inline const QString kEntryType = QStringLiteral("entry_type");
inline const QString kUsd = QStringLiteral("usd");
inline const QString kSyp = QStringLiteral("syp");

// The statement form: a date is required; the percentage may be empty (0),
// else it must read as a number from 0 to 100.
std::vector<FormErrors::Check> metaChecks(const QString& dateText, const QString& percentText);
// The item form: a description is required; empty amounts count as 0.
std::vector<FormErrors::Check> itemChecks(const QString& description, StatementEntryType entryType,
                                          const QString& usdText, const QString& sypText);

// The number of a checked optional field: 0 when empty.
double numberOrZero(const QString& text);

// "1,500$ 2,000,000ل.س": both parts of a pair as one text.
QString pairText(const DualAmount& amount);

// The headers of the list and its CSV file.
QStringList listHeaders();
// The four cells of a statement in the list's CSV file: date, due, balance, note.
QStringList csvCells(const Statement& statement, const StatementListRowBalance& figures);

}  // namespace korvane::statementForm
