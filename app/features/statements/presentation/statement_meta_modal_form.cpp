/*
 * Fills a form from an existing statement and sends the edited date, note and fee percentage to
 * the statement form notifier. The statement is kept unchanged as the base of the edit, and the
 * new values are read from the fields only in submit(), once the checks have passed. While the
 * notifier is loading, followNotifier() keeps the fields disabled and the actions in their saving
 * state.
 */
#include "features/statements/presentation/statement_meta_modal_form.h"

#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/statements/presentation/statement_form_rules.h"
#include "features/statements/presentation/statement_providers.h"

namespace korvane {

using namespace statementForm;

StatementMetaModalForm::StatementMetaModalForm(ProviderScope& scope, Statement statement, QWidget* parent)
    : QWidget(parent), m_statement(std::move(statement)), m_notifier(scope.get(statementFormProvider, {})) {
  setObjectName(QStringLiteral("StatementMetaModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_date = new AppDateField;
  m_date->setObjectName(QStringLiteral("dateField"));
  // The date lives in the field as text: formatDate writes it here and parseDate reads it back in
  // submit(), so the two must agree on the format.
  m_date->setText(formatDate(m_statement.date));
  m_date->setOnChanged(onFieldChanged(kDate));

  m_note = new AppTextField;
  m_note->setObjectName(QStringLiteral("noteField"));
  // A statement without a note shows an empty field. The note has no check, hence no change
  // handler or error text either.
  m_note->setText(m_statement.note.value_or(QString()));

  m_percent = new AppNumberField;
  m_percent->setObjectName(QStringLiteral("percentField"));
  m_percent->setSuffixText(QStringLiteral("%"));
  m_percent->setInitialValue(m_statement.executionFeePercent);
  m_percent->setOnChanged(onFieldChanged(kPercent));

  column->addWidget(new AppField(QStringLiteral("التاريخ"), m_date));
  column->addWidget(new AppField(QStringLiteral("ملاحظة (اختياري)"), m_note));
  column->addWidget(new AppField(QStringLiteral("نسبة أجور التنفيذ (%)"), m_percent));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  // Bound to this, so a notifier that outlives the form no longer calls it. followNotifier() is
  // then run once by hand, in case a save is already under way when the form opens.
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  followNotifier();
}

StatementMetaModalForm::~StatementMetaModalForm() = default;

void StatementMetaModalForm::open(QWidget* context, ProviderScope& scope, const Statement& statement) {
  // The lambda holds its own copy of the statement but only a reference to the scope, which must
  // stay alive as long as the modal.
  AppModal::open(context, QStringLiteral("تعديل تفاصيل الكشف"),
                 [&scope, statement](QWidget* parent) { return new StatementMetaModalForm(scope, statement, parent); });
}

void StatementMetaModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  m_date->setEnabled(!busy);
  m_note->setEnabled(!busy);
  m_percent->setEnabled(!busy);
  m_actions->setSaving(busy);
}

// Covers the two keys that metaChecks() returns; a check added there needs its field added here
// for the error to be seen.
void StatementMetaModalForm::errorsChanged() {
  m_date->setErrorText(errorOf(kDate));
  m_percent->setErrorText(errorOf(kPercent));
}

void StatementMetaModalForm::submit() {
  // Drops a repeated submit while a save is running, also when it does not come from the button.
  if (m_notifier->state().isLoading()) return;
  // Has to come before parseDate below, as it stops an empty date, and a percentage such as 120,
  // from being sent.
  if (!validate(metaChecks(m_date->text(), m_percent->text()))) return;
  // The stored percentage when the field was not touched, so 12.125 stays 12.125.
  const double percent = m_percent->value().value_or(0.0);
  // An emptied note is passed on as an empty text, not as a missing value.
  runModalSave(this, m_actions, m_notifier->submitEdit(m_statement, parseDate(m_date->text()), m_note->text(), percent),
               [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
}

}  // namespace korvane
