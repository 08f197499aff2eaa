/*
 * Turns the raw field values of the project form into decisions, with no state of its own.
 * editChanges() compares them with the stored project and derives the name through derivedName(),
 * and changesStatusOnly() judges the result of that same comparison.
 */
#include "features/projects/presentation/project_form_rules.h"

namespace korvane::projectForm {

QString derivedName(const QString& clientNameText) {
  const QString trimmed = clientNameText.trimmed();
  return trimmed.isEmpty() ? QStringLiteral("مشروع جديد") : QStringLiteral("مشروع ") + trimmed;
}

std::optional<QString> statusQuestion(ProjectStatus from, ProjectStatus to) {
  // Tested first, so saving a project that is already paused or finished does not ask again.
  if (from == to) return std::nullopt;
  if (to == ProjectStatus::paused) {
    return QStringLiteral("هل أنت متأكد من إيقاف المشروع؟ سيصبح المشروع للقراءة فقط ولن تتمكن من تعديله.");
  }
  if (to == ProjectStatus::finished) {
    return QStringLiteral("هل أنت متأكد من إنهاء المشروع؟ سيتم قفل المشروع نهائياً للقراءة فقط.");
  }
  return std::nullopt;
}

ProjectChanges editChanges(const Project& stored, const QString& clientNameText, ProjectType type,
                           ProjectStatus status) {
  ProjectChanges changes;
  const QString clientName = clientNameText.trimmed();
  // Clearing a stored client name counts as a change: clientName becomes an empty string, not
  // none, and name becomes the derived name for empty text.
  if (clientName != stored.clientName.value_or(QString())) {
    changes.clientName = clientName;
    changes.name = derivedName(clientName);
  }
  if (type != stored.type) changes.type = type;
  if (status != stored.status) changes.status = status;
  return changes;
}

bool changesStatusOnly(const Project& stored, const QString& clientNameText, ProjectType type, ProjectStatus status) {
  const ProjectChanges changes = editChanges(stored, clientNameText, type, status);
  return changes.status && !changes.name && !changes.clientName && !changes.type;
}

}  // namespace korvane::projectForm
