/*
 * Builds page locations as text and turns single segments back into ids. The named builders
 * delegate to three general ones, for a project section, a workshop section and a supplier
 * section, which encode the ids and append the section as given. AppLocation::parse reads the
 * results by splitting at "/" and decoding afterwards, so a "/" inside an id has to be encoded
 * before it is joined in.
 */
#include "core/navigation/route_paths.h"

#include <QByteArray>
#include <QStringDecoder>
#include <QUrl>

namespace korvane {

// The id is encoded from its UTF-8 bytes: "a/b.c" becomes "a%2Fb%2Ec". The result is pure ASCII,
// so fromLatin1 loses nothing.
QString RoutePaths::encodeSegment(const QString& id) {
  // "." too, so that an id of "." or ".." cannot read as a relative step.
  return QString::fromLatin1(QUrl::toPercentEncoding(id, QByteArray(), QByteArrayLiteral(".")));
}

QString RoutePaths::decodeSegment(const QString& segment) {
  // Text without a "%" has no escapes and is returned unchanged.
  if (!segment.contains(QLatin1Char('%'))) return segment;
  // QUrl::fromPercentEncoding would drop a leading byte-order mark, which
  // belongs to the id like any other character.
  QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
  // All escapes become bytes before the UTF-8 decoding, because one character can span several of
  // them: "%C3%A9" is a single "é".
  return utf8.decode(QByteArray::fromPercentEncoding(segment.toUtf8()));
}

// The section goes in unencoded, so it must already be valid path text. The project id must not be
// empty: parse skips empty pieces and would take the section for the id.
QString RoutePaths::sectionPath(const QString& projectId, const QString& section) {
  return QStringLiteral("/project/") + encodeSegment(projectId) + QLatin1Char('/') + section;
}

QString RoutePaths::projectOverviewPath(const QString& projectId) {
  return sectionPath(projectId, QStringLiteral("overview"));
}

QString RoutePaths::projectStatementsPath(const QString& projectId) {
  return sectionPath(projectId, QStringLiteral("statements"));
}

// Adds the id after "statements", so parse still reports "statements" as the section and the same
// link stays marked.
QString RoutePaths::projectStatementDetailPath(const QString& projectId, const QString& statementId) {
  return projectStatementsPath(projectId) + QLatin1Char('/') + encodeSegment(statementId);
}

QString RoutePaths::projectFunderPaymentsPath(const QString& projectId) {
  return sectionPath(projectId, QStringLiteral("funder-payments"));
}

QString RoutePaths::projectAllPaymentsPath(const QString& projectId) {
  return sectionPath(projectId, QStringLiteral("all-payments"));
}

QString RoutePaths::projectWorkshopsPath(const QString& projectId) {
  return sectionPath(projectId, QStringLiteral("workshops"));
}

QString RoutePaths::projectSuppliersPath(const QString& projectId) {
  return sectionPath(projectId, QStringLiteral("suppliers"));
}

// The segment is the singular "workshop", unlike the list page's "workshops";
// AppLocation::activeSection maps it back to the list's link.
QString RoutePaths::workshopSectionPath(const QString& projectId, const QString& workshopId, const QString& section) {
  return QStringLiteral("/project/") + encodeSegment(projectId) + QStringLiteral("/workshop/") +
         encodeSegment(workshopId) + QLatin1Char('/') + section;
}

QString RoutePaths::workshopContractPath(const QString& projectId, const QString& workshopId) {
  return workshopSectionPath(projectId, workshopId, QStringLiteral("contract"));
}

QString RoutePaths::workshopSettlementPath(const QString& projectId, const QString& workshopId) {
  return workshopSectionPath(projectId, workshopId, QStringLiteral("settlement"));
}

QString RoutePaths::workshopPaymentsPath(const QString& projectId, const QString& workshopId) {
  return workshopSectionPath(projectId, workshopId, QStringLiteral("payments"));
}

QString RoutePaths::supplierSectionPath(const QString& projectId, const QString& supplierId, const QString& section) {
  return QStringLiteral("/project/") + encodeSegment(projectId) + QStringLiteral("/supplier/") +
         encodeSegment(supplierId) + QLatin1Char('/') + section;
}

QString RoutePaths::supplierInvoicesPath(const QString& projectId, const QString& supplierId) {
  return supplierSectionPath(projectId, supplierId, QStringLiteral("invoices"));
}

QString RoutePaths::supplierPaymentsPath(const QString& projectId, const QString& supplierId) {
  return supplierSectionPath(projectId, supplierId, QStringLiteral("payments"));
}

// Keeps a literal "invoice" segment between the list path and the id, as in
// "/project/p1/supplier/s1/invoices/invoice/i1".
QString RoutePaths::supplierInvoiceDetailPath(const QString& projectId, const QString& supplierId,
                                              const QString& invoiceId) {
  return supplierInvoicesPath(projectId, supplierId) + QStringLiteral("/invoice/") + encodeSegment(invoiceId);
}

}  // namespace korvane
