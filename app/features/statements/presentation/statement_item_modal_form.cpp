/*
 * Builds the form for one hand-entered line and sends what was typed to the item notifier. Whether
 * an item was passed in decides the starting values, the modal's title and whether submit() edits
 * or adds. A save runs from submit() through the field checks to the notifier, and runModalSave
 * takes over the resulting future. The notifier's loading state comes back through
 * followNotifier(), which locks the fields and the actions meanwhile.
 */
#include "features/statements/presentation/statement_item_modal_form.h"

#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/statements/presentation/statement_form_rules.h"
#include "features/statements/presentation/statement_providers.h"

namespace korvane {

using namespace statementForm;

namespace {

// An empty initial means the field starts without an amount, as for a new line; an edited line
// whose amount is 0 starts with 0.
AppNumberField* amountField(const char* name, const QString& suffix, std::optional<double> initial) {
  auto* field = new AppNumberField;
  field->setObjectName(QString::fromLatin1(name));
  field->setSuffixText(suffix);
  field->setInitialValue(initial);
  return field;
}

}  // namespace

StatementItemModalForm::StatementItemModalForm(ProviderScope& scope, QString statementId,
                                               std::optional<StatementItem> item, QWidget* parent)
    : QWidget(parent),
      m_statementId(std::move(statementId)),
      m_item(std::move(item)),
      m_notifier(scope.get(statementItemFormProvider, {})) {
  setObjectName(QStringLiteral("StatementItemModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_description = new AppTextField;
  m_description->setObjectName(QStringLiteral("descriptionField"));
  m_description->setAutofocus(true);
  m_description->setText(m_item ? m_item->description : QString());
  m_description->setOnChanged(onFieldChanged(kName));

  const auto& types = StatementEntryType::values();
  // A new line starts as an expense, so the type has a value even if the user never touches the
  // list.
  m_entryType = new AppSelectField<StatementEntryType>(m_item ? m_item->entryType : StatementEntryType::expense,
                                                       {types.begin(), types.end()},
                                                       [](const StatementEntryType& t) { return t.label(); });
  m_entryType->setObjectName(QStringLiteral("entryTypeField"));
  // The pick is written back to the field because submit() reads the type from there; the form
  // keeps no copy of its own.
  m_entryType->setOnChanged([this](const StatementEntryType& t) { m_entryType->setValue(t); });

  // The amount is wrapped in std::optional because a plain double and std::nullopt have no common
  // type for the two branches.
  m_usd = amountField("usdField", QStringLiteral("$"), m_item ? std::optional(m_item->amountUsd) : std::nullopt);
  m_usd->setOnChanged(onFieldChanged(kUsd));
  m_syp = amountField("sypField", QStringLiteral("ل.س"), m_item ? std::optional(m_item->amountSyp) : std::nullopt);
  m_syp->setOnChanged(onFieldChanged(kSyp));

  column->addWidget(new AppField(QStringLiteral("البيان"), m_description));
  column->addWidget(new AppField(QStringLiteral("نوع البند"), m_entryType));
  column->addWidget(new AppField(QStringLiteral("المدفوع دولار ($)"), m_usd));
  column->addWidget(new AppField(QStringLiteral("المدفوع سوري (ل.س)"), m_syp));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  // Passing this as the context ends the connection with the form, as the notifier is held by
  // shared_ptr and can outlive it. The direct call after it applies the current state, since
  // changed only reports later ones.
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  followNotifier();
}

StatementItemModalForm::~StatementItemModalForm() = default;

void StatementItemModalForm::open(QWidget* context, ProviderScope& scope, const QString& statementId,
                                  const std::optional<StatementItem>& item) {
  const QString title = item ? QStringLiteral("تعديل البند") : QStringLiteral("إضافة بند مصاريف");
  // The id and the item are captured by copy, so the builder does not depend on the caller's
  // references. The scope is captured by reference and must outlive the modal.
  AppModal::open(context, title, [&scope, statementId, item](QWidget* parent) {
    return new StatementItemModalForm(scope, statementId, item, parent);
  });
}

void StatementItemModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_description->setEnabled(!busy);
  m_entryType->setEnabled(!busy);
  m_usd->setEnabled(!busy);
  m_syp->setEnabled(!busy);
  m_actions->setSaving(busy);
}

// Hands each field the error stored under its key. The keys must be those used in itemChecks(),
// otherwise a failed check would stop the save with nothing shown at the field.
void StatementItemModalForm::errorsChanged() {
  m_description->setErrorText(errorOf(kName));
  m_entryType->setErrorText(errorOf(kEntryType));
  m_usd->setErrorText(errorOf(kUsd));
  m_syp->setErrorText(errorOf(kSyp));
}

void StatementItemModalForm::submit() {
  // submit() is public and can be reached without the button, so a call during a running save is
  // dropped here rather than starting a second one.
  if (m_notifier->state().isLoading()) return;
  if (!validate(itemChecks(m_description->text(), m_entryType->value(), m_usd->text(), m_syp->text()))) return;
  // An amount left empty is sent as 0: with only 50 typed in the dollar field, the line is saved
  // as 50 and 0.
  const double usd = m_usd->value().value_or(0.0);
  const double syp = m_syp->value().value_or(0.0);
  QFuture<void> work;
  // An edit passes the original item along with the new values; only an add needs the statement's
  // id. Both branches set work, which runModalSave needs below.
  if (m_item) {
    work = m_notifier->submitEdit(
        *m_item,
        {.description = m_description->text(), .entryType = m_entryType->value(), .amountUsd = usd, .amountSyp = syp});
  } else {
    work = m_notifier->submitAdd({.statementId = m_statementId,
                                  .description = m_description->text(),
                                  .entryType = m_entryType->value(),
                                  .amountUsd = usd,
                                  .amountSyp = syp});
  }
  runModalSave(this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
}

}  // namespace korvane
