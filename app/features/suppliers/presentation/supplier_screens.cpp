/*
 * Builds supplier pages as placeholders: each constructor hands PlaceholderPage a page name and a
 * route path put together from the ids it was given. The ProviderScope parameter is left unnamed
 * because no data is read here; it only keeps the constructors callable with a scope as first
 * argument.
 */
#include "features/suppliers/presentation/supplier_screens.h"

namespace korvane {

SuppliersListScreen::SuppliersListScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("SuppliersListScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/suppliers"), parent) {}

SupplierInvoicesScreen::SupplierInvoicesScreen(ProviderScope&, const QString& projectId, const QString& supplierId,
                                               QWidget* parent)
    : PlaceholderPage(QStringLiteral("SupplierInvoicesScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/supplier/") + supplierId +
                          QStringLiteral("/invoices"),
                      parent) {}

SupplierPaymentsScreen::SupplierPaymentsScreen(ProviderScope&, const QString& projectId, const QString& supplierId,
                                               QWidget* parent)
    : PlaceholderPage(QStringLiteral("SupplierPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/supplier/") + supplierId +
                          QStringLiteral("/payments"),
                      parent) {}

// The path nests the invoice under its supplier and project: ids p1, s2 and i3 give
// "/project/p1/supplier/s2/invoices/invoice/i3". The ids are inserted as they are, with no
// escaping, and an empty id would leave two slashes in a row or a trailing one.
SupplierInvoiceDetailScreen::SupplierInvoiceDetailScreen(ProviderScope&, const QString& projectId,
                                                         const QString& supplierId, const QString& invoiceId,
                                                         QWidget* parent)
    : PlaceholderPage(QStringLiteral("SupplierInvoiceDetailScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/supplier/") + supplierId +
                          QStringLiteral("/invoices/invoice/") + invoiceId,
                      parent) {}

}  // namespace korvane
