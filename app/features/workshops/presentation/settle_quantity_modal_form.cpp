/*
 * Lets the user change the measured quantity of a contract item and saves it through a notifier.
 * The notifier's loading state drives the form: while a save runs, the field is disabled and the
 * buttons show it. Submitting checks the text, then the quantity against the item's price, and
 * sends only the item's id and the new number.
 */
#include "features/workshops/presentation/settle_quantity_modal_form.h"

#include <QVBoxLayout>

#include "core/constants/app_strings.h"
#include "core/services/modal_form_save.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/workshops/data/workshop_providers.h"

namespace korvane {

namespace {
const QString kQty = QStringLiteral("qty");
}  // namespace

SettleQuantityModalForm::SettleQuantityModalForm(ProviderScope& scope, const ContractItem& item, QWidget* parent)
    : QWidget(parent),
      m_item(item),
      m_label(AppStrings::settledQtyFieldLabel(item.unit, item.description)),
      m_notifier(scope.get(contractItemFormProvider, {})) {
  setObjectName(QStringLiteral("SettleQuantityModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_quantity = new AppNumberField;
  m_quantity->setObjectName(QStringLiteral("quantityField"));
  // A quantity of 0 opens empty; any other opens as its rounded text and is
  // saved unchanged while that text is left as it is.
  if (item.settledQuantity != 0) m_quantity->setInitialValue(item.settledQuantity);
  m_quantity->setOnChanged(onFieldChanged(kQty));

  column->addWidget(new AppField(m_label, m_quantity));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  // The signal reports later changes only, so the direct call applies the state the notifier
  // already has. Both the field and the buttons must exist by then.
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  followNotifier();
}

SettleQuantityModalForm::~SettleQuantityModalForm() = default;

void SettleQuantityModalForm::open(QWidget* context, ProviderScope& scope, const ContractItem& item) {
  // The item is copied into the callback but the scope is held by reference, so the scope must
  // still be alive when the form is built.
  AppModal::open(context, QStringLiteral("تعديل الكمية المقاسة"),
                 [&scope, item](QWidget* parent) { return new SettleQuantityModalForm(scope, item, parent); });
}

void SettleQuantityModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_quantity->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void SettleQuantityModalForm::errorsChanged() { m_quantity->setErrorText(errorOf(kQty)); }

void SettleQuantityModalForm::submit() {
  // A direct call can reach this method while the buttons are busy, so a running save is checked
  // for here too.
  if (m_notifier->state().isLoading()) return;
  FieldError quantityError = validQuantity(m_quantity->text());
  // The check against the price runs only when the quantity itself is valid, so the field shows
  // one error at a time.
  if (!quantityError) quantityError = boundedLineTotal(m_quantity->value(), m_item.unitPrice);
  if (!validate({{kQty, quantityError}})) return;
  // A field without a number that has passed the checks is saved as 0, the same value that opens
  // as an empty field.
  const double quantity = m_quantity->value().value_or(0);
  runModalSave(this, m_actions, m_notifier->submitSettledQuantityOf(m_item.id, quantity));
}

}  // namespace korvane
