/*
 * Gives each project page its name and its route with the ids filled in, and hands both to
 * PlaceholderPage. The scope parameter is unnamed because no constructor here reads from it. Ids
 * go into the route exactly as passed in, without any encoding.
 */
#include "features/projects/presentation/project_screens.h"

namespace korvane {

ProjectOverviewScreen::ProjectOverviewScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("ProjectOverviewScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/overview"), parent) {}

ConversionsScreen::ConversionsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("ConversionsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/conversions"), parent) {}

StatementsListScreen::StatementsListScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("StatementsListScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/statements"), parent) {}

// The route is that of the statements list with the statement id added: project 7 and statement 12
// give "/project/7/statements/12". An empty statement id would leave the route ending in a slash.
StatementDetailScreen::StatementDetailScreen(ProviderScope&, const QString& projectId, const QString& statementId,
                                             QWidget* parent)
    : PlaceholderPage(QStringLiteral("StatementDetailScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/statements/") + statementId, parent) {}

FunderPaymentsScreen::FunderPaymentsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("FunderPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/funder-payments"), parent) {}

AllPaymentsScreen::AllPaymentsScreen(ProviderScope&, const QString& projectId, QWidget* parent)
    : PlaceholderPage(QStringLiteral("AllPaymentsScreen"),
                      QStringLiteral("/project/") + projectId + QStringLiteral("/all-payments"), parent) {}

}  // namespace korvane
