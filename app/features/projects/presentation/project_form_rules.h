#pragma once

// What the project form decides from its fields, apart from the widgets: the
// derived project name, the question before a status change that makes the
// project read-only, and what an edit sends.

#include <QString>

#include <optional>

#include "features/projects/domain/project.h"

namespace korvane::projectForm {

// The client name field accepts at most this many characters, so that
// "مشروع " + the name stays within the 200 characters of a project name.
constexpr int kClientNameMaxLength = 194;

// "مشروع " + the trimmed text, or "مشروع جديد" for an empty text.
QString derivedName(const QString& clientNameText);

// The question to ask before moving from `from` to `to`; none when the status
// does not change or goes back to active.
std::optional<QString> statusQuestion(ProjectStatus from, ProjectStatus to);

// The changes an edit sends: name and client name only when the trimmed text
// differs from the stored client name (none counting as empty), so a project
// whose name was set elsewhere is never renamed by a save that did not touch
// the name, and a status change alone stays possible on a read-only project;
// type and status only when they differ from the stored ones.
ProjectChanges editChanges(const Project& stored, const QString& clientNameText, ProjectType type,
                           ProjectStatus status);

// True when an edit changes the status and nothing else. Such a save needs no
// client name: a paused or finished project without one can be reactivated.
bool changesStatusOnly(const Project& stored, const QString& clientNameText, ProjectType type, ProjectStatus status);

}  // namespace korvane::projectForm
