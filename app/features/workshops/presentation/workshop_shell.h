#pragma once

// The frame of one workshop's pages: breadcrumbs, the workshop's name and the
// tabs "العقد", "تسكير الحساب", "الدفعات" above the page of the open tab. The
// workshops feature gives it its final look; this frame already keeps the
// contract that the router relies on (kept while the tab changes, page
// swapped under the tabs).

#include <QString>

#include "core/widgets/party_frame.h"

#include "features/workshops/domain/workshop.h"

namespace korvane {

class WorkshopShell : public PartyFrame {
  Q_OBJECT

 public:
  explicit WorkshopShell(const QString& projectId, QWidget* parent = nullptr);

  // Project name ("" while not loaded), the workshop and the tab key.
  void showRecord(const QString& projectName, const Workshop& workshop, const QString& tabKey);
};

}  // namespace korvane
