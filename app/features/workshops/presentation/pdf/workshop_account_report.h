#pragma once

// The workshop's account ("كشف حساب مهني / ورشة"): the payments it received,
// then what its work is worth, what was paid and what remains, from the
// local settlement the workshop frame hands over.

#include <QFuture>
#include <QList>
#include <QString>

#include <optional>

#include "core/export/pdf_report.h"
#include "features/workshops/domain/workshop.h"
#include "features/workshops/domain/workshop_payment.h"
#include "features/workshops/domain/workshop_settlement.h"

namespace korvane {

PdfReportFrame workshopAccountReportFrame(const QString& projectName, const Workshop& workshop);

// The payments in the given order, then the summary of the settlement.
PdfNode workshopAccountReportContent(const QList<WorkshopPayment>& payments, const WorkshopSettlement& settlement);

QFuture<std::optional<bool>> exportWorkshopAccountPdf(const ReportContext& context,
                                                      const QList<WorkshopPayment>& payments,
                                                      const QString& projectName, const WorkshopSettlement& settlement,
                                                      const Workshop& workshop);

}  // namespace korvane
