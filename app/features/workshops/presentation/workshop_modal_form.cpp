/*
 * Adds or edits a workshop, depending on whether one was passed in; that one optional decides the
 * title, the starting texts, the call that saves and the message on success. The form keeps no
 * saving state of its own: it follows the notifier, which disables both fields and marks the
 * buttons while a save runs. Submitting checks the name, starts the matching save and leaves its
 * outcome to runModalSave.
 */
#include "features/workshops/presentation/workshop_modal_form.h"

#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/meta/data/meta_providers.h"
#include "features/workshops/data/workshop_providers.h"

namespace korvane {

namespace {
const QString kName = QStringLiteral("name");
// submit() checks only that a name is present; the lengths are left to these limits on the fields.
constexpr int kNameMaxLength = 200;
constexpr int kCategoryMaxLength = 120;
}  // namespace

WorkshopModalForm::WorkshopModalForm(ProviderScope& scope, const QString& projectId, std::optional<Workshop> workshop,
                                     QWidget* parent)
    : QWidget(parent),
      m_projectId(projectId),
      m_workshop(std::move(workshop)),
      m_notifier(scope.get(workshopFormProvider, {})) {
  setObjectName(QStringLiteral("WorkshopModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_name = new AppTextField;
  m_name->setObjectName(QStringLiteral("workshopNameField"));
  m_name->setMaxLength(kNameMaxLength);
  m_name->setAutofocus(true);
  // Reads the member, because the constructor's parameter has already been moved from.
  m_name->setText(m_workshop ? m_workshop->name : QString());
  m_name->setOnChanged(onFieldChanged(kName));

  // The suggestions are taken once, as the form is built; nothing here listens for later changes
  // to the list. The field has no change handler because no error is ever shown on it.
  m_category = new AppSuggestField(scope.read(metaEnumsProvider).state().workshopCategories);
  m_category->setObjectName(QStringLiteral("workshopCategoryField"));
  m_category->setMaxLength(kCategoryMaxLength);
  m_category->setText(m_workshop ? m_workshop->category : QString());

  column->addWidget(new AppField(QStringLiteral("اسم الورشة / المعلم"), m_name));
  column->addWidget(new AppField(QStringLiteral("التخصص"), m_category));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // Applies the notifier's present state, since the connection reports only later changes. It
  // touches both fields and the buttons, so it has to follow their creation.
  followNotifier();
}

WorkshopModalForm::~WorkshopModalForm() = default;

void WorkshopModalForm::open(QWidget* context, ProviderScope& scope, const QString& projectId,
                             std::optional<Workshop> workshop) {
  const QString title = workshop ? QStringLiteral("تعديل الورشة") : QStringLiteral("ورشة جديدة");
  // The texts and the workshop are copied into the callback, but the scope is a reference and must
  // live until the form has been created.
  AppModal::open(context, title, [&scope, projectId, workshop](QWidget* parent) {
    return new WorkshopModalForm(scope, projectId, workshop, parent);
  });
}

void WorkshopModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_name->setEnabled(!busy);
  m_category->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void WorkshopModalForm::errorsChanged() { m_name->setErrorText(errorOf(kName)); }

void WorkshopModalForm::submit() {
  // Stops a second save from starting while one is running, also when submit() is called directly.
  if (m_notifier->state().isLoading()) return;
  if (!validate({{kName, requiredField(m_name->text())}})) return;
  // The texts go as typed; the use case trims them.
  QFuture<void> work;
  // An edit hands over the original workshop with the new texts and no project id, so the form
  // cannot move a workshop to another project. Only an addition names the project.
  if (m_workshop) {
    work = m_notifier->submitEdit(*m_workshop, {.category = m_category->text(), .name = m_name->text()});
  } else {
    work = m_notifier->submitAdd({.category = m_category->text(), .name = m_name->text(), .projectId = m_projectId});
  }
  const QString done = m_workshop ? QStringLiteral("تم التعديل") : QStringLiteral("تم إضافة الورشة");
  runModalSave(
      this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); }, done);
}

}  // namespace korvane
