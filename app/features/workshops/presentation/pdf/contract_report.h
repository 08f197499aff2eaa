#pragma once

// The workshop's price contract ("عقد اتفاق أسعار"): its items with their
// unit rates, for the workshop and the consultant to sign.

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

#include "core/export/pdf_report.h"
#include "features/workshops/domain/contract_item.h"
#include "features/workshops/domain/workshop.h"

namespace korvane {

PdfReportFrame contractReportFrame(const QString& projectName, const Workshop& workshop);

// One table of the items in the given order; built while the document is.
PdfNode contractReportContent(const QList<ContractItem>& items);

QFuture<std::optional<bool>> exportContractPdf(const ReportContext& context, const QList<ContractItem>& items,
                                               const QString& projectName, const Workshop& workshop);

}  // namespace korvane
