#include "features/sync/presentation/sync_problems_sheet.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPainter>
#include <QProgressBar>
#include <QPushButton>
#include <QTextLayout>
#include <QVBoxLayout>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_typography.h"
#include "core/utils/uncaught_errors.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/discard_widget.h"

#include <qcoro/qcorofuture.h>

namespace korvane {

namespace {

const QString kEmpty = QStringLiteral("لا توجد عمليات بحاجة لتدخّل");
const QString kLoadFailed = QStringLiteral("تعذّر تحميل قائمة المشاكل");
const QString kRetryLabel = QStringLiteral("إعادة المحاولة");
const QString kRemoveLabel = QStringLiteral("إزالة");
const QString kRetryQuestion = QStringLiteral("هل تريد إعادة محاولة إرسال هذا التغيير؟");
const QString kRemoveQuestion = QStringLiteral("هل تريد إزالة هذه العملية من الطابور؟");
const QString kNeedsConnection = QStringLiteral("تعذّر التراجع — تحقّق من الاتصال ثم حاول مرة أخرى");
const QString kRollbackFailed = QStringLiteral("تعذّر التراجع عن هذا التغيير، حاول مجدّداً");

constexpr int kMessageLines = 3;

// Plain text over at most three lines, the last one cut with an ellipsis.
class ClampedText : public QWidget {
 public:
  ClampedText(QString text, QFont font, QColor colour, QWidget* parent)
      : QWidget(parent), m_text(std::move(text)), m_font(std::move(font)), m_colour(std::move(colour)) {
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    setAccessibleName(m_text);
  }
  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override { return static_cast<int>(lines(width).size()) * lineHeight(); }
  QSize sizeHint() const override { return {200, heightForWidth(200)}; }
  QSize minimumSizeHint() const override { return {0, lineHeight()}; }
  // The lines as drawn at the current width.
  QStringList shownLines() const { return lines(width()); }

 protected:
  void paintEvent(QPaintEvent*) override {
    QPainter p(this);
    p.setFont(m_font);
    p.setPen(m_colour);
    QTextOption option(Qt::AlignVCenter | Qt::AlignAbsolute |
                       (layoutDirection() == Qt::RightToLeft ? Qt::AlignRight : Qt::AlignLeft));
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::NoWrap);
    int y = 0;
    for (const QString& line : shownLines()) {
      p.drawText(QRectF(0, y, width(), lineHeight()), line, option);
      y += lineHeight();
    }
  }

 private:
  int lineHeight() const { return QFontMetrics(m_font).lineSpacing(); }
  QStringList lines(int width) const {
    QStringList out;
    if (width <= 0 || m_text.isEmpty()) return out;
    QTextLayout layout(m_text, m_font);
    QTextOption option;
    option.setTextDirection(layoutDirection());
    option.setWrapMode(QTextOption::WrapAtWordBoundaryOrAnywhere);
    layout.setTextOption(option);
    layout.beginLayout();
    while (true) {
      QTextLine line = layout.createLine();
      if (!line.isValid()) break;
      line.setLineWidth(width);
      if (out.size() == kMessageLines - 1) {
        // The rest goes on the last line, cut to fit.
        const QString rest = m_text.mid(line.textStart()).simplified();
        out << QFontMetrics(m_font).elidedText(rest, Qt::ElideRight, width);
        break;
      }
      out << m_text.mid(line.textStart(), line.textLength()).trimmed();
    }
    layout.endLayout();
    return out;
  }

  QString m_text;
  QFont m_font;
  QColor m_colour;
};

QLabel* plainLabel(const QString& text, const QFont& font, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setTextFormat(Qt::PlainText);
  label->setFont(font);
  QPalette palette = label->palette();
  palette.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(palette);
  return label;
}

QPushButton* cardButton(const QString& label, bool tonal, QWidget* parent) {
  auto* button = new QPushButton(label, parent);
  button->setCursor(Qt::PointingHandCursor);
  button->setFont(appFont(13.5, AppFontWeight::semibold));
  button->setAccessibleName(label);
  const QColor primary = AppColors::color(AppColors::primary);
  const QColor fill = AppColors::blend(AppColors::white, AppColors::primary, tonal ? 0.14 : 0.0);
  button->setStyleSheet(QStringLiteral("QPushButton { color: %1; background: %2; border: none; border-radius: 8px;"
                                       " padding: 6px 14px; } QPushButton:hover { background: %3; }"
                                       " QPushButton:focus { outline: none; border: 1px solid %1; }")
                            .arg(primary.name(), tonal ? fill.name() : QStringLiteral("transparent"),
                                 AppColors::blend(AppColors::white, AppColors::primary, tonal ? 0.22 : 0.08).name()));
  return button;
}

}  // namespace

