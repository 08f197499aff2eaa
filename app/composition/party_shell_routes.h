#pragma once

// The routes of the workshop and supplier frames: they watch the record and
// the project, show nothing (no frame, no tabs, no page) while the record has
// no value, and otherwise the frame with the project's name ("" while it is
// not loaded), the record, the tab key and the page under the tabs.

#include <QPointer>
#include <QString>
#include <QWidget>

#include <memory>

#include "features/projects/data/project_data_providers.h"
#include "features/suppliers/data/supplier_providers.h"
#include "features/suppliers/presentation/supplier_shell.h"
#include "features/workshops/data/workshop_providers.h"
#include "features/workshops/presentation/workshop_shell.h"

namespace korvane {

class ProviderScope;

template <typename Frame, typename Record>
class PartyShellRouteBase : public QWidget {
 public:
  bool isFor(const QString& projectId, const QString& recordId) const {
    return projectId == m_projectId && recordId == m_recordId;
  }
  // Shows `page` under the tab `tabKey`; the previous page is deleted.
  void setTab(const QString& tabKey, QWidget* page);
  Frame* frame() const { return m_frame; }
  QWidget* page() const { return m_page; }

 protected:
  PartyShellRouteBase(ProviderScope& scope, const QString& projectId, const QString& recordId,
                      std::shared_ptr<StreamValue<std::optional<Record>>> record, QWidget* parent);
  void rebuild();

  ProviderScope& m_scope;
  QString m_projectId;
  QString m_recordId;
  QString m_tab;
  std::shared_ptr<ProjectById> m_project;
  std::shared_ptr<StreamValue<std::optional<Record>>> m_record;
  QPointer<Frame> m_frame;
  QPointer<QWidget> m_page;
};

class WorkshopShellRoute : public PartyShellRouteBase<WorkshopShell, Workshop> {
  Q_OBJECT
 public:
  WorkshopShellRoute(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                     QWidget* parent = nullptr);
};

class SupplierShellRoute : public PartyShellRouteBase<SupplierShell, Supplier> {
  Q_OBJECT
 public:
  SupplierShellRoute(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                     QWidget* parent = nullptr);
};

}  // namespace korvane
