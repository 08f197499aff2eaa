#include "features/conversions/presentation/conversions_screen.h"

#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_table.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/kit_icons.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/row_actions.h"
#include "core/widgets/status_badge.h"
#include "features/conversions/presentation/conversion_modal_form.h"
#include "features/conversions/presentation/conversion_rows.h"

namespace korvane {

namespace {

const QString kExchangeIcon = QString(QChar(0xeb70));  // currency_exchange

// Amounts and the rate: left to right, centred, semibold.
QWidget* figureCell(const QString& text, QRgb colour) {
  auto* label = new ElidedLabel(text);
  label->setTextFont(appFont(14, AppFontWeight::semibold));
  label->setColour(AppColors::color(colour));
  label->setAlignment(Qt::AlignCenter);
  label->setLayoutDirection(Qt::LeftToRight);
  return label;
}

}  // namespace

ConversionsScreen::ConversionsScreen(ProviderScope& scope, const QString& projectId, QWidget* parent)
    : ProjectRegisterPage(scope, projectId,
                          {.crumb = QStringLiteral("سجل التصريف"),
                           .title = QStringLiteral("سجل التحويلات والتسويات"),
                           .subtitle = QStringLiteral("حركات التصريف التي تمت لضبط أرصدة المشروع بين الدولار والسوري"),
                           .searchHint = QStringLiteral("بحث بالتاريخ، العملية، أو السعر..."),
                           .addLabel = QStringLiteral("+ تسوية رصيد (تصريف/شراء)"),
                           .compact = true},
                          parent),
      m_conversions(scope.get(conversionsProvider, projectId)) {
  setObjectName(QStringLiteral("ConversionsScreen"));
  connect(m_conversions.get(), &NotifierBase::changed, this, [this] { refresh(); });
  refreshAll();
}

ConversionsScreen::~ConversionsScreen() = default;

void ConversionsScreen::refresh() {
  const auto& state = m_conversions->state();
  table()->setVisible(!state.hasError());
  AppTableConfig c;
  c.columns = {{QStringLiteral("التاريخ"), 120, false},
               {QStringLiteral("العملية"), 130, false},
               {QStringLiteral("التأثير على السوري"), 200, true},
               {QStringLiteral("سعر الصرف"), 120, true},
               {QStringLiteral("التأثير على الدولار"), 160, true}};
  c.sortable = true;
  c.sortColumn = query().sortColumn();
  c.sortAscending = query().ascending();
  c.isLoading = !state.hasValue() && !state.hasError();

  const QList<Conversion> all =
      state.value() ? QList<Conversion>(state.value()->begin(), state.value()->end()) : QList<Conversion>{};
  m_shown = query().apply<Conversion>(all, conversionRows::sortValue, conversionRows::searchText);
  c.rowCount = int(m_shown.size());
  c.cellBuilder = [this](int row, int column) -> QWidget* {
    const Conversion& conv = m_shown.at(row);
    const bool buy = conv.type == ConversionType::buyUsd;
    switch (column) {
      case conversionRows::date:
        return AppTable::textCell(conversionRows::csvRow(conv).at(0));
      case conversionRows::type:
        return new StatusBadge(conv.type.label(), buy ? BadgeVariant::type : BadgeVariant::active);
      case conversionRows::sypEffect:
        return figureCell(conversionRows::sypEffectText(conv), buy ? AppColors::danger : kSypMarkColour);
      case conversionRows::rate:
        return figureCell(formatNumber(conv.rate), AppColors::ink);
      default:
        return figureCell(conversionRows::usdEffectText(conv), buy ? AppColors::success : AppColors::danger);
    }
  };
  const bool none = all.isEmpty();
  c.emptyState = [none] {
    if (none) {
      return new EmptyState(kExchangeIcon, QStringLiteral("لا يوجد حركات تصريف"),
                            QStringLiteral("استخدم زر (تسوية رصيد) لإضافة حركات تضبط العجز."));
    }
    return EmptyState::noMatches();
  };
  if (isEditable()) {
    c.rowActionsBuilder = [this](int row) {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      connect(actions, &RowActions::actionChosen, this, [this, conversion = m_shown.at(row)](RowAction action) {
        if (action == RowAction::edit) {
          editConversion(conversion);
        } else {
          deleteConversion(conversion.id);
        }
      });
      return actions;
    };
  }
  table()->setConfig(std::move(c));
}

void ConversionsScreen::addRecord() { ConversionModalForm::open(this, scope(), projectId(), std::nullopt); }

void ConversionsScreen::editConversion(const Conversion& conversion) {
  ConversionModalForm::open(this, scope(), projectId(), conversion);
}

void ConversionsScreen::deleteConversion(const QString& conversionId) {
  auto form = scope().get(conversionFormProvider, {});
  confirmAndDelete(QStringLiteral("حذف حركة التصريف والتسوية هذه؟ (سيعود الرصيد كما كان قبلها)"),
                   QStringLiteral("تم الحذف"), [form, conversionId] { return form->submitDelete(conversionId); });
}

void ConversionsScreen::exportCsv() {
  const auto& state = m_conversions->state();
  if (state.isLoading() || state.hasError() || !state.value()) return;
  QList<QStringList> rows;
  for (const Conversion& conv : *state.value()) rows << conversionRows::csvRow(conv);
  // Five columns: index 5 leaves every one in place.
  saveCsv(QStringLiteral("سجل_التصريف"), conversionRows::headers(), rows, 5);
}

}  // namespace korvane
