/*
 * Declares one page class per project route, with a common constructor shape: the provider scope,
 * the project id and an optional parent, with StatementDetailScreen taking a statement id as well.
 */
#pragma once

// The pages of the project accounts. Until that feature is built they are
// placeholder pages that name their route.

#include <QString>

#include "core/widgets/placeholder_page.h"
#include "features/projects/presentation/dashboard_screen.h"

namespace korvane {

// The scope is only taken by reference below, so this declaration is enough.
class ProviderScope;

class ProjectOverviewScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  ProjectOverviewScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

class ConversionsScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  ConversionsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

class StatementsListScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  StatementsListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

class StatementDetailScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  // Both ids are plain strings, so the compiler accepts them in either order; the project id must
  // come first or the route is built with the two swapped.
  StatementDetailScreen(ProviderScope& scope, const QString& projectId, const QString& statementId,
                        QWidget* parent = nullptr);
};

class FunderPaymentsScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  FunderPaymentsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

class AllPaymentsScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  AllPaymentsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent = nullptr);
};

}  // namespace korvane
