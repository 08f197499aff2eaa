#pragma once

// The modal form that adds a workshop to a project or edits one: its name
// and its trade, the trade with the server's list of trades as suggestions.

#include <QString>
#include <QWidget>

#include <memory>
#include <optional>

#include "core/widgets/form_errors.h"
#include "features/workshops/domain/workshop.h"

namespace korvane {

class AppSuggestField;
class AppTextField;
class ModalActions;
class ProviderScope;
class WorkshopFormNotifier;

class WorkshopModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // workshop: the one being edited; none to add one to the project.
  WorkshopModalForm(ProviderScope& scope, const QString& projectId, std::optional<Workshop> workshop,
                    QWidget* parent = nullptr);
  ~WorkshopModalForm() override;

  // Opens the form in a modal ("ورشة جديدة" or "تعديل الورشة").
  static void open(QWidget* context, ProviderScope& scope, const QString& projectId, std::optional<Workshop> workshop);

  AppTextField* nameField() const { return m_name; }
  AppSuggestField* categoryField() const { return m_category; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void followNotifier();

  QString m_projectId;
  std::optional<Workshop> m_workshop;
  std::shared_ptr<WorkshopFormNotifier> m_notifier;
  AppTextField* m_name = nullptr;
  AppSuggestField* m_category = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
