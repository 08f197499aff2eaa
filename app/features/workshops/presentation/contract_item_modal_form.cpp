/*
 * Builds the form for one contract item and sends its values to a shared notifier, as an edit when
 * an item was given and as an add otherwise. The notifier's loading state locks the fields, and
 * submit() does nothing while it lasts. Field errors are kept under string keys: submit() sets
 * them, a change to a field clears its own, and errorsChanged() copies them to the widgets.
 */
#include "features/workshops/presentation/contract_item_modal_form.h"

#include <QVBoxLayout>

#include "core/services/modal_form_save.h"
#include "core/utils/number_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/meta/data/meta_providers.h"
#include "features/workshops/data/workshop_providers.h"
#include "features/workshops/presentation/currency_choice.h"

namespace korvane {

namespace {
// Keys that tie a field to its error; validation, clearing and display must use the same key for a
// field, or its message is not shown or stays after a change.
const QString kDescription = QStringLiteral("description");
const QString kUnit = QStringLiteral("unit");
const QString kCurrency = QStringLiteral("currency");
const QString kUnitPrice = QStringLiteral("unitPrice");
}  // namespace

ContractItemModalForm::ContractItemModalForm(ProviderScope& scope, const QString& workshopId,
                                             std::optional<ContractItem> item, QWidget* parent)
    : QWidget(parent),
      m_workshopId(workshopId),
      m_item(std::move(item)),
      m_notifier(scope.get(contractItemFormProvider, {})) {
  setObjectName(QStringLiteral("ContractItemModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_description = new AppTextField;
  m_description->setObjectName(QStringLiteral("descriptionField"));
  m_description->setText(m_item ? m_item->description : QString());
  m_description->setOnChanged(onFieldChanged(kDescription));

  // The leading empty string is the "no choice" entry, which submit() refuses as a missing unit.
  // The list is filled once, when the form is built.
  std::vector<QString> units{QString()};
  for (const QString& u : scope.read(metaEnumsProvider).state().contractUnits) units.push_back(u);
  m_unit = new AppSelectField<QString>(m_item ? m_item->unit : QString(), units, [](const QString& u) {
    return u.isEmpty() ? QStringLiteral("— اختر وحدة —") : u;
  });
  m_unit->setObjectName(QStringLiteral("unitField"));
  m_unit->setOnChanged([this](const QString& u) {
    // submit() reads the unit back from the field, so the new choice is stored there before its
    // error is cleared.
    m_unit->setValue(u);
    clearError(kUnit);
  });

  m_currency = new AppSelectField<std::optional<AppCurrency>>(
      m_item ? std::optional<AppCurrency>(m_item->currency) : std::nullopt, currencyChoices(),
      [](const std::optional<AppCurrency>& c) { return currencyChoiceLabel(c); });
  m_currency->setObjectName(QStringLiteral("currencyField"));

  m_price = new AppNumberField;
  m_price->setObjectName(QStringLiteral("unitPriceField"));
  if (m_item) m_price->setInitialValue(m_item->unitPrice);
  m_price->setOnChanged(onFieldChanged(kUnitPrice));
  m_price->setSuffixText(m_item ? m_item->currency.symbol() : QString());

  // Set only after the price field exists, because the handler writes to it: choosing a currency
  // puts its symbol beside the price, and going back to no choice empties the suffix.
  m_currency->setOnChanged([this](const std::optional<AppCurrency>& c) {
    m_currency->setValue(c);
    m_price->setSuffixText(c ? c->symbol() : QString());
    clearError(kCurrency);
  });

  column->addWidget(new AppField(QStringLiteral("الوصف (مثال: سقف نظامي)"), m_description));
  column->addWidget(new AppField(QStringLiteral("الوحدة"), m_unit));
  column->addWidget(new AppField(QStringLiteral("العملة"), m_currency));
  column->addWidget(new AppField(QStringLiteral("سعر الوحدة"), m_price));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // The signal reports later changes only, so this first call applies the state the notifier
  // already has.
  followNotifier();
}

ContractItemModalForm::~ContractItemModalForm() = default;

void ContractItemModalForm::open(QWidget* context, ProviderScope& scope, const QString& workshopId,
                                 std::optional<ContractItem> item) {
  const QString title = item ? QStringLiteral("تعديل بند العقد") : QStringLiteral("إضافة بند جديد للعقد");
  // The id and the item are copied into the builder, but the scope is held by reference and must
  // still exist when the modal builds the form.
  AppModal::open(context, title, [&scope, workshopId, item](QWidget* parent) {
    return new ContractItemModalForm(scope, workshopId, item, parent);
  });
}

void ContractItemModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_description->setEnabled(!busy);
  m_unit->setEnabled(!busy);
  m_currency->setEnabled(!busy);
  m_price->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void ContractItemModalForm::errorsChanged() {
  m_description->setErrorText(errorOf(kDescription));
  m_unit->setErrorText(errorOf(kUnit));
  m_currency->setErrorText(errorOf(kCurrency));
  m_price->setErrorText(errorOf(kUnitPrice));
}

void ContractItemModalForm::submit() {
  // Stops a second submit, such as a repeated click, from starting another write while one is
  // running.
  if (m_notifier->state().isLoading()) return;
  const std::optional<AppCurrency> currency = m_currency->value();
  // The price tests go from presence to number to line total, and the first failure is kept. The
  // total is tested only for an existing item: with 12 units measured and a new price of 50, it is
  // 600 that must fit the bound. A new item has no measured quantity to multiply.
  FieldError priceError = requiredField(m_price->text());
  if (!priceError) priceError = validNumber(m_price->text());
  // An item already measured owes quantity × price; that must stay within the bound too.
  if (!priceError && m_item) priceError = boundedLineTotal(m_item->settledQuantity, m_price->value());
  // The four results go in together, so one submit can mark several fields. The currency's
  // presence test also guards the code below, which dereferences the optional without checking it
  // again.
  if (!validate({{kDescription, requiredField(m_description->text())},
                 {kUnit, requiredField(m_unit->value(), QStringLiteral("اختر وحدة القياس"))},
                 {kCurrency, requiredField(currency ? std::optional<QString>(currency->label()) : std::nullopt,
                                           QStringLiteral("اختر العملة"))},
                 {kUnitPrice, priceError}}))
    return;
  // An untouched price gives back the stored one, not its rounded text.
  const double price = m_price->value().value_or(0);
  QFuture<void> work;
  // An edit passes the stored item along with the changes, and that item already names its
  // workshop; an add has to send the workshop id itself.
  if (m_item) {
    work = m_notifier->submitEdit(
        *m_item,
        {.currency = *currency, .description = m_description->text(), .unit = m_unit->value(), .unitPrice = price});
  } else {
    work = m_notifier->submitAdd({.currency = *currency,
                                  .description = m_description->text(),
                                  .unit = m_unit->value(),
                                  .unitPrice = price,
                                  .workshopId = m_workshopId});
  }
  runModalSave(this, m_actions, work);
}

}  // namespace korvane
