/*
 * Builds the shell of a page that lists a project's records and keeps it current, leaving the
 * table rows to the subclass's refresh(). The search box and the table's sort requests both feed
 * m_query, whose change signal calls refresh(). A change of the project rebuilds frame and table
 * through refreshAll(), while a change between wide and narrow goes to refreshFrame() alone. The
 * constructor only wires these signals, so the crumbs, buttons and rows stay unset until the first
 * refreshAll() call. Deletes and CSV exports go through helpers that report their outcome to the
 * user.
 */
#include "features/projects/presentation/project_register_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/export/csv_export_service.h"
#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_table.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/search_box.h"
#include "core/widgets/when_finished.h"
#include "core/widgets/window_breakpoint.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {
const QString kPrint = QString(QChar(0xe8ad));  // print
}  // namespace

// refreshAll() is not called here because refresh() is pure virtual and the subclass part does not
// exist yet during this constructor; calling it would be undefined behaviour.
ProjectRegisterPage::ProjectRegisterPage(ProviderScope& scope, const QString& projectId,
                                         const ProjectRegisterTexts& texts, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_texts(texts),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_breakpoint(new BreakpointWatcher(this)) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);

  m_crumbs = new Crumbs;
  m_crumbs->setObjectName(QStringLiteral("crumbs"));
  column->addWidget(m_crumbs);
  connect(m_crumbs, &Crumbs::navigateRequested, this,
          [this](const QString& location) { m_scope.read(appNavigatorProvider).go(location); });

  m_topBar = new PageTopBar(texts.title);
  m_topBar->setCompact(texts.compact);
  auto* subtitle = new QLabel(texts.subtitle);
  subtitle->setFont(appFont(13.5));
  QPalette palette = subtitle->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(AppColors::muted));
  subtitle->setPalette(palette);
  m_topBar->setSubtitle(subtitle);
  m_search = new SearchBox(texts.searchHint, 300);
  m_search->setObjectName(QStringLiteral("searchBox"));
  connect(m_search, &SearchBox::searchChanged, &m_query, &TableQuery::search);
  m_topBar->setSearchBox(m_search);
  column->addWidget(m_topBar);
  column->addSpacing(14);

  m_table = new AppTable;
  m_table->setObjectName(QStringLiteral("table"));
  column->addWidget(m_table, 1);
  connect(m_table, &AppTable::sortRequested, &m_query, &TableQuery::sort);

  connect(&m_query, &TableQuery::changed, this, [this] { refresh(); });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { refreshAll(); });
  connect(m_breakpoint, &BreakpointWatcher::wideChanged, this, [this] { refreshFrame(); });
}

ProjectRegisterPage::~ProjectRegisterPage() = default;

std::optional<Project> ProjectRegisterPage::project() const {
  const auto& value = m_project->state().value();
  if (!value) return std::nullopt;
  return *value;
}

QString ProjectRegisterPage::projectName() const {
  const auto p = project();
  return p ? p->name : QString();
}

bool ProjectRegisterPage::isEditable() const {
  const auto p = project();
  return p && p->isEditable();
}

bool ProjectRegisterPage::isWide() const { return m_breakpoint->isWide(); }

void ProjectRegisterPage::refreshAll() {
  refreshFrame();
  refresh();
}

// Rebuilds crumbs and buttons only when the name, the width class or the editable state differs
// from the last run. m_shownFrame starts empty, so the first call always builds. offersPdf() is
// not part of the comparison: its answer is read only when one of those three has changed.
void ProjectRegisterPage::refreshFrame() {
  const auto frame = std::make_tuple(projectName(), isWide(), isEditable());
  if (m_shownFrame == frame) return;
  m_shownFrame = frame;

  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {projectName(), RoutePaths::projectOverviewPath(m_projectId)},
                      {m_texts.crumb, QString()}});

  QList<QWidget*> actions;
  // Cleared first so that the accessors return null for a button this layout leaves out, for
  // instance the export buttons after the window turns narrow.
  m_excel = m_pdf = m_add = nullptr;
  if (isWide()) {
    m_excel = new AppButton(
        QStringLiteral("تصدير Excel"), [this] { exportCsv(); }, AppButtonVariant::secondary);
    m_excel->setObjectName(QStringLiteral("excelButton"));
    actions << m_excel;
    if (offersPdf()) {
      m_pdf = new AppButton(
          QStringLiteral("تصدير PDF"), [this] { exportPdf(); }, AppButtonVariant::secondary);
      m_pdf->setIconGlyph(kPrint);
      m_pdf->setObjectName(QStringLiteral("pdfButton"));
      actions << m_pdf;
    }
  }
  if (isEditable()) {
    m_add = new AppButton(
        m_texts.addLabel, [this] { addRecord(); }, AppButtonVariant::primary);
    m_add->setObjectName(QStringLiteral("addButton"));
    actions << m_add;
  }
  m_topBar->setActions(actions);
}

// The future from remove() is used twice: it is returned to confirmDelete, and it is watched here
// for the success toast. remove() runs only inside the callback handed to confirmDelete.
void ProjectRegisterPage::confirmAndDelete(const QString& question, const QString& doneMessage,
                                           std::function<QFuture<void>()> remove) {
  confirmDelete(this, question, [this, doneMessage, remove = std::move(remove)] {
    QFuture<void> done = remove();
    whenFinished(this, done, [this, doneMessage](QFuture<void> finished) {
      try {
        // The future has already finished, so this does not block; it is here to rethrow an
        // exception stored by the delete, which keeps the success toast from appearing after a
        // failure.
        finished.waitForFinished();
      } catch (...) {
        return;  // confirmDelete shows the failure
      }
      ToastService::success(this, doneMessage);
    });
    return done;
  });
}

void ProjectRegisterPage::saveCsv(const QString& fileName, const QStringList& headers, const QList<QStringList>& rows,
                                  int actionColumnIndex) {
  CsvExportService::exportWithToasts(this, m_scope.read(channelRegistryProvider), fileName, headers, rows,
                                     actionColumnIndex);
}

}  // namespace korvane
