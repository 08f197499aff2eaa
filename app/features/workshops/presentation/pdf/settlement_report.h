#pragma once

// The workshop's closing statement ("كشف تسكير حساب"): the contract items
// at their measured quantities with the total due, then what was due, paid
// and remains, per currency. It prints the settlement it is given (the one
// the settlement tab shows), never one of its own.

#include <QFuture>
#include <QString>

#include <optional>

#include "core/export/pdf_report.h"
#include "features/projects/domain/dual_amount.h"
#include "features/workshops/domain/workshop.h"
#include "features/workshops/domain/workshop_settlement.h"

namespace korvane {

PdfReportFrame settlementReportFrame(const QString& projectName, const Workshop& workshop);

// The footer of the lines' table: "1,250$ | 500,000ل.س".
QString settlementTotalText(const DualAmount& totalDue);

PdfNode settlementReportContent(const WorkshopSettlement& settlement);

QFuture<std::optional<bool>> exportSettlementPdf(const ReportContext& context, const QString& projectName,
                                                 const WorkshopSettlement& settlement, const Workshop& workshop);

}  // namespace korvane
