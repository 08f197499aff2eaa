/*
 * Shows three fields for a project and sends them, as a new project or as a set of changes, to the
 * shared form notifier. A save passes through submit(), which checks the name and asks for
 * confirmation where the status needs it, and then through save(), which starts the work and hands
 * its future to runModalSave(). While the notifier is loading, followNotifier() disables the
 * fields and submit() does nothing. The project given at opening stays the basis of every
 * comparison.
 */
#include "features/projects/presentation/project_modal_form.h"

#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/modal_form_save.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/when_finished.h"
#include "features/projects/presentation/project_form_rules.h"
#include "features/projects/presentation/project_providers.h"

namespace korvane {

namespace {
const QString kClient = QStringLiteral("client");

std::vector<ProjectType> allTypes() { return {ProjectType::values().begin(), ProjectType::values().end()}; }
std::vector<ProjectStatus> allStatuses() { return {ProjectStatus::values().begin(), ProjectStatus::values().end()}; }
}  // namespace

ProjectModalForm::ProjectModalForm(ProviderScope& scope, std::optional<Project> project, QWidget* parent)
    : QWidget(parent), m_project(std::move(project)), m_notifier(scope.get(projectFormProvider, {})) {
  setObjectName(QStringLiteral("ProjectModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_name = new AppTextField;
  m_name->setObjectName(QStringLiteral("clientNameField"));
  m_name->setMaxLength(projectForm::kClientNameMaxLength);
  m_name->setAutofocus(true);
  m_name->setText(m_project ? m_project->clientName.value_or(QString()) : QString());
  m_name->setOnChanged(onFieldChanged(kClient));

  m_type = new AppSelectField<ProjectType>(m_project ? m_project->type : ProjectType::structure, allTypes(),
                                           [](const ProjectType& t) { return t.label(); });
  m_type->setObjectName(QStringLiteral("typeField"));
  // The handler writes the choice back into the field, and submit() and save() later read it from
  // there; the form keeps no copy of its own.
  m_type->setOnChanged([this](const ProjectType& t) { m_type->setValue(t); });

  m_status = new AppSelectField<ProjectStatus>(m_project ? m_project->status : ProjectStatus::active, allStatuses(),
                                               [](const ProjectStatus& s) { return s.label(); });
  m_status->setObjectName(QStringLiteral("statusField"));
  m_status->setOnChanged([this](const ProjectStatus& s) { m_status->setValue(s); });

  column->addWidget(new AppField(QStringLiteral("اسم المشروع"), m_name));
  column->addWidget(new AppField(QStringLiteral("نوع التعهد"), m_type));
  column->addWidget(new AppField(QStringLiteral("حالة المشروع"), m_status));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // The connection reports only later changes, so the current state is applied once by hand in
  // case the notifier is already loading.
  followNotifier();
}

ProjectModalForm::~ProjectModalForm() = default;

void ProjectModalForm::open(QWidget* context, ProviderScope& scope, std::optional<Project> project) {
  const QString title = project ? QStringLiteral("تعديل بيانات المشروع") : QStringLiteral("مشروع جديد");
  // The builder copies the project but refers to the scope, which must therefore outlive the
  // modal's form.
  AppModal::open(context, title,
                 [&scope, project](QWidget* parent) { return new ProjectModalForm(scope, project, parent); });
}

void ProjectModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_name->setEnabled(!busy);
  m_type->setEnabled(!busy);
  m_status->setEnabled(!busy);
  m_actions->setSaving(busy);
}

// The client name is the one field with a check, so it is the one field that shows an error.
void ProjectModalForm::errorsChanged() { m_name->setErrorText(errorOf(kClient)); }

void ProjectModalForm::submit() {
  if (m_notifier->state().isLoading()) return;
  // A change of status alone always passes, whatever the name field holds.
  const bool statusOnly =
      m_project && projectForm::changesStatusOnly(*m_project, m_name->text(), m_type->value(), m_status->value());
  std::vector<Check> checks;
  // For a status change alone the list stays empty, so a paused project without a client name can
  // be set back to active.
  if (!statusOnly)
    checks.push_back({kClient, requiredField(m_name->text().trimmed(), QStringLiteral("اسم المشروع مطلوب"))});
  if (!validate(checks)) return;
  // A new project counts as coming from active: creating it as paused or finished asks the
  // question too, creating it as active does not.
  const ProjectStatus from = m_project ? m_project->status : ProjectStatus::active;
  const std::optional<QString> question = projectForm::statusQuestion(from, m_status->value());
  if (!question) {
    save();
    return;
  }
  // Bound to this form: a form closed while the question is open saves nothing.
  whenFinished(this, ConfirmDialogService::confirm(this, *question), [this](QFuture<bool> answer) {
    if (answer.result()) save();
  });
}

// Reads the fields when it runs, which after a question means after the answer. An edit is
// compared with m_project as it was when the form opened, so fields left alone are not sent.
void ProjectModalForm::save() {
  const QString text = m_name->text().trimmed();
  QFuture<void> work;
  if (m_project) {
    work = m_notifier->submitEdit(*m_project,
                                  projectForm::editChanges(*m_project, text, m_type->value(), m_status->value()));
  } else {
    work = m_notifier->submitAdd({.clientName = text,
                                  .name = projectForm::derivedName(text),
                                  .status = m_status->value(),
                                  .type = m_type->value()});
  }
  const QString done = m_project ? QStringLiteral("تم تحديث بيانات المشروع") : QStringLiteral("تم إنشاء المشروع بنجاح");
  runModalSave(
      this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); }, done);
}

}  // namespace korvane
