#pragma once

// The frame of one supplier's pages: breadcrumbs, the supplier's name and the
// tabs "الفواتير", "الدفعات" above the page of the open tab. The
// suppliers feature gives it its final look; this frame already keeps the
// contract that the router relies on (kept while the tab changes, page
// swapped under the tabs).

#include <QString>

#include "core/widgets/party_frame.h"

#include "features/suppliers/domain/supplier.h"

namespace korvane {

class SupplierShell : public PartyFrame {
  Q_OBJECT

 public:
  explicit SupplierShell(const QString& projectId, QWidget* parent = nullptr);

  // Project name ("" while not loaded), the supplier and the tab key.
  void showRecord(const QString& projectName, const Supplier& supplier, const QString& tabKey);
};

}  // namespace korvane
