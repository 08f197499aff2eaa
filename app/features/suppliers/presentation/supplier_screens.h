#pragma once

// The pages of the suppliers. Until that feature is built they are
// placeholder pages that name their route.

#include <QString>

#include "core/widgets/placeholder_page.h"

namespace korvane {

class ProviderScope;

class SuppliersListScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  SuppliersListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

class SupplierInvoicesScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  SupplierInvoicesScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                         QWidget* parent = nullptr);
};

class SupplierPaymentsScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  SupplierPaymentsScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                         QWidget* parent = nullptr);
};

class SupplierInvoiceDetailScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  SupplierInvoiceDetailScreen(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                              const QString& invoiceId, QWidget* parent = nullptr);
};

}  // namespace korvane
