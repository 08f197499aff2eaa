#pragma once

// The form of the modal with which the dashboard adds or edits a project. The
// user types the client's name; the project's name is derived from it. A
// change to paused or finished is confirmed first, since it makes the project
// read-only. The use case, not the form, enforces the read-only rule, so the
// fields stay enabled for a read-only project.

#include <QWidget>

#include <memory>
#include <optional>

#include "core/constants/project_status.h"
#include "core/constants/project_type.h"
#include "core/widgets/form_errors.h"
#include "features/projects/domain/project.h"

namespace korvane {

class AppTextField;
template <typename T>
class AppSelectField;
class ModalActions;
class ProjectFormNotifier;
class ProviderScope;

class ProjectModalForm : public QWidget, public FormErrors {
  Q_OBJECT

 public:
  // project: the one being edited; none to add one.
  ProjectModalForm(ProviderScope& scope, std::optional<Project> project, QWidget* parent = nullptr);
  ~ProjectModalForm() override;

  // Opens the form in a modal ("مشروع جديد" or "تعديل بيانات المشروع").
  static void open(QWidget* context, ProviderScope& scope, std::optional<Project> project);

  AppTextField* nameField() const { return m_name; }
  AppSelectField<ProjectType>* typeField() const { return m_type; }
  AppSelectField<ProjectStatus>* statusField() const { return m_status; }
  ModalActions* actions() const { return m_actions; }

  void submit();

 protected:
  void errorsChanged() override;

 private:
  void save();
  void followNotifier();

  std::optional<Project> m_project;
  std::shared_ptr<ProjectFormNotifier> m_notifier;
  AppTextField* m_name = nullptr;
  AppSelectField<ProjectType>* m_type = nullptr;
  AppSelectField<ProjectStatus>* m_status = nullptr;
  ModalActions* m_actions = nullptr;
};

}  // namespace korvane
