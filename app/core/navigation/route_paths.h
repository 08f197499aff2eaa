#pragma once

// The locations of the pages: the contract between screens. A screen never
// spells another screen's path itself; it asks these builders. Ids are
// percent-encoded as one path segment each, so that no id can reach into
// another page's location; AppLocation::parse decodes them.

#include <QString>

namespace korvane {

class RoutePaths {
 public:
  // "/project/{projectId}/{section}"; the conversions page is reached as
  // sectionPath(projectId, "conversions").
  static QString sectionPath(const QString& projectId, const QString& section);
  static QString projectOverviewPath(const QString& projectId);
  static QString projectStatementsPath(const QString& projectId);
  static QString projectStatementDetailPath(const QString& projectId, const QString& statementId);
  static QString projectFunderPaymentsPath(const QString& projectId);
  static QString projectAllPaymentsPath(const QString& projectId);
  static QString projectWorkshopsPath(const QString& projectId);
  static QString projectSuppliersPath(const QString& projectId);

  // "/project/{projectId}/workshop/{workshopId}/{section}"
  static QString workshopSectionPath(const QString& projectId, const QString& workshopId, const QString& section);
  static QString workshopContractPath(const QString& projectId, const QString& workshopId);
  static QString workshopSettlementPath(const QString& projectId, const QString& workshopId);
  static QString workshopPaymentsPath(const QString& projectId, const QString& workshopId);

  // "/project/{projectId}/supplier/{supplierId}/{section}"
  static QString supplierSectionPath(const QString& projectId, const QString& supplierId, const QString& section);
  static QString supplierInvoicesPath(const QString& projectId, const QString& supplierId);
  static QString supplierPaymentsPath(const QString& projectId, const QString& supplierId);
  static QString supplierInvoiceDetailPath(const QString& projectId, const QString& supplierId,
                                           const QString& invoiceId);

  // An id as one path segment: everything but letters, digits, "-", "_"
  // and "~" percent-encoded ("/" as %2F, "." as %2E).
  static QString encodeSegment(const QString& id);
  // The text of a segment, percent-escapes decoded.
  static QString decodeSegment(const QString& segment);
};

}  // namespace korvane
