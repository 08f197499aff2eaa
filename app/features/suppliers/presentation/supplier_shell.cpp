#include "features/suppliers/presentation/supplier_shell.h"

#include <QHBoxLayout>
#include <QVBoxLayout>

#include "core/navigation/route_paths.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/stamp_row.h"
#include "core/widgets/status_badge.h"

namespace korvane {

SupplierShell::SupplierShell(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : PartyFrame(projectId, QStringLiteral("SupplierShell"), QStringLiteral("supplierTitle"), parent), m_scope(scope) {}

SupplierShell::~SupplierShell() = default;

void SupplierShell::buildHeader(const QString& supplierId) {
  m_supplierId = supplierId;
  m_dueValue = m_scope.get(supplierDueProvider, supplierId);
  m_paidValue = m_scope.get(supplierPaidSoFarProvider, supplierId);

  auto* header = new QWidget;
  auto* column = new QVBoxLayout(header);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(12);
  auto* badgeRow = new QHBoxLayout;
  badgeRow->setContentsMargins(0, 0, 0, 0);
  badgeRow->addStretch(1);
  column->addLayout(badgeRow);
  m_badgeRow = badgeRow;

  // The stamp row builds its figures again when the window crosses the wide
  // breakpoint: each starts from the current amounts.
  auto dual = [this](QPointer<CurrencyDual>* slot, int which) {
    return [this, slot, which] {
      const DualAmount amount = figures()[which];
      auto* figure = new CurrencyDual(amount.usd, amount.syp);
      *slot = figure;
      return figure;
    };
  };
  auto* stamps = new StampRow({{QStringLiteral("إجمالي الفواتير"), dual(&m_due, 0), StampTone::negative},
                               {QStringLiteral("إجمالي المدفوع"), dual(&m_paid, 1), StampTone::positive},
                               {QStringLiteral("الرصيد المطلوب للمورد"), dual(&m_owed, 2), StampTone::normal}},
                              true);
  stamps->setObjectName(QStringLiteral("supplierStamps"));
  column->addWidget(stamps);
  setHeaderExtra(header);

  connect(m_dueValue.get(), &NotifierBase::changed, this, [this] { showFigures(); });
  connect(m_paidValue.get(), &NotifierBase::changed, this, [this] { showFigures(); });
}

std::array<DualAmount, 3> SupplierShell::figures() const {
  // 0 while a figure is not loaded.
  const DualAmount due = m_dueValue ? m_dueValue->state().value().value_or(DualAmount{}) : DualAmount{};
  const DualAmount paid = m_paidValue ? m_paidValue->state().value().value_or(DualAmount{}) : DualAmount{};
  return {due, paid, due - paid};
}

void SupplierShell::showFigures() {
  const auto [due, paid, owed] = figures();
  if (m_due) m_due->setAmounts(due.usd, due.syp);
  if (m_paid) m_paid->setAmounts(paid.usd, paid.syp);
  if (m_owed) m_owed->setAmounts(owed.usd, owed.syp);
}

void SupplierShell::showRecord(const QString& projectName, const Supplier& supplier, const QString& tabKey) {
  const QString& pid = projectId();
  const QString& sid = supplier.id;
  if (m_supplierId != sid) buildHeader(sid);
  showParty(
      projectName, QStringLiteral("التوريدات"), RoutePaths::projectSuppliersPath(pid), supplier.name,
      {tab(QStringLiteral("الفواتير"), tabKey == QLatin1String("invoices"), RoutePaths::supplierInvoicesPath(pid, sid)),
       tab(QStringLiteral("الدفعات"), tabKey == QLatin1String("payments"),
           RoutePaths::supplierPaymentsPath(pid, sid))});
  m_materialText = supplier.material.isEmpty() ? QStringLiteral("—") : supplier.material;
  if (!m_material || m_material->label() != m_materialText) {
    delete m_material;
    m_material = new StatusBadge(m_materialText, BadgeVariant::type);
    m_material->setObjectName(QStringLiteral("supplierMaterial"));
    m_badgeRow->insertWidget(0, m_material);
  }
  showFigures();
}

}  // namespace korvane
