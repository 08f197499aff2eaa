#include "features/projects/presentation/project_screens.h"

namespace korvane {

ProjectOverviewScreen::ProjectOverviewScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("ProjectOverviewScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/overview"), parent) {}

ConversionsScreen::ConversionsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("ConversionsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/conversions"), parent) {}

FunderPaymentsScreen::FunderPaymentsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("FunderPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/funder-payments"), parent) {}

AllPaymentsScreen::AllPaymentsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("AllPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/all-payments"), parent) {}

}  // namespace korvane
