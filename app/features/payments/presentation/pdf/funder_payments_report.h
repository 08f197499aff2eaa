#pragma once

// The funder receipts of a project as a PDF: every payment the project owner
// made, newest first, and their total per currency.

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

#include "core/export/pdf_report.h"
#include "core/pdf/pdf_blocks.h"
#include "features/payments/domain/funder_payment.h"
#include "features/projects/domain/project.h"

namespace korvane {

// "سجل_المقبوضات_" + the project's name; signed by its client ("—" when none).
PdfReportFrame funderPaymentsReportFrame(const Project& project);

// "إجمالي المقبوضات": the dollars and the pounds received, both green.
PdfSummaryRow funderPaymentsTotalLine(const QList<FunderPayment>& payments);

PdfNode funderPaymentsReportContent(const QList<FunderPayment>& payments);

QFuture<std::optional<bool>> exportFunderPaymentsPdf(const ReportContext& context, const QList<FunderPayment>& payments,
                                                     const Project& project);

}  // namespace korvane
