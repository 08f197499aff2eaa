/*
 * Builds the conversion form, keeps its two amounts in step with the rate and saves through the
 * shared form notifier. A change in a number field runs recalc(), which writes the opposite amount
 * under a guard flag. submit() validates the texts, checks that the figures are above zero, and
 * then calls submitAdd() or submitEdit() depending on whether a conversion was given at
 * construction. The notifier's loading state comes back through followNotifier(), which locks the
 * fields and the actions.
 */
#include "features/conversions/presentation/conversion_modal_form.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/network/api_error_handler.h"
#include "core/services/modal_form_save.h"
#include "core/services/toast_service.h"
#include "core/utils/date_format.h"
#include "core/utils/validators.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/conversions/domain/conversion_validation_exception.h"
#include "features/conversions/presentation/conversion_providers.h"

namespace korvane {

namespace {
const QString kDate = QStringLiteral("date");
const QString kRate = QStringLiteral("rate");
const QString kUsd = QStringLiteral("amountUSD");
const QString kSyp = QStringLiteral("amountSYP");

// The choice list has its own wording, different from ConversionType::label(), which the table and
// the CSV use.
QString typeOption(const ConversionType& type) {
  return type == ConversionType::buyUsd ? QStringLiteral("شراء دولار بالسوري") : QStringLiteral("تصريف دولار إلى سوري");
}

QString usdLabel(ConversionType type) {
  return type == ConversionType::buyUsd ? QStringLiteral("المبلغ الذي تم شراؤه بالدولار ($)")
                                        : QStringLiteral("المبلغ الذي تم تصريفه بالدولار ($)");
}
}  // namespace

ConversionModalForm::ConversionModalForm(ProviderScope& scope, const QString& projectId,
                                         std::optional<Conversion> conversion, QWidget* parent)
    : QWidget(parent),
      m_projectId(projectId),
      m_conversion(std::move(conversion)),
      m_notifier(scope.get(conversionFormProvider, {})) {
  setObjectName(QStringLiteral("ConversionModalForm"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  using conversionCalculator::Source;

  m_date = new AppDateField;
  m_date->setObjectName(QStringLiteral("dateField"));
  m_date->setText(m_conversion ? formatDate(m_conversion->date) : today());
  m_date->setOnChanged(onFieldChanged(kDate));

  const ConversionType type = m_conversion ? m_conversion->type : ConversionType::sellUsd;
  m_type = new AppSelectField<ConversionType>(type, {ConversionType::values().begin(), ConversionType::values().end()},
                                              typeOption);
  m_type->setObjectName(QStringLiteral("typeField"));
  m_type->setOnChanged([this](const ConversionType& chosen) { chooseType(chosen); });

  auto numberField = [this](const char* name, const QString& key, std::optional<double> initial, Source source) {
    auto* field = new AppNumberField;
    field->setObjectName(QString::fromLatin1(name));
    // The stored value goes in before the handler is attached. Otherwise loading it could run
    // recalc(), which reads all three number fields while some of them are still null.
    if (initial) field->setInitialValue(initial);
    field->setOnChanged(onFieldChanged(key, [this, source](const QString&) { recalc(source); }));
    return field;
  };
  // Reads one figure of the conversion being edited through a member pointer; for a new conversion
  // it gives nothing, and numberField() then sets no initial value.
  auto stored = [this](double Conversion::*member) -> std::optional<double> {
    if (!m_conversion) return std::nullopt;
    return (*m_conversion).*member;
  };
  m_rate = numberField("rateField", kRate, stored(&Conversion::rate), Source::rate);
  m_usd = numberField("usdField", kUsd, stored(&Conversion::amountUsd), Source::usd);
  m_usd->setSuffixText(QStringLiteral("$"));
  m_syp = numberField("sypField", kSyp, stored(&Conversion::amountSyp), Source::syp);
  m_syp->setSuffixText(QStringLiteral("ل.س"));

  // Kept as a member, unlike the other frames, because chooseType() rewords its label later.
  m_usdFrame = new AppField(usdLabel(type), m_usd);
  column->addWidget(new AppField(QStringLiteral("التاريخ"), m_date));
  column->addWidget(new AppField(QStringLiteral("نوع العملية"), m_type));
  column->addWidget(new AppField(QStringLiteral("سعر الصرف (ل.س لكل 1$)"), m_rate));
  column->addWidget(m_usdFrame);
  column->addWidget(new AppField(QStringLiteral("المبلغ بالسوري "), m_syp));
  m_actions = new ModalActions([this] { submit(); });
  column->addWidget(m_actions);

  connect(m_notifier.get(), &NotifierBase::changed, this, [this] { followNotifier(); });
  // The signal reports later changes, so the state the notifier already has is applied once here.
  followNotifier();
}

ConversionModalForm::~ConversionModalForm() = default;

void ConversionModalForm::open(QWidget* context, ProviderScope& scope, const QString& projectId,
                               std::optional<Conversion> conversion) {
  const QString title = conversion ? QStringLiteral("تعديل العملية") : QStringLiteral("تسوية عملة (تصريف / شراء)");
  // The builder refers to scope itself but copies the project id and the conversion, so scope must
  // still exist when the modal builds its content.
  AppModal::open(context, title, [&scope, projectId, conversion](QWidget* parent) {
    return new ConversionModalForm(scope, projectId, conversion, parent);
  });
}

// Stores the choice in the field, where submit() reads it, and makes the dollar label say bought
// or sold to match.
void ConversionModalForm::chooseType(ConversionType type) {
  m_type->setValue(type);
  m_usdFrame->labelWidget()->setText(usdLabel(type));
}

void ConversionModalForm::recalc(conversionCalculator::Source source) {
  if (m_recalculating) return;
  const auto fill = conversionCalculator::recalc(source, m_rate->text(), m_usd->text(), m_syp->text());
  // Without a result the opposite amount keeps its text, so clearing the rate does not wipe a
  // figure already entered.
  if (!fill) return;
  // The write must not count as typing. At a rate of 3, entering 100 pounds fills in 33.33
  // dollars; recalculating from that would turn the entered 100 into 99.99.
  m_recalculating = true;
  (fill->field == conversionCalculator::Target::usd ? m_usd : m_syp)->setText(fill->text);
  m_recalculating = false;
}

void ConversionModalForm::followNotifier() {
  const bool busy = m_notifier->state().isLoading();
  for (QWidget* field : std::initializer_list<QWidget*>{m_date, m_type, m_rate, m_usd, m_syp}) {
    field->setEnabled(!busy);
  }
  m_actions->setSaving(busy);
}

// Copies the current error texts to their fields by key. The type has no key because submit() runs
// no validator on it.
void ConversionModalForm::errorsChanged() {
  m_date->setErrorText(errorOf(kDate));
  m_rate->setErrorText(errorOf(kRate));
  m_usd->setErrorText(errorOf(kUsd));
  m_syp->setErrorText(errorOf(kSyp));
}

void ConversionModalForm::submit() {
  // A second call during a running save is dropped, so one form cannot start the same write twice.
  if (m_notifier->state().isLoading()) return;
  const bool valid = validate({
      {kDate, requiredField(m_date->text())},
      {kRate, requiredNumber(m_rate->text())},
      {kUsd, requiredNumber(m_usd->text())},
      {kSyp, requiredNumber(m_syp->text())},
  });
  if (!valid) return;

  // A figure that cannot be read becomes 0 and is refused by the check that follows.
  const double usd = m_usd->value().value_or(0);
  const double rate = m_rate->value().value_or(0);
  const double syp = m_syp->value().value_or(0);
  // Repeats the above-zero half of requirePositive() to answer with a toast before any save
  // starts. The upper bound is left to the use case, whose refusal arrives through the future.
  if (!(usd > 0) || !(rate > 0) || !(syp > 0)) {
    ToastService::error(this, ConversionValidationException::text());
    return;
  }
  const QDateTime date = parseDate(m_date->text()).value_or(QDateTime::currentDateTime());
  const ConversionType type = m_type->value();
  QFuture<void> work;
  // An edit passes the stored conversion along with the changes, because the use case copies the
  // id, project, note and creation time from it.
  if (m_conversion) {
    work = m_notifier->submitEdit(*m_conversion,
                                  {.amountSyp = syp, .amountUsd = usd, .date = date, .rate = rate, .type = type});
  } else {
    work = m_notifier->submitAdd(
        {.amountSyp = syp, .amountUsd = usd, .date = date, .projectId = m_projectId, .rate = rate, .type = type});
  }
  runModalSave(this, m_actions, work, [](std::exception_ptr error) { return ApiErrorHandler::formatError(error); });
}

}  // namespace korvane
