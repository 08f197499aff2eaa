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
#include "features/projects/domain/dual_amount.h"
#include "features/projects/domain/project.h"

namespace korvane {

// "سجل_المقبوضات_" + the project's name; signed by its client ("—" when none).
PdfReportFrame funderPaymentsReportFrame(const Project& project);

// "إجمالي المقبوضات": the dollars and the pounds received, both green.
PdfSummaryRow funderPaymentsTotalLine(const DualAmount& total);
// The same line with the sum of the payments.
PdfSummaryRow funderPaymentsTotalLine(const QList<FunderPayment>& payments);

// `total`: the figure the page shows (the server's once it has one); none
// prints the sum of the payments.
PdfNode funderPaymentsReportContent(const QList<FunderPayment>& payments,
                                    const std::optional<DualAmount>& total = std::nullopt);

QFuture<std::optional<bool>> exportFunderPaymentsPdf(const ReportContext& context, const QList<FunderPayment>& payments,
                                                     const Project& project,
                                                     const std::optional<DualAmount>& total = std::nullopt);

}  // namespace korvane
