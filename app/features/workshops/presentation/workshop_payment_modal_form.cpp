/*
 * Records a payment to a workshop or edits one, in a form whose fields appear only once the
 * project's workshops are known. Until then followWorkshops() shows a blank area or a hint and
 * runs again on each change of the list; the first list with entries makes it call buildFields().
 * From then on the fields stay, and a later change only refreshes the workshop choices. The
 * buttons are created after all fields, so a non-null m_actions means the form is complete, and
 * the methods that touch the fields test it first. Saving goes through a second notifier, which
 * disables the form while it works.
 */
#include "features/workshops/presentation/workshop_payment_modal_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/date_format.h"
#include "core/utils/number_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/modal_actions.h"
#include "features/workshops/presentation/currency_choice.h"

namespace korvane {

namespace {
const QString kDate = QStringLiteral("date");
const QString kCurrency = QStringLiteral("currency");
const QString kAmount = QStringLiteral("amount");
constexpr int kLoadingHeight = 120;
}  // namespace

// When a payment is edited, its own workshop wins over the workshopId argument. The initialiser of
// m_chosenWorkshop reads m_payment, so m_payment has to be declared before it in the class.
WorkshopPaymentModalForm::WorkshopPaymentModalForm(ProviderScope& scope, const QString& projectId,
                                                   std::optional<QString> workshopId,
                                                   std::optional<WorkshopPayment> payment, QWidget* parent)
    : QWidget(parent),
      m_projectId(projectId),
      m_payment(std::move(payment)),
      m_chosenWorkshop(m_payment ? std::optional<QString>(m_payment->workshopId) : std::move(workshopId)),
      m_workshops(scope.get(projectWorkshopsProvider, projectId)),
      m_notifier(scope.get(workshopPaymentFormProvider, {})) {
  setObjectName(QStringLiteral("WorkshopPaymentModalForm"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);
  connect(m_workshops.get(), &NotifierBase::changed, this, [this] { followWorkshops(); });
  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // Handles a list that is already loaded, for which no signal would come. followNotifier() needs
  // no call here, as buildFields() ends with one.
  followWorkshops();
}

WorkshopPaymentModalForm::~WorkshopPaymentModalForm() = default;

void WorkshopPaymentModalForm::open(QWidget* context, ProviderScope& scope, const QString& projectId,
                                    std::optional<QString> workshopId, std::optional<WorkshopPayment> payment) {
  const QString title = payment ? QStringLiteral("تعديل دفعة الورشة") : QStringLiteral("تسجيل دفعة لورشة");
  AppModal::open(context, title, [&scope, projectId, workshopId, payment](QWidget* parent) {
    return new WorkshopPaymentModalForm(scope, projectId, workshopId, payment, parent);
  });
}

void WorkshopPaymentModalForm::followWorkshops() {
  const AsyncValue<std::vector<Workshop>>& state = m_workshops->state();
  if (m_actions) {
    // The fields stay once shown; the workshop list follows the database.
    if (state.hasValue()) {
      // The list is replaced before the ids are handed over, because the field's label callback
      // looks names up in it; a new id would otherwise be labelled with a dash. The chosen id is
      // left alone, even if its workshop is gone.
      m_workshopList = *state.value();
      std::vector<QString> ids;
      for (const Workshop& w : m_workshopList) ids.push_back(w.id);
      m_workshop->setItems(ids);
    }
    return;
  }
  if (m_placeholder) discardWidget(m_placeholder);
  // The hint may be the very placeholder just discarded, so the pointer must not be kept.
  m_hint = nullptr;
  if (state.hasError()) return;
  if (!state.hasValue()) {
    // Reserves a fixed height while the list loads, so the modal does not open with no content at
    // all.
    auto* area = new QWidget;
    area->setFixedHeight(kLoadingHeight);
    m_placeholder = area;
    m_column->addWidget(area);
    return;
  }
  // Besides telling the user what to do, this keeps an empty list away from buildFields(), which
  // takes the first workshop as its default. Once a workshop is added, the change signal brings
  // the fields up in place of the hint.
  if (state.value()->empty()) {
    m_hint = new QLabel(QStringLiteral("أضف ورشة أولاً من صفحة \"الورشات\""));
    m_hint->setObjectName(QStringLiteral("noWorkshopsHint"));
    m_hint->setWordWrap(true);
    m_hint->setFont(appFont(13.5));
    QPalette p = m_hint->palette();
    p.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
    m_hint->setPalette(p);
    m_placeholder = m_hint;
    m_column->addWidget(m_hint);
    return;
  }
  buildFields(*state.value());
}

void WorkshopPaymentModalForm::buildFields(const std::vector<Workshop>& workshops) {
  m_workshopList = workshops;
  // With no workshop given, the first one is chosen, so the list must not be empty here. A
  // workshop that was passed in is kept without checking that it is in the list.
  if (!m_chosenWorkshop) m_chosenWorkshop = workshops.front().id;
  std::vector<QString> ids;
  for (const Workshop& w : workshops) ids.push_back(w.id);
  // The callback searches the member list each time it is asked, not the list passed in, so names
  // stay right after later refreshes.
  m_workshop = new AppSelectField<QString>(*m_chosenWorkshop, ids, [this](const QString& id) {
    for (const Workshop& w : m_workshopList) {
      if (w.id == id) return w.name;
    }
    // A workshop no longer among the live ones (deleted meanwhile).
    return QStringLiteral("—");
  });
  m_workshop->setObjectName(QStringLiteral("workshopField"));
  // The choice is set in two places: the member is what a new payment is saved with, and
  // setValue() is what the field shows.
  m_workshop->setOnChanged([this](const QString& id) {
    m_chosenWorkshop = id;
    m_workshop->setValue(id);
  });

  m_date = new AppDateField;
  m_date->setObjectName(QStringLiteral("dateField"));
  m_date->setText(m_payment ? formatDate(m_payment->date) : today());
  m_date->setOnChanged(onFieldChanged(kDate));

  // A new payment starts with no currency, so the user has to pick one before submit() lets it
  // through.
  m_currency = new AppSelectField<std::optional<AppCurrency>>(
      m_payment ? std::optional<AppCurrency>(m_payment->currency) : std::nullopt, currencyChoices(),
      [](const std::optional<AppCurrency>& c) { return currencyChoiceLabel(c); });
  m_currency->setObjectName(QStringLiteral("currencyField"));

  m_amount = new AppNumberField;
  m_amount->setObjectName(QStringLiteral("amountField"));
  if (m_payment) m_amount->setInitialValue(m_payment->amount);
  m_amount->setSuffixText(m_payment ? m_payment->currency.symbol() : QString());
  m_amount->setOnChanged(onFieldChanged(kAmount));

  // A new currency also changes the amount's suffix, so the figure is never shown beside the old
  // symbol. Only the currency's own error is cleared; errors on the other fields stay.
  m_currency->setOnChanged([this](const std::optional<AppCurrency>& c) {
    // Going back to "no currency" changes nothing.
    if (!c) return;
    m_currency->setValue(c);
    m_amount->setSuffixText(c->symbol());
    clearError(kCurrency);
  });

  m_note = new AppTextField;
  m_note->setObjectName(QStringLiteral("noteField"));
  m_note->setText(m_payment ? m_payment->note.value_or(QString()) : QString());

  m_column->addWidget(new AppField(QStringLiteral("الورشة"), m_workshop));
  m_column->addWidget(new AppField(QStringLiteral("التاريخ"), m_date));
  m_column->addWidget(new AppField(QStringLiteral("العملة"), m_currency));
  m_column->addWidget(new AppField(QStringLiteral("المبلغ"), m_amount));
  m_column->addWidget(new AppField(QStringLiteral("ملاحظة (اختياري)"), m_note));
  // Must come after all the fields: once this pointer is set, the other methods take it that every
  // field exists.
  m_actions = new ModalActions([this] { submit(); });
  m_column->addWidget(m_actions);
  // Applies the saving state to the new fields and, for an edit, locks the workshop.
  followNotifier();
}

void WorkshopPaymentModalForm::followNotifier() {
  // The notifier may report a change while the workshops are still loading and there is nothing to
  // enable yet.
  if (!m_actions) return;
  const bool busy = m_notifier->state().isLoading();
  // The workshop of an existing payment stays locked even when idle, since an edit does not send a
  // workshop id and a change here would be lost.
  m_workshop->setEnabled(!busy && !m_payment);
  m_date->setEnabled(!busy);
  m_currency->setEnabled(!busy);
  m_amount->setEnabled(!busy);
  m_note->setEnabled(!busy);
  m_actions->setSaving(busy);
}

void WorkshopPaymentModalForm::errorsChanged() {
  if (!m_actions) return;
  m_date->setErrorText(errorOf(kDate));
  m_currency->setErrorText(errorOf(kCurrency));
  m_amount->setErrorText(errorOf(kAmount));
}

void WorkshopPaymentModalForm::submit() {
  // Without fields there is nothing to read, and during a save a second one must not start.
  if (!m_actions || m_notifier->state().isLoading()) return;
  const std::optional<AppCurrency> currency = m_currency->value();
  // All three checks are passed in one call. Getting past it also ensures that the currency holds
  // a value, which the dereferences below rely on.
  if (!validate({{kDate, requiredField(m_date->text())},
                 {kCurrency, requiredField(currency ? std::optional<QString>(currency->label()) : std::nullopt,
                                           QStringLiteral("اختر العملة"))},
                 {kAmount, positiveNumber(m_amount->text())}}))
    return;
  // An untouched amount gives back the stored one, not its rounded text.
  const double amount = m_amount->value().value_or(0);
  const QDateTime date = parseDate(m_date->text()).value_or(QDateTime::currentDateTime());
  const QString note = m_note->text().trimmed();
  // A note of blanks only is trimmed to nothing and saved as no note, not as an empty text.
  const std::optional<QString> noteValue = note.isEmpty() ? std::nullopt : std::optional<QString>(note);
  QFuture<void> work;
  // An edit passes the stored payment with the new values and leaves its project and workshop out;
  // a new payment has to name both.
  if (m_payment) {
    work =
        m_notifier->submitEdit(*m_payment, {.amount = amount, .currency = *currency, .date = date, .note = noteValue});
  } else {
    work = m_notifier->submitAdd({.amount = amount,
                                  .currency = *currency,
                                  .date = date,
                                  .note = noteValue,
                                  .projectId = m_projectId,
                                  .workshopId = m_chosenWorkshop.value_or(QString())});
  }
  runModalSave(this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
}

}  // namespace korvane
