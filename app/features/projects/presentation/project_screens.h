#pragma once

// The pages of the project accounts. Until that feature is built they are
// placeholder pages that name their route.

#include <QString>

#include "core/widgets/placeholder_page.h"
#include "features/projects/presentation/dashboard_screen.h"

namespace korvane {

class ProviderScope;

class ProjectOverviewScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  ProjectOverviewScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

}  // namespace korvane
