/*
 * Shows a project's conversions in a sortable, searchable table and offers adding, editing,
 * deleting and export. The live list signals a change, and refresh() then builds a new table
 * configuration from the list's state and the page's query. The filtered and sorted result is kept
 * in m_shown, which the cell, badge and action builders index by row. Adding and editing open the
 * modal form, while deletion goes through the form notifier after a confirmation. Both exports
 * read the full list instead of m_shown.
 */
#include "features/conversions/presentation/conversions_screen.h"

#include <QHBoxLayout>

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
#include "features/conversions/presentation/pdf/conversions_report.h"
#include "features/sync/data/sync_providers.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane {

namespace {

const QString kExchangeIcon = QString(QChar(0xeb70));  // currency_exchange

QFont figureFont() { return appFont(14, AppFontWeight::semibold); }

// The rate: centred, semibold, in ink.
QWidget* rateCell(double rate) {
  auto* label = new ElidedLabel(formatNumber(rate));
  label->setTextFont(figureFont());
  label->setColour(AppColors::color(AppColors::ink));
  label->setAlignment(Qt::AlignCenter);
  return label;
}

// A signed effect ("+ 2,700,000 ل.س"): drawn left to right whatever the
// page's direction, centred, all in the effect's colour.
QWidget* effectCell(const QString& text, QRgb colour) {
  // Splits at the last space, so "+ 2,700,000 ل.س" becomes "+ 2,700,000" and "ل.س" and the space
  // itself is dropped. The text must contain a space; without one, both parts would be the whole
  // text.
  const qsizetype markAt = text.lastIndexOf(u' ');
  QList<TextRun> runs;
  for (const QString& part : {text.left(markAt), text.mid(markAt + 1)}) {
    runs << TextRun{part, figureFont(), AppColors::color(colour)};
  }
  auto* line = new FitLine;
  line->setRuns(runs);
  auto* cell = new QWidget;
  auto* row = new QHBoxLayout(cell);
  row->setContentsMargins(0, 0, 0, 0);
  // Equal stretches on both sides keep the line in the middle of the cell.
  row->addStretch(1);
  row->addWidget(line);
  row->addStretch(1);
  return cell;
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
  // Using this as the context ends the connection when the screen is destroyed, so the lambda
  // cannot run on a dead page.
  connect(m_conversions.get(), &NotifierBase::changed, this, [this] { refresh(); });
  refreshAll();
}

ConversionsScreen::~ConversionsScreen() = default;

// Starts from a fresh configuration on each call instead of patching the old one, so rows, sort
// marks and builders come from the same state.
void ConversionsScreen::refresh() {
  const auto& state = m_conversions->state();
  table()->setVisible(!state.hasError());
  AppTableConfig c;
  // The order must match conversionRows::Column, because the cell builder and sortValue() pick
  // their content by column index. The titles repeat those in conversionRows::headers(), so a
  // change there belongs here too.
  c.columns = {{QStringLiteral("التاريخ"), 120, false},
               {QStringLiteral("العملية"), 130, false},
               {QStringLiteral("التأثير على السوري"), 200, true},
               {QStringLiteral("سعر الصرف"), 120, true},
               {QStringLiteral("التأثير على الدولار"), 160, true}};
  c.sortable = true;
  c.sortColumn = query().sortColumn();
  c.sortAscending = query().ascending();
  // True just until the first value or error arrives; a list that already has a value stays on
  // view while it reloads.
  c.isLoading = !state.hasValue() && !state.hasError();

  const QList<Conversion> all =
      state.value() ? QList<Conversion>(state.value()->begin(), state.value()->end()) : QList<Conversion>{};
  // Stored in the page because the builders below use it after this method has returned. The row
  // count comes from the same list, which keeps their row indexes in range.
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
        // The colours follow the direction of the money: a buy lowers the pounds and raises the
        // dollars, so its pound cell uses danger and its dollar cell success.
        return effectCell(conversionRows::sypEffectText(conv), buy ? AppColors::danger : kSypMarkColour);
      case conversionRows::rate:
        return rateCell(conv.rate);
      default:
        return effectCell(conversionRows::usdEffectText(conv), buy ? AppColors::success : AppColors::danger);
    }
  };
  // Taken from the full list, not from m_shown: a project with five conversions and a search that
  // matches none gets the no-matches state, not the hint to add a first one.
  const bool none = all.isEmpty();
  c.emptyState = [none] {
    if (none) {
      return new EmptyState(kExchangeIcon, QStringLiteral("لا يوجد حركات تصريف"),
                            QStringLiteral("استخدم زر (تسوية رصيد) لإضافة حركات تضبط العجز."));
    }
    return EmptyState::noMatches();
  };
  // The index is captured by reference, so the object behind the provider must live as long as the
  // table uses this builder.
  c.leadingBuilder = [this, &index = scope().read(pendingSyncIndexProvider)](int row) -> QWidget* {
    return new SyncPendingBadge(index, QStringLiteral("conversions"), m_shown.at(row).id);
  };
  // Without edit rights no action builder is set, so the rows get no edit or delete buttons from
  // this page.
  if (isEditable()) {
    c.rowActionsBuilder = [this](int row) {
      auto* actions = new RowActions(RowAction::edit | RowAction::remove);
      // The conversion is copied when the buttons are built. A click therefore acts on the record
      // that row showed, even if m_shown has since been reordered or shortened.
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

// The callback holds its own copy of the form pointer, so the notifier is still there when the
// user confirms.
void ConversionsScreen::deleteConversion(const QString& conversionId) {
  auto form = scope().get(conversionFormProvider, {});
  confirmAndDelete(QStringLiteral("حذف حركة التصريف والتسوية هذه؟ (سيعود الرصيد كما كان قبلها)"),
                   QStringLiteral("تم الحذف"), [form, conversionId] { return form->submitDelete(conversionId); });
}

void ConversionsScreen::exportCsv() {
  const auto& state = m_conversions->state();
  // A list that is loading is not exported even if it still holds an earlier value.
  if (state.isLoading() || state.hasError() || !state.value()) return;
  QList<QStringList> rows;
  // Goes through the whole list in the repository's order, so the search and sort on screen do not
  // affect the file.
  for (const Conversion& conv : *state.value()) rows << conversionRows::csvRow(conv);
  // Five columns: index 5 leaves every one in place.
  saveCsv(QStringLiteral("سجل_التصريف"), conversionRows::headers(), rows, 5);
}

void ConversionsScreen::exportPdf() {
  const auto& state = m_conversions->state();
  const std::optional<Project> shownProject = project();
  // The project is needed as well, since the report takes the client's and the project's name from
  // it.
  if (state.isLoading() || state.hasError() || !state.value() || !shownProject) return;
  // Every conversion of the project, whatever the search and sort.
  const QList<Conversion> all(state.value()->begin(), state.value()->end());
  exportConversionsPdf({this, scope().read(channelRegistryProvider)}, all, shownProject->clientName,
                       shownProject->name);
}

}  // namespace korvane
