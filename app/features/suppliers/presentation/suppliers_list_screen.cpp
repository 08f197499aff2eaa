/*
 * Shows a project's suppliers as cards and redraws them from current state instead of patching
 * them. Changes of the supplier list, the project, the local or server figures and the search text
 * all lead to rebuild(), which first refreshes the breadcrumbs and tools and then swaps the whole
 * content widget. Card clicks and buttons come back as calls that navigate, open the form or ask
 * before deleting. Those edits are not applied to the cards here; the screen redraws when the
 * watched state reports a change.
 */
#include "features/suppliers/presentation/suppliers_list_screen.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/navigation/route_paths.h"
#include "core/services/confirm_delete.h"
#include "core/widgets/app_button.h"
#include "core/widgets/card_list_content.h"
#include "core/widgets/crumbs.h"
#include "core/widgets/discard_widget.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/search_box.h"
#include "features/suppliers/presentation/supplier_modal_form.h"
#include "features/suppliers/presentation/supplier_page_parts.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"

namespace korvane {

namespace {
const QString kLocalShipping = QString(QChar(0xe558));  // local_shipping
}  // namespace

std::vector<Supplier> filterSuppliers(const std::vector<Supplier>& suppliers, const QString& search) {
  const QString q = search.trimmed().toLower();
  if (q.isEmpty()) return suppliers;
  std::vector<Supplier> kept;
  for (const Supplier& s : suppliers) {
    // Either field is enough: " CEM " becomes "cem" and keeps a supplier whose material is
    // "Cement", whatever its name.
    if (s.name.toLower().contains(q) || s.material.toLower().contains(q)) kept.push_back(s);
  }
  return kept;
}

// The breadcrumbs, top bar and search box are built before the closing rebuild(), because
// refreshChrome() uses all three without null checks.
SuppliersListScreen::SuppliersListScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : QWidget(parent),
      m_scope(scope),
      m_projectId(projectId),
      m_suppliers(scope.get(projectSuppliersProvider, projectId)),
      m_project(scope.get(projectByIdProvider, projectId)),
      m_figures(scope.get(supplierCardsDataProvider, projectId)),
      m_serverFigures(scope.get(serverSupplierSummariesProvider, projectId)) {
  setObjectName(QStringLiteral("SuppliersListScreen"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(0);

  m_crumbs = new Crumbs;
  connect(m_crumbs, &Crumbs::navigateRequested, this,
          [this](const QString& location) { m_scope.read(appNavigatorProvider).go(location); });
  m_column->addWidget(m_crumbs);

  m_topBar = new PageTopBar(QStringLiteral("التوريدات"));
  m_topBar->setSubtitle(mutedLine(QStringLiteral("موردو المواد على هذا المشروع")));
  m_search = new SearchBox(QStringLiteral("بحث عن مورد..."));
  connect(m_search, &SearchBox::searchChanged, this, &SuppliersListScreen::setSearchText);
  m_topBar->setSearchBox(m_search);
  m_column->addWidget(m_topBar);

  connect(m_suppliers.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  connect(m_figures.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  // A refetch that brings the same figures redraws nothing.
  connect(m_serverFigures.get(), &NotifierBase::changed, this, [this] {
    // Whole optionals are compared, so a notification that leaves the value as it was, or still
    // brings none, keeps the present cards. The new value is stored before rebuilding so that the
    // next notification is measured against it.
    if (m_serverFigures->state().value() == m_shownServerFigures) return;
    m_shownServerFigures = m_serverFigures->state().value();
    rebuild();
  });
  connect(m_project.get(), &NotifierBase::changed, this, [this] { rebuild(); });
  rebuild();
}

SuppliersListScreen::~SuppliersListScreen() = default;

bool SuppliersListScreen::isEditable() const { return projectIsEditable(*m_project); }

void SuppliersListScreen::setSearchText(const QString& text) {
  // Repeated reports of the same text stop here, which avoids rebuilding every card for nothing.
  if (text == m_searchText) return;
  m_searchText = text;
  rebuild();
}

// Takes the place of the previous content, which is discarded first; on the first call there is
// none. The stretch of 1 gives the content the height left under the breadcrumbs and top bar,
// which have no stretch.
void SuppliersListScreen::setContent(QWidget* content) {
  if (m_content) discardWidget(m_content);
  m_content = content;
  m_column->addWidget(content, 1);
}

void SuppliersListScreen::refreshChrome() {
  const QString projectName = projectNameOf(*m_project);
  m_crumbs->setItems({{QStringLiteral("الرئيسية"), QStringLiteral("/")},
                      {projectName, RoutePaths::projectOverviewPath(m_projectId)},
                      {QStringLiteral("التوريدات"), {}}});
  const bool editable = isEditable();
  // m_add doubles as the record of whether the button is shown, so the actions change only when
  // editability flips. On the first pass of an active project, true differs from false and the
  // button is made; on the next, true equals true and the same button stays.
  if (editable != (m_add != nullptr)) {
    if (editable) {
      auto* add = new AppButton(
          QStringLiteral("+ مورد جديد"), [this] { addSupplier(); }, AppButtonVariant::primary);
      add->setObjectName(QStringLiteral("addSupplierButton"));
      m_add = add;
      m_topBar->setActions({add});
    } else {
      m_topBar->setActions({});
      // Cleared together with the actions, so no pointer to the removed button stays behind and a
      // later return to editable makes a new one.
      m_add = nullptr;
    }
  }
  const auto& list = m_suppliers->state().value();
  // Looks at the unfiltered list: a search without hits must leave the box visible, or the user
  // could not change the text. It is hidden while no list has loaded and when the project has no
  // suppliers.
  m_search->setVisible(list && !list->empty());
}

void SuppliersListScreen::rebuild() {
  refreshChrome();
  const bool editable = isEditable();
  // Editability is captured by value, so all cards of one pass agree on it. The filter reads
  // m_searchText through this, which is why setSearchText() stores the text before rebuilding.
  setContent(cardListContent(
      m_suppliers->state(),
      CardListTexts{.emptyIcon = kLocalShipping,
                    .emptyTitle = QStringLiteral("لا يوجد موردين مضافين"),
                    .emptyBody = QStringLiteral("أضف مورد مواد (حديد، اسمنت، حصويات، بلوك...) لتتبع فواتيره ودفعاته."),
                    .emptyName = QStringLiteral("noSuppliers"),
                    .gridName = QStringLiteral("supplierGrid")},
      [this](const std::vector<Supplier>& all) { return filterSuppliers(all, m_searchText); },
      [this, editable](const Supplier& supplier) { return buildCard(supplier, editable); }));
}

QWidget* SuppliersListScreen::buildCard(const Supplier& supplier, bool editable) {
  // The figure is chosen for each supplier separately, so one grid can mix server figures with
  // local ones for suppliers the server summary lacks.
  const SupplierCardFigure figure = supplierCardFigureOf(m_serverFigures->state(), m_figures->state(), supplier.id);
  ProjItemCardConfig config;
  config.title = supplier.name;
  config.subtitle = supplier.material.isEmpty() ? QStringLiteral("—") : supplier.material;
  config.stats = {dualStat(QStringLiteral("مطلوب (فواتير)"), {figure.due.usd, figure.due.syp}, MiniStatTone::no),
                  dualStat(QStringLiteral("مدفوع"), {figure.paid.usd, figure.paid.syp}, MiniStatTone::ok)};
  config.status = ItemCardStatus::normal;
  config.goldAccent = true;
  // The handlers below hold copies of the id or the supplier, because they run long after this
  // call, when the referenced list element may have been replaced.
  const QString id = supplier.id;
  config.trailingBadge = pendingBadgeMaker(m_scope.read(pendingSyncIndexProvider), QStringLiteral("suppliers"), id);
  // Without this the card gets no edit or remove action, which is how a project that is not
  // editable becomes read-only here; clicking the card still opens the supplier.
  if (editable) config.actions = RowAction::edit | RowAction::remove;
  auto* card = new ProjItemCard(config);
  card->setObjectName(QStringLiteral("supplierCard:") + id);
  connect(card, &QAbstractButton::clicked, this, [this, id] { openSupplier(id); });
  connect(card, &ProjItemCard::editRequested, this, [this, supplier] { editSupplier(supplier); });
  connect(card, &ProjItemCard::deleteRequested, this, [this, id] { deleteSupplier(id); });
  return card;
}

void SuppliersListScreen::addSupplier() {
  // Checked again here because the method is public and can be called without the button, which
  // exists only while the project is editable.
  if (!isEditable()) return;
  SupplierModalForm::open(this, m_scope, m_projectId, std::nullopt);
}

void SuppliersListScreen::editSupplier(const Supplier& supplier) {
  SupplierModalForm::open(this, m_scope, m_projectId, supplier);
}

void SuppliersListScreen::deleteSupplier(const QString& supplierId) {
  // The confirmation callback holds its own reference to the form, so the form is still there if
  // the user confirms after this function has returned.
  auto form = m_scope.get(supplierFormProvider, {});
  confirmDelete(this, QStringLiteral("حذف هذا المورد وكل فواتيره؟"),
                [form, supplierId] { return form->submitDelete(supplierId); });
}

void SuppliersListScreen::openSupplier(const QString& supplierId) {
  // A supplier has no landing page of its own in this route: opening it leads straight to its
  // invoices.
  m_scope.read(appNavigatorProvider).go(RoutePaths::supplierInvoicesPath(m_projectId, supplierId));
}

}  // namespace korvane
