#pragma once

// The form of the modal with which the conversions page records or edits a
// conversion: date, type, rate, the dollar and the pound amount. Typing the
// rate or one amount fills in the other amount from the rate. All fields are
// disabled while a save runs.

#include <QWidget>

#include <memory>
#include <optional>

#include "core/widgets/form_errors.h"
#include "features/conversions/domain/conversion.h"
#include "features/conversions/presentation/conversion_calculator.h"

namespace korvane {

class AppDateField;
class AppField;
class AppNumberField;
template <typename T>
class AppSelectField;
class ConversionFormNotifier;
class ModalActions;
class ProviderScope;

class ConversionModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // conversion: the one being edited; none to record a new one.
  ConversionModalForm(ProviderScope& scope, const QString& projectId, std::optional<Conversion> conversion,
                      QWidget* parent = nullptr);
  ~ConversionModalForm() override;

  // Opens the form in a modal ("تسوية عملة (تصريف / شراء)" or "تعديل العملية").
  static void open(QWidget* context, ProviderScope& scope, const QString& projectId,
                   std::optional<Conversion> conversion);

  bool isEditMode() const { return m_conversion.has_value(); }
  AppDateField* dateField() const { return m_date; }
  AppSelectField<ConversionType>* typeField() const { return m_type; }
  AppNumberField* rateField() const { return m_rate; }
  AppNumberField* usdField() const { return m_usd; }
  AppNumberField* sypField() const { return m_syp; }
  AppField* usdFrame() const { return m_usdFrame; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();
  void chooseType(ConversionType type);
  void recalc(conversionCalculator::Source source);

  QString m_projectId;
  std::optional<Conversion> m_conversion;
  std::shared_ptr<ConversionFormNotifier> m_notifier;
  AppDateField* m_date = nullptr;
  AppSelectField<ConversionType>* m_type = nullptr;
  AppNumberField* m_rate = nullptr;
  AppNumberField* m_usd = nullptr;
  AppNumberField* m_syp = nullptr;
  AppField* m_usdFrame = nullptr;
  ModalActions* m_actions = nullptr;
  // Set while the calculator writes a field, so that the write does not
  // start another calculation.
  bool m_recalculating = false;
};

}  // namespace korvane
