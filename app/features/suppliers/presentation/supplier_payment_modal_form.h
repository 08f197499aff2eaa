#pragma once

// The modal form through which supplier payments are added and edited, from
// a supplier's payments tab and from the project's all-payments page. An
// edit changes amount, currency, date and note only: the supplier is shown
// and cannot be changed.

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/widgets/form_errors.h"
#include "features/suppliers/data/supplier_providers.h"

class QLabel;
class QVBoxLayout;

namespace korvane {

class AppDateField;
class AppNumberField;
class AppTextField;
template <typename T>
class AppSelectField;
class ModalActions;
class ProviderScope;
class SupplierPaymentFormNotifier;

class SupplierPaymentModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // supplierId: the supplier to preselect; payment: the one being edited.
  SupplierPaymentModalForm(ProviderScope& scope, const QString& projectId, std::optional<QString> supplierId,
                           std::optional<SupplierPayment> payment, QWidget* parent = nullptr);
  ~SupplierPaymentModalForm() override;

  // Opens the form in a modal ("تسجيل دفعة لمورد" or "تعديل دفعة المورد").
  static void open(QWidget* context, ProviderScope& scope, const QString& projectId, std::optional<QString> supplierId,
                   std::optional<SupplierPayment> payment);

  // Null until the project's suppliers are known, and while it has none.
  AppSelectField<QString>* supplierField() const { return m_supplierField; }
  AppDateField* dateField() const { return m_date; }
  AppSelectField<std::optional<AppCurrency>>* currencyField() const { return m_currency; }
  AppNumberField* amountField() const { return m_amount; }
  AppTextField* noteField() const { return m_note; }
  ModalActions* actions() const { return m_actions; }
  // The hint shown when the project has no supplier, else null.
  QLabel* noSupplierHint() const { return m_hint; }
  std::optional<QString> chosenSupplier() const { return m_chosenSupplier; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void rebuild();
  void buildFields(const std::vector<Supplier>& suppliers);
  void followNotifier();
  void clearContent();

  QString m_projectId;
  std::optional<SupplierPayment> m_payment;
  std::optional<QString> m_chosenSupplier;
  std::shared_ptr<SupplierPaymentFormNotifier> m_notifier;
  std::shared_ptr<ProjectSuppliers> m_suppliers;
  QVBoxLayout* m_column = nullptr;
  QWidget* m_content = nullptr;
  QLabel* m_hint = nullptr;
  AppSelectField<QString>* m_supplierField = nullptr;
  AppDateField* m_date = nullptr;
  AppSelectField<std::optional<AppCurrency>>* m_currency = nullptr;
  AppNumberField* m_amount = nullptr;
  AppTextField* m_note = nullptr;
  ModalActions* m_actions = nullptr;
  // The field texts, kept while the supplier list reloads.
  QString m_dateText;
  QString m_noteText;
  std::optional<AppCurrency> m_currencyValue;
  bool m_fieldsBuilt = false;
};

}  // namespace korvane