QString syncProblemEntityLabel(const QString& table) {
  static const QHash<QString, QString> labels = {
      {QStringLiteral("projects"), QStringLiteral("مشروع")},
      {QStringLiteral("workshops"), QStringLiteral("ورشة")},
      {QStringLiteral("contract_items"), QStringLiteral("بند عقد")},
      {QStringLiteral("workshop_payments"), QStringLiteral("دفعة ورشة")},
      {QStringLiteral("suppliers"), QStringLiteral("مورّد")},
      {QStringLiteral("invoices"), QStringLiteral("فاتورة")},
      {QStringLiteral("invoice_items"), QStringLiteral("بند فاتورة")},
      {QStringLiteral("supplier_payments"), QStringLiteral("دفعة مورّد")},
      {QStringLiteral("funder_payments"), QStringLiteral("دفعة واردة")},
      {QStringLiteral("conversions"), QStringLiteral("تحويل")},
      {QStringLiteral("statements"), QStringLiteral("كشف")},
      {QStringLiteral("statement_items"), QStringLiteral("بند كشف")},
  };
  return labels.value(table, table);
}

QString syncProblemActionLabel(const QString& action) {
  if (action == QLatin1String("create")) return QStringLiteral("إضافة");
  if (action == QLatin1String("update")) return QStringLiteral("تعديل");
  if (action == QLatin1String("delete")) return QStringLiteral("حذف");
  return action;
}

SyncProblemCard::SyncProblemCard(const SyncProblem& problem, QWidget* parent) : QWidget(parent), m_problem(problem) {
  setObjectName(QStringLiteral("SyncProblemCard"));
  setAttribute(Qt::WA_StyledBackground);
  setStyleSheet(QStringLiteral("#SyncProblemCard { background: #FFFFFF; border: 1px solid %1; border-radius: 10px; }")
                    .arg(AppColors::color(AppColors::line).name()));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(14, 12, 14, 12);
  column->setSpacing(8);

  auto* top = new QHBoxLayout();
  top->setSpacing(8);
  auto* title = plainLabel(titleText(), appFont(14, AppFontWeight::bold), AppColors::ink, this);
  title->setObjectName(QStringLiteral("problemTitle"));
  top->addWidget(title, 1);
  auto* attempts = plainLabel(attemptsText(), appFont(12), AppColors::muted, this);
  attempts->setObjectName(QStringLiteral("problemAttempts"));
  top->addWidget(attempts);
  column->addLayout(top);

  auto* message = new ClampedText(problem.message, appFont(13.5), AppColors::color(AppColors::ink), this);
  message->setObjectName(QStringLiteral("problemMessage"));
  column->addWidget(message);

  auto* actions = new QHBoxLayout();
  actions->setSpacing(8);
  auto* retry = cardButton(QStringLiteral("إعادة المحاولة"), true, this);
  retry->setObjectName(QStringLiteral("retryButton"));
  auto* remove = cardButton(QStringLiteral("إزالة"), false, this);
  remove->setObjectName(QStringLiteral("removeButton"));
  actions->addWidget(retry);
  actions->addWidget(remove);
  actions->addStretch(1);
  column->addLayout(actions);
  m_retry = retry;
  m_remove = remove;
  connect(retry, &QPushButton::clicked, this, &SyncProblemCard::retryRequested);
  connect(remove, &QPushButton::clicked, this, &SyncProblemCard::removeRequested);
}

QString SyncProblemCard::titleText() const {
  return syncProblemEntityLabel(m_problem.table) + QStringLiteral(" • ") + syncProblemActionLabel(m_problem.action);
}

QString SyncProblemCard::attemptsText() const {
  return QStringLiteral("محاولات: ") + QString::number(m_problem.attempts);
}

SyncProblemsSheet::SyncProblemsSheet(Services services, QWidget* parent) : QWidget(parent), m_services(services) {
  setObjectName(QStringLiteral("SyncProblemsSheet"));
  m_column = new QVBoxLayout(this);
  m_column->setContentsMargins(0, 0, 0, 0);
  m_column->setSpacing(kCardGap);
  connect(&m_services.problems, &NotifierBase::changed, this, &SyncProblemsSheet::rebuild);
  rebuild();
}

QFuture<std::optional<bool>> SyncProblemsSheet::show(QWidget* context, Services services) {
  return AppModal::show<bool>(context, title(),
                              [services](QWidget* parent) { return new SyncProblemsSheet(services, parent); });
}

