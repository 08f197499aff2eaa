#pragma once

// Paths of the server's collections, relative to the API base URL. Every id
// is percent-encoded as one path segment, so that an id can never reach
// another path ("/", "?", "#" and "%" are encoded; an empty id, "." and ".."
// are refused with std::invalid_argument).

#include <QString>

#include <optional>

namespace korvane {

// One path segment, percent-encoded. Throws std::invalid_argument for "", "." and "..".
QString encodePathSegment(const QString& text);

// "/" + collection + "/" + the encoded id + suffix.
QString collectionItemPath(const QString& collection, const QString& id, const QString& suffix = {});

struct ProjectsEndpoints {
  static QString byId(const QString& id) { return collectionItemPath(QStringLiteral("projects"), id); }
  static QString expenseBreakdown(const QString& id) {
    return collectionItemPath(QStringLiteral("projects"), id, QStringLiteral("/expense-breakdown"));
  }
  static QString suppliers(const QString& id) {
    return collectionItemPath(QStringLiteral("projects"), id, QStringLiteral("/suppliers"));
  }
  static QString workshops(const QString& id) {
    return collectionItemPath(QStringLiteral("projects"), id, QStringLiteral("/workshops"));
  }
};

struct WorkshopsEndpoints {
  static QString byId(const QString& id) { return collectionItemPath(QStringLiteral("workshops"), id); }
  static QString settlement(const QString& id) {
    return collectionItemPath(QStringLiteral("workshops"), id, QStringLiteral("/settlement"));
  }
};

struct StatementsEndpoints {
  static QString byId(const QString& id) { return collectionItemPath(QStringLiteral("statements"), id); }
  static QString summary(const QString& id) {
    return collectionItemPath(QStringLiteral("statements"), id, QStringLiteral("/summary"));
  }
};

#define KORVANE_BY_ID_ENDPOINTS(Class, collection)                                                        \
  struct Class {                                                                                          \
    static QString byId(const QString& id) { return collectionItemPath(QStringLiteral(collection), id); } \
  };
KORVANE_BY_ID_ENDPOINTS(ContractItemsEndpoints, "contract-items")
KORVANE_BY_ID_ENDPOINTS(WorkshopPaymentsEndpoints, "workshop-payments")
KORVANE_BY_ID_ENDPOINTS(SuppliersEndpoints, "suppliers")
KORVANE_BY_ID_ENDPOINTS(InvoicesEndpoints, "invoices")
KORVANE_BY_ID_ENDPOINTS(InvoiceItemsEndpoints, "invoice-items")
KORVANE_BY_ID_ENDPOINTS(SupplierPaymentsEndpoints, "supplier-payments")
KORVANE_BY_ID_ENDPOINTS(FunderPaymentsEndpoints, "funder-payments")
KORVANE_BY_ID_ENDPOINTS(ConversionsEndpoints, "conversions")
KORVANE_BY_ID_ENDPOINTS(StatementItemsEndpoints, "statement-items")
#undef KORVANE_BY_ID_ENDPOINTS

// The by-id path of a record of one of the twelve synced tables ("/" + the
// table name with "_" replaced by "-" + "/" + id); none for any other name.
std::optional<QString> byIdPathOfTable(const QString& tableName, const QString& id);

}  // namespace korvane
