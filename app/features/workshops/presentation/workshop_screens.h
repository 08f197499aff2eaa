#pragma once

// The pages of the workshops. Until that feature is built they are
// placeholder pages that name their route.

#include <QString>

#include "core/widgets/placeholder_page.h"

namespace korvane {

class ProviderScope;

class WorkshopsListScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  WorkshopsListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

class WorkshopContractScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  WorkshopContractScreen(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                         QWidget* parent = nullptr);
};

class WorkshopSettlementScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  WorkshopSettlementScreen(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                           QWidget* parent = nullptr);
};

class WorkshopPaymentsScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  WorkshopPaymentsScreen(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                         QWidget* parent = nullptr);
};

}  // namespace korvane