QList<SyncProblemCard*> SyncProblemsSheet::cards() const {
  QList<SyncProblemCard*> out;
  for (const auto& widget : m_shown) {
    if (auto* card = qobject_cast<SyncProblemCard*>(widget.data())) out << card;
  }
  return out;
}

QString SyncProblemsSheet::statusText() const { return m_statusText; }

bool SyncProblemsSheet::isLoading() const { return m_loading; }

void SyncProblemsSheet::rebuild() {
  for (const auto& widget : m_shown) {
    if (widget) discardWidget(widget);
  }
  m_shown.clear();
  m_statusText.clear();
  const auto& state = m_services.problems.state();
  m_loading = state.isLoading() && !state.hasValue();
  if (m_loading) {
    auto* busy = new QProgressBar(this);
    busy->setObjectName(QStringLiteral("problemsLoading"));
    busy->setRange(0, 0);
    busy->setTextVisible(false);
    busy->setFixedSize(48, 6);
    m_column->addWidget(busy, 0, Qt::AlignCenter);
    m_shown << busy;
    return;
  }
  if (state.hasError() || !state.hasValue() || state.value()->empty()) {
    m_statusText = state.hasError() ? kLoadFailed : kEmpty;
    auto* label = plainLabel(m_statusText, appFont(14), state.hasError() ? AppColors::error : AppColors::muted, this);
    label->setObjectName(QStringLiteral("problemsStatus"));
    label->setAlignment(Qt::AlignCenter);
    label->setWordWrap(true);
    label->setMinimumHeight(80);
    m_column->addWidget(label);
    m_shown << label;
    return;
  }
  const auto& problems = *state.value();
  const int listSize = static_cast<int>(problems.size());
  for (const auto& problem : problems) {
    auto* card = new SyncProblemCard(problem, this);
    connect(card, &SyncProblemCard::retryRequested, this, [this, problem, listSize] { retry(problem, listSize); });
    connect(card, &SyncProblemCard::removeRequested, this, [this, problem, listSize] { remove(problem, listSize); });
    m_column->addWidget(card);
    m_shown << card;
  }
}

namespace {

// The sheet may close while a flow waits (the user, or the list running
// empty); after each wait the flow looks again before touching it.
QCoro::Task<> retryFlow(QPointer<SyncProblemsSheet> sheet, SyncCycleRunner* runner, SyncScheduler* scheduler,
                        SyncProblem problem, int listSize) {
  auto asked = ConfirmDialogService::confirm(sheet, kRetryQuestion, kRetryLabel);
  const bool confirmed = co_await asked;
  if (!confirmed || !sheet) co_return;
  auto retried = runner->retryFailedOperation(problem.outboxId);
  co_await retried;
  runDetached(scheduler->syncNow(), "SyncProblemsSheet retry");
  if (sheet && listSize == 1) AppModal::close(sheet, true);
}

QCoro::Task<> removeFlow(QPointer<SyncProblemsSheet> sheet, SyncCycleRunner* runner, SyncProblem problem,
                         int listSize) {
  auto asked = ConfirmDialogService::confirm(sheet, kRemoveQuestion, kRemoveLabel);
  const bool confirmed = co_await asked;
  if (!confirmed || !sheet) co_return;
  auto rollback = runner->rollbackFailedOperation(problem.rowId, problem.table, problem.outboxId, problem.action);
  const SyncRollbackOutcome outcome = co_await rollback;
  if (!sheet) co_return;
  switch (outcome) {
    case SyncRollbackOutcome::done:
      if (listSize == 1) AppModal::close(sheet, true);
      break;
    case SyncRollbackOutcome::needsConnection:
      ToastService::error(sheet, kNeedsConnection);
      break;
    case SyncRollbackOutcome::failed:
    case SyncRollbackOutcome::unsupported:
      ToastService::error(sheet, kRollbackFailed);
      break;
  }
}

}  // namespace

void SyncProblemsSheet::retry(const SyncProblem& problem, int listSize) {
  runDetached(
      retryFlow(QPointer<SyncProblemsSheet>(this), &m_services.runner, &m_services.scheduler, problem, listSize),
      "SyncProblemsSheet retry");
}

void SyncProblemsSheet::remove(const SyncProblem& problem, int listSize) {
  runDetached(removeFlow(QPointer<SyncProblemsSheet>(this), &m_services.runner, problem, listSize),
              "SyncProblemsSheet remove");
}

}  // namespace korvane
