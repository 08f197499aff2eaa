#pragma once

// The project repository and the live project by id, as the shell, the party
// frames and every project page read them. projectByIdProvider is a family by
// id, disposed when the last holder lets go; a soft-deleted project is still
// delivered, an id without a row gives none. Tests override either.

#include <QString>

#include <optional>

#include "core/state/provider_scope.h"
#include "features/projects/domain/project.h"
#include "features/projects/domain/project_repository.h"
#include "shared_providers/stream_value.h"

namespace korvane {

using ProjectById = StreamValue<std::optional<Project>>;

// Kept alive: a ProjectRepositoryImpl over the database and its DAOs.
extern const Provider<ProjectRepository> projectRepositoryProvider;

extern const ProviderFamily<ProjectById, QString> projectByIdProvider;

}  // namespace korvane
