#pragma once

// A funder statement as a PDF: the expenses paid to workshops and suppliers
// with the hand-entered lines, then the cash flow from what the funder paid
// to the project's actual balance.

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

#include "core/export/pdf_report.h"
#include "core/pdf/pdf_blocks.h"
#include "features/statements/domain/statement.h"
#include "features/statements/domain/statement_computation.h"

namespace korvane {

// "كشف_حساب_ممول_" + the statement's date; signed by the client ("—" when none).
PdfReportFrame statementReportFrame(const std::optional<QString>& clientName, const QString& projectName,
                                    const Statement& statement);

// The five cash-flow lines: received, expenses, fee, conversions and the
// balance, which is worked out here from the four lines above it.
QList<PdfSummaryRow> statementCashFlowLines(const StatementComputation& computation);

PdfNode statementReportContent(const StatementComputation& computation);

QFuture<std::optional<bool>> exportStatementPdf(const StatementComputation& computation, const ReportContext& context,
                                                const std::optional<QString>& clientName, const QString& projectName,
                                                const Statement& statement);

}  // namespace korvane
