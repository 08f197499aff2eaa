/*
 * Keeps a page inside the frame of one workshop or supplier and shows it only while that record is
 * available. setTab() and the changed() signals of the project and the record end in rebuild(),
 * which creates the frame once there is a record. Until then the page waits hidden as a child of
 * the route; afterwards the frame holds it.
 */
#include "composition/party_shell_routes.h"

#include <QVBoxLayout>

#include <type_traits>

#include "core/navigation/app_navigator.h"
#include "core/widgets/discard_widget.h"

namespace korvane {

template <typename Frame, typename Record>
PartyShellRouteBase<Frame, Record>::PartyShellRouteBase(ProviderScope& scope, const QString& projectId,
                                                        const QString& recordId,
                                                        std::shared_ptr<StreamValue<std::optional<Record>>> record,
                                                        QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_recordId(recordId),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_record(std::move(record)) {
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  QObject::connect(m_project.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  QObject::connect(m_record.get(), &NotifierBase::changed, this, [this] { rebuild(); });
}

template <typename Frame, typename Record>
void PartyShellRouteBase<Frame, Record>::setTab(const QString& tabKey, QWidget* page) {
  // Stored even when the page stays the same, since rebuild() hands it to showRecord().
  m_tab = tabKey;
  if (page != m_page) {
    if (m_frame) {
      m_frame->setPage(page);  // deletes the previous page
    } else {
      // Without a frame the route itself holds the page and has to discard the old one; the new
      // one stays hidden until rebuild() finds a record.
      discardWidget(m_page);
      if (page != nullptr) {
        page->setParent(this);
        page->hide();
      }
    }
    m_page = page;
  }
  rebuild();
}

template <typename Frame, typename Record>
void PartyShellRouteBase<Frame, Record>::rebuild() {
  const auto& value = m_record->state().value();
  // Two levels of absence: the stream has no value, or its value holds no record.
  if (!value || !*value) {
    // No record (loading, failed or missing): nothing at all.
    if (m_frame) m_frame->hide();
    if (m_page && !m_frame) m_page->hide();
    return;
  }
  // The project may load later than the record; the frame then starts with an empty project name,
  // and the project's own changed() brings the real one.
  QString projectName;
  if (const auto& project = m_project->state().value(); project && *project) projectName = (*project)->name;
  // Made once and reused: if the record is lost later the frame is only hidden, and when it
  // returns the same frame and page are shown again.
  if (!m_frame) {
    // A frame that shows live figures of its own takes the scope.
    if constexpr (std::is_constructible_v<Frame, ProviderScope&, const QString&, QWidget*>) {
      m_frame = new Frame(m_scope, m_projectId, this);
    } else {
      m_frame = new Frame(m_projectId, this);
    }
    ProviderScope* scope = &m_scope;
    QObject::connect(m_frame, &PartyFrame::navigateRequested, this,
                     [scope](const QString& location) { scope->read(appNavigatorProvider).go(location); });
    layout()->addWidget(m_frame);
    m_frame->setPage(m_page);
  }
  m_frame->showRecord(projectName, **value, m_tab);
  m_frame->show();
}

WorkshopShellRoute::WorkshopShellRoute(ProviderScope& scope, const QString& projectId, const QString& workshopId,
                                       QWidget* parent)
    : PartyShellRouteBase(scope, projectId, workshopId, scope.get(workshopByIdProvider, workshopId), parent) {
  setObjectName(QStringLiteral("WorkshopShellRoute"));
}

SupplierShellRoute::SupplierShellRoute(ProviderScope& scope, const QString& projectId, const QString& supplierId,
                                       QWidget* parent)
    : PartyShellRouteBase(scope, projectId, supplierId, scope.get(supplierByIdProvider, supplierId), parent) {
  setObjectName(QStringLiteral("SupplierShellRoute"));
}

// The member bodies are defined in this source file, so a new pair of frame and record needs its
// own instantiation here, or linking fails.
template class PartyShellRouteBase<WorkshopShell, Workshop>;
template class PartyShellRouteBase<SupplierShell, Supplier>;

}  // namespace korvane
