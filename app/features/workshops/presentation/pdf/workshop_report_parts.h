#pragma once

// What the three workshop reports share: their frame (file name, title,
// the workshop as signer and in the meta box with its trade as the
// specialty) and the lines of the financial summary under them.

#include <QList>
#include <QString>

#include "core/export/pdf_report.h"
#include "core/pdf/pdf_blocks.h"
#include "features/workshops/domain/workshop.h"
#include "features/workshops/domain/workshop_settlement.h"

namespace korvane {

// prefix + the workshop's name with blanks as "_"; the workshop signs as
// "المهني / الورشة"; a workshop without a trade gets no specialty pill.
PdfReportFrame workshopReportFrame(const QString& fileNamePrefix, const QString& title, const QString& projectName,
                                   const Workshop& workshop);

// The summary lines of a settlement: what is due (under `dueLabel`), what
// was paid (green) and what remains (highlighted; red in a currency below
// zero as shown, ink otherwise).
QList<PdfSummaryRow> workshopBalanceRows(const WorkshopSettlement& settlement, const QString& dueLabel);

}  // namespace korvane
