#pragma once

// The modal form that adds a supplier to a project or edits its name and
// material. The material offers the server's list of supplier materials as
// suggestions; any text is allowed.

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/widgets/form_errors.h"
#include "features/suppliers/domain/supplier.h"

namespace korvane {

class AppSuggestField;
class AppTextField;
class ModalActions;
class ProviderScope;
class SupplierFormNotifier;

class SupplierModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  static constexpr int kNameMaxLength = 200;
  static constexpr int kMaterialMaxLength = 120;

  // supplier: the one being edited; none to add one.
  SupplierModalForm(ProviderScope& scope, const QString& projectId, std::optional<Supplier> supplier,
                    QWidget* parent = nullptr);
  ~SupplierModalForm() override;

  // Opens the form in a modal ("مورد جديد" or "تعديل المورد").
  static void open(QWidget* context, ProviderScope& scope, const QString& projectId, std::optional<Supplier> supplier);

  AppTextField* nameField() const { return m_name; }
  AppSuggestField* materialField() const { return m_material; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  QString m_projectId;
  std::optional<Supplier> m_supplier;
  std::shared_ptr<SupplierFormNotifier> m_notifier;
  AppTextField* m_name = nullptr;
  AppSuggestField* m_material = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
