#include "features/projects/presentation/project_screens.h"

namespace korvane {

ProjectOverviewScreen::ProjectOverviewScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("ProjectOverviewScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/overview"), parent) {}

AllPaymentsScreen::AllPaymentsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("AllPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/all-payments"), parent) {}

}  // namespace korvane
