/*
 * Takes a supplier's name and material and saves them as a new supplier or as changes to an
 * existing one, depending on whether m_supplier is set. The save action leads to submit(), which
 * validates the name, starts the matching call on the notifier and leaves the outcome to
 * runModalSave. Meanwhile the notifier's changes reach followNotifier(), which disables the fields
 * for as long as it is loading.
 */
#include "features/suppliers/presentation/supplier_modal_form.h"

#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/meta/data/meta_providers.h"
#include "features/suppliers/data/supplier_providers.h"

namespace korvane {

namespace {
// The name is the only field with an error key; the material is sent without a check in this form.
const QString kName = QStringLiteral("name");
}  // namespace

SupplierModalForm::SupplierModalForm(ProviderScope& scope, const QString& projectId, std::optional<Supplier> supplier,
                                     QWidget* parent)
    : QWidget(parent),
      m_projectId(projectId),
      m_supplier(std::move(supplier)),
      m_notifier(scope.get(supplierFormProvider, {})) {
  setObjectName(QStringLiteral("SupplierModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_name = new AppTextField;
  m_name->setObjectName(QStringLiteral("supplierNameField"));
  m_name->setMaxLength(kNameMaxLength);
  m_name->setAutofocus(true);
  m_name->setText(m_supplier ? m_supplier->name : QString());
  m_name->setOnChanged(onFieldChanged(kName));

  // The suggestions are read once, while the form is being built; the form does not follow later
  // changes of that provider.
  m_material = new AppSuggestField(scope.read(metaEnumsProvider).state().supplierMaterials);
  m_material->setObjectName(QStringLiteral("supplierMaterialField"));
  m_material->setMaxLength(kMaterialMaxLength);
  m_material->setText(m_supplier ? m_supplier->material : QString());

  column->addWidget(new AppField(QStringLiteral("اسم المورد / الشركة"), m_name));
  column->addWidget(new AppField(QStringLiteral("نوع المادة"), m_material));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // Sets the first state by hand, as the signal fires on later changes only.
  followNotifier();
}

SupplierModalForm::~SupplierModalForm() = default;

void SupplierModalForm::open(QWidget* context, ProviderScope& scope, const QString& projectId,
                             std::optional<Supplier> supplier) {
  const QString title = supplier ? QStringLiteral("تعديل المورد") : QStringLiteral("مورد جديد");
  // The scope is captured by reference and has to exist until the modal has built the form; the
  // other values are copies.
  AppModal::open(context, title, [&scope, projectId, supplier](QWidget* parent) {
    return new SupplierModalForm(scope, projectId, supplier, parent);
  });
}

void SupplierModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_name->setEnabled(!busy);
  m_material->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void SupplierModalForm::errorsChanged() { m_name->setErrorText(errorOf(kName)); }

void SupplierModalForm::submit() {
  // Keeps a repeated call from starting a second save while one is running.
  if (m_notifier->state().isLoading()) return;
  if (!validate({{kName, requiredField(m_name->text())}})) return;
  // The use case trims and checks the texts as typed.
  QFuture<void> work;
  // An edit passes the original supplier along with the new texts, while an add names the project
  // instead. Either branch sets work, which runModalSave needs below.
  if (m_supplier) {
    work = m_notifier->submitEdit(*m_supplier, {.material = m_material->text(), .name = m_name->text()});
  } else {
    work = m_notifier->submitAdd({.material = m_material->text(), .name = m_name->text(), .projectId = m_projectId});
  }
  // The success text is chosen by the same test as the call above, so the two must stay in step.
  const QString done = m_supplier ? QStringLiteral("تم التعديل") : QStringLiteral("تم إضافة المورد");
  runModalSave(
      this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); }, done);
}

}  // namespace korvane
