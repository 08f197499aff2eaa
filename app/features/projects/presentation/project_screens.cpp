#include "features/projects/presentation/project_screens.h"

namespace korvane {

ProjectOverviewScreen::ProjectOverviewScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("ProjectOverviewScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/overview"), parent) {}

}  // namespace korvane
