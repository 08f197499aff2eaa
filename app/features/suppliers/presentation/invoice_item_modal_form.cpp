/*
 * Modal form for one invoice line, used both to add and to edit; whether m_item is set decides
 * which. Typed text is checked on submit, and only accepted numbers are sent to the notifier. The
 * notifier's loading state in turn locks the fields and drives the save button, while
 * runModalSave() receives the pending work together with the form.
 */
#include "features/suppliers/presentation/invoice_item_modal_form.h"

#include <QVBoxLayout>

#include "core/services/modal_form_save.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/suppliers/data/supplier_providers.h"

namespace korvane {

namespace {
// Each key ties a field's change handler to its validation result and its error text, so all three
// places must use the same one.
const QString kDesc = QStringLiteral("desc");
const QString kQty = QStringLiteral("qty");
const QString kPrice = QStringLiteral("price");

// Emptiness is tested first, so a blank field is reported as missing and check() only sees text
// that is present.
FieldError requiredValid(const QString& text, FieldError (*check)(const QString&)) {
  if (FieldError missing = requiredField(text)) return missing;
  return check(text);
}
}  // namespace

InvoiceItemModalForm::InvoiceItemModalForm(ProviderScope& scope, const QString& invoiceId,
                                           std::optional<InvoiceItem> item, QWidget* parent)
    : QWidget(parent),
      m_invoiceId(invoiceId),
      m_item(std::move(item)),
      m_notifier(scope.get(invoiceItemFormProvider, {})) {
  setObjectName(QStringLiteral("InvoiceItemModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_description = new AppTextField;
  m_description->setObjectName(QStringLiteral("itemDescriptionField"));
  m_description->setAutofocus(true);
  // Reads m_item, as the item parameter has already been moved from.
  m_description->setText(m_item ? m_item->description : QString());
  m_description->setOnChanged(onFieldChanged(kDesc));

  // An edit shows the stored numbers rounded for reading; left untouched,
  // they save as stored, not as shown.
  m_quantity = new AppNumberField;
  m_quantity->setObjectName(QStringLiteral("itemQuantityField"));
  if (m_item) m_quantity->setInitialValue(m_item->quantity);
  m_quantity->setOnChanged(onFieldChanged(kQty));

  m_price = new AppNumberField;
  m_price->setObjectName(QStringLiteral("itemPriceField"));
  if (m_item) m_price->setInitialValue(m_item->unitPrice);
  m_price->setOnChanged(onFieldChanged(kPrice));

  column->addWidget(new AppField(QStringLiteral("البيان / المادة"), m_description));
  column->addWidget(new AppField(QStringLiteral("الكمية"), m_quantity));
  column->addWidget(new AppField(QStringLiteral("السعر"), m_price));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // The signal fires only on later changes, so the state the notifier has on opening is applied
  // here.
  followNotifier();
}

InvoiceItemModalForm::~InvoiceItemModalForm() = default;

void InvoiceItemModalForm::open(QWidget* context, ProviderScope& scope, const QString& invoiceId,
                                std::optional<InvoiceItem> item) {
  const QString title = item ? QStringLiteral("تعديل البند") : QStringLiteral("إضافة بند للفاتورة");
  // The item is copied into the builder, but scope is captured by reference and must outlive it.
  AppModal::open(context, title, [&scope, invoiceId, item](QWidget* parent) {
    return new InvoiceItemModalForm(scope, invoiceId, item, parent);
  });
}

void InvoiceItemModalForm::followNotifier() {
  // One flag sets all four controls, so they lock and unlock together.
  const bool busy = m_notifier->state().isLoading();
  m_description->setEnabled(!busy);
  m_quantity->setEnabled(!busy);
  m_price->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void InvoiceItemModalForm::errorsChanged() {
  m_description->setErrorText(errorOf(kDesc));
  m_quantity->setErrorText(errorOf(kQty));
  m_price->setErrorText(errorOf(kPrice));
}

void InvoiceItemModalForm::submit() {
  // Drops a second submit while a save is running, which would otherwise send the same line twice.
  if (m_notifier->state().isLoading()) return;
  const FieldError quantityError = requiredValid(m_quantity->text(), validQuantity);
  FieldError priceError = requiredValid(m_price->text(), validNumber);
  // The line total is checked once both numbers read; it is shown under the price.
  if (!quantityError && !priceError) priceError = boundedLineTotal(m_quantity->value(), m_price->value());
  // All three results are passed together, so a bad description does not hide a bad quantity or
  // price.
  if (!validate({{kDesc, requiredField(m_description->text())}, {kQty, quantityError}, {kPrice, priceError}})) return;
  const double quantity = m_quantity->value().value_or(0);
  const double price = m_price->value().value_or(0);
  QFuture<void> work;
  if (m_item) {
    // The stored item goes along because the changes carry neither its id nor its invoice.
    work = m_notifier->submitEdit(*m_item,
                                  {.description = m_description->text(), .quantity = quantity, .unitPrice = price});
  } else {
    // A new line has no stored row, so the invoice id given to the form says where it belongs.
    work = m_notifier->submitAdd(
        {.description = m_description->text(), .invoiceId = m_invoiceId, .quantity = quantity, .unitPrice = price});
  }
  runModalSave(this, m_actions, work);
}

}  // namespace korvane
