/*
 * Lets the user fill in an invoice's date, description and currency, either for a new invoice or
 * for an existing one; whether m_invoice is set decides which. The save action calls submit(),
 * which checks the fields and hands their values to the notifier. The notifier's changes come back
 * through followNotifier(), which locks the form while a save runs, while validation messages
 * reach the fields through errorsChanged(). An edit is finished by runModalSave, whereas an add
 * waits for the new id, passes it to the callback and then closes the modal itself.
 */
#include "features/suppliers/presentation/invoice_modal_form.h"

#include <QPointer>
#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/when_finished.h"
#include "features/suppliers/data/supplier_providers.h"

namespace korvane {

namespace {
// These keys tie a message to its field: validate, errorOf and the change handlers must use the
// same one, or a message would stay unshown or uncleared.
const QString kDate = QStringLiteral("date");
const QString kDesc = QStringLiteral("desc");
const QString kCurrency = QStringLiteral("currency");

// An invoice's currency reads as its symbol followed at once by its label.
QString invoiceCurrencyLabel(const CurrencyChoice& choice) {
  if (!choice) return QStringLiteral("— اختر عملة —");
  return choice->symbol() + choice->label();
}
}  // namespace

InvoiceModalForm::InvoiceModalForm(ProviderScope& scope, const QString& supplierId, const QString& projectId,
                                   std::optional<Invoice> invoice, Added onAdded, QWidget* parent)
    : QWidget(parent),
      m_supplierId(supplierId),
      m_projectId(projectId),
      m_invoice(std::move(invoice)),
      m_onAdded(std::move(onAdded)),
      m_notifier(scope.get(invoiceFormProvider, {})) {
  setObjectName(QStringLiteral("InvoiceModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_date = new AppDateField;
  m_date->setObjectName(QStringLiteral("invoiceDateField"));
  // A new invoice starts on today's date. The field holds text, which submit() parses back into a
  // date.
  m_date->setText(m_invoice ? formatDate(m_invoice->date) : today());
  m_date->setOnChanged(onFieldChanged(kDate));

  m_description = new AppTextField;
  m_description->setObjectName(QStringLiteral("invoiceDescriptionField"));
  // An invoice stored without a description opens with an empty field, and submit() applies
  // requiredField to it in an edit too.
  m_description->setText(m_invoice ? m_invoice->description.value_or(QString()) : QString());
  m_description->setOnChanged(onFieldChanged(kDesc));

  // A new invoice starts on the empty choice, so a currency has to be picked: submit() refuses the
  // empty one.
  m_currency = new AppSelectField<CurrencyChoice>(
      m_invoice ? CurrencyChoice(m_invoice->currency) : CurrencyChoice(),
      {CurrencyChoice(), CurrencyChoice(AppCurrency::usd), CurrencyChoice(AppCurrency::syp)}, &invoiceCurrencyLabel);
  m_currency->setObjectName(QStringLiteral("invoiceCurrencyField"));
  // Besides clearing the error, the handler writes the choice into the field, where submit() reads
  // it through value().
  m_currency->setOnChanged([this](const CurrencyChoice& choice) {
    clearError(kCurrency);
    m_currency->setValue(choice);
  });

  column->addWidget(new AppField(QStringLiteral("التاريخ"), m_date));
  column->addWidget(new AppField(QStringLiteral("البيان/الوصف"), m_description));
  column->addWidget(new AppField(QStringLiteral("العملة"), m_currency));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  // With the form as context object the connection ends when the form is destroyed, even if the
  // notifier lives on elsewhere.
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // The signal reports later changes only, so the first call is made by hand; a form opened during
  // a running save starts out locked.
  followNotifier();
}

InvoiceModalForm::~InvoiceModalForm() = default;

void InvoiceModalForm::open(QWidget* context, ProviderScope& scope, const QString& supplierId, const QString& projectId,
                            std::optional<Invoice> invoice, Added onAdded) {
  const QString title = invoice ? QStringLiteral("تعديل معلومات الفاتورة") : QStringLiteral("إضافة فاتورة جديدة");
  // The ids, the invoice and the callback are copied, but the scope is held by reference and must
  // still exist when the modal builds its content.
  AppModal::open(context, title, [&scope, supplierId, projectId, invoice, onAdded](QWidget* parent) {
    return new InvoiceModalForm(scope, supplierId, projectId, invoice, onAdded, parent);
  });
}

void InvoiceModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_date->setEnabled(!busy);
  m_description->setEnabled(!busy);
  m_currency->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void InvoiceModalForm::errorsChanged() {
  // A further validated field needs its line here as well as its key in submit().
  m_date->setErrorText(errorOf(kDate));
  m_description->setErrorText(errorOf(kDesc));
  m_currency->setErrorText(errorOf(kCurrency));
}

void InvoiceModalForm::submit() {
  // submit() is public, so a second call during a running save is stopped here and not just by the
  // disabled controls.
  if (m_notifier->state().isLoading()) return;
  const CurrencyChoice currency = m_currency->value();
  // The three checks are evaluated together, so validate gets every field's result at once;
  // nullopt means no error. The uses of *currency below rely on the empty choice being refused
  // here.
  if (!validate({{kDate, requiredField(m_date->text())},
                 {kDesc, requiredField(m_description->text())},
                 {kCurrency, currency ? std::nullopt : std::optional<QString>(QStringLiteral("اختر العملة"))}}))
    return;
  // Text that parseDate cannot read does not stop the save: the current date and time are used
  // instead.
  const QDateTime date = parseDate(m_date->text()).value_or(QDateTime::currentDateTime());
  const QString description = m_description->text();
  if (m_invoice) {
    QFuture<void> work =
        m_notifier->submitEdit(*m_invoice, {.currency = *currency, .date = date, .description = description});
    runModalSave(this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
    return;
  }
  QFuture<std::optional<QString>> added = m_notifier->submitAddAndReturnId({.currency = *currency,
                                                                            .date = date,
                                                                            .description = description,
                                                                            .projectId = m_projectId,
                                                                            .supplierId = m_supplierId});
  whenFinished(this, added, [this](QFuture<std::optional<QString>> done) {
    const std::optional<QString> id = done.result();
    // Without an id the add has failed. The reason is read from the notifier's state, and the
    // modal stays open with the entered values for another try.
    if (!id) {
      ToastService::error(this, ApiErrorHandler::formatError(m_notifier->state()));
      return;
    }
    // The callback may leave the page under the modal; the form may go with it.
    QPointer<InvoiceModalForm> self(this);
    if (m_onAdded) m_onAdded(*id);
    if (self) AppModal::close(self, true);
  });
}

}  // namespace korvane
