// What a person sees of the sync: the banner's four states in priority
// order, the pending badges, and the problems sheet with retry and remove.

#include <gtest/gtest.h>

#include <QLabel>
#include <QPushButton>
#include <QTest>
#include <QVBoxLayout>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_modal.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "features/sync/presentation/sync_problems_sheet.h"
#include "features/sync/presentation/sync_status_banner.h"
#include "support/ui/test_images.h"
#include "sync_ui_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

using Kind = SyncStatusBanner::Kind;

// Builds a parentless widget for a test to fill and then show. WA_DontShowOnScreen lets show() lay
// out and paint without a window appearing on the desktop, and the right-to-left direction puts
// the start edge on the right, which the pixel checks count on. The caller owns the result;
// banners and badges parented to it go with it.
std::unique_ptr<QWidget> window(QSize size) {
  auto w = std::make_unique<QWidget>();
  w->setLayoutDirection(Qt::RightToLeft);
  AppTheme::apply(w.get());
  w->setAttribute(Qt::WA_DontShowOnScreen);
  w->resize(size);
  return w;
}

// Keeps the order in which ToastService hands out its bubbles, so the last entry can be compared
// with the message a step should have raised. Bubbles of other types are skipped.
QStringList errorToasts() {
  QStringList texts;
  for (ToastBubble* b : ToastService::bubbles()) {
    if (b->type() == ToastType::error) texts << b->message();
  }
  return texts;
}

// The cast gives null when the top modal is not a ConfirmDialog, so callers must check the result
// before they reach for its buttons.
ConfirmDialog* openDialog(QWidget* w) { return qobject_cast<ConfirmDialog*>(ModalLayer::topOf(w)); }

// Feeds setState() directly, without outbox or providers, to pin which state wins when several
// hold at once. Problems beat offline (4 pending, 2 problems and no connection show the problems
// text with 2), and offline beats pending (5 pending and no connection show the offline text with
// 5).
TEST(SyncStatusBannerTest, FourStatesInPriorityOrder) {
  struct Case {
    const char* name;
    int pending;
    int problems;
    ConnectionStatus connection;
    Kind kind;
    QString text;
    QRgb background;
  };
  // Starts with a space because the count is put straight before it: "3" + waiting is the whole
  // text of the pending case.
  const QString waiting = QStringLiteral(" عمليات بانتظار المزامنة");
  const std::vector<Case> cases = {
      {"hidden", 0, 0, ConnectionStatus::online, Kind::hidden, {}, 0},
      {"problems_offline", 4, 2, ConnectionStatus::offline, Kind::problems, QStringLiteral("عرض المشاكل (2)"),
       SyncStatusBanner::kProblemsBackground},
      {"problems_only_failed_rows", 1, 1, ConnectionStatus::online, Kind::problems, QStringLiteral("عرض المشاكل (1)"),
       SyncStatusBanner::kProblemsBackground},
      {"pending", 3, 0, ConnectionStatus::online, Kind::pending, QStringLiteral("3") + waiting,
       SyncStatusBanner::kPendingBackground},
      {"offline_pending", 5, 0, ConnectionStatus::offline, Kind::offline,
       QStringLiteral("غير متصل بالإنترنت — 5") + waiting, SyncStatusBanner::kOfflineBackground},
      {"offline", 0, 0, ConnectionStatus::offline, Kind::offline, QStringLiteral("غير متصل بالإنترنت"),
       SyncStatusBanner::kOfflineBackground},
  };
  // A new window for each case keeps one state's text, height or colours from leaking into the
  // next.
  for (const auto& c : cases) {
    auto w = window({600, 80});
    auto* column = new QVBoxLayout(w.get());
    column->setContentsMargins(0, 0, 0, 0);
    auto* banner = new SyncStatusBanner(w.get());
    column->addWidget(banner);
    // The stretch takes up the rest of the 80 px, so the banner gets only the height it asks for
    // and a hidden one can come out at 0.
    column->addStretch(1);
    banner->setState(c.pending, c.problems, c.connection);
    w->show();
    settle();
    EXPECT_EQ(banner->kind(), c.kind) << c.name;
    EXPECT_EQ(banner->text(), c.text) << c.name;
    // Only the pending state carries the sync link; in the other states the link text must be
    // empty.
    EXPECT_EQ(banner->linkText(), c.kind == Kind::pending ? QStringLiteral("مزامنة الآن") : QString()) << c.name;
    if (c.kind == Kind::hidden) {
      EXPECT_EQ(banner->height(), 0) << "takes no room";
      // A banner of height 0 has no pixels to sample, so the geometry and colour checks below are
      // skipped.
      continue;
    }
    EXPECT_EQ(banner->geometry(), QRect(0, 0, 600, SyncStatusBanner::kHeight)) << c.name;
    const QImage image = shot(w.get(), QStringLiteral("sync_banner_") + QLatin1String(c.name));
    // Sampled 2 px below the top edge, where the fill should show clear of the text.
    EXPECT_EQ(image.pixelColor(300, 2), AppColors::color(c.background)) << c.name;
    // The icon sits at the start (right) edge, inside the 16 px padding.
    bool inkNearStart = false;
    // Scans x from 566 to 583 at y = 18, the 18 columns just inside the padding. One pixel that
    // differs from the fill is enough, so the icon's exact shape and colour stay free to change.
    for (int x = 600 - 16 - 18; x < 600 - 16; ++x) {
      inkNearStart = inkNearStart || image.pixelColor(x, 18) != AppColors::color(c.background);
    }
    EXPECT_TRUE(inkNearStart) << c.name;
  }
}

// The whole banner is the target, not just the link: one click lands near the left end, the others
// in the middle. Pending work asks for a sync both online and offline, which makes two, and a
// single problem turns the same click into a request for the sheet.
TEST(SyncStatusBannerTest, ATapSyncsOrOpensTheProblems) {
  auto w = window({600, 80});
  auto* banner = new SyncStatusBanner(w.get());
  banner->setGeometry(0, 0, 600, 36);
  w->show();
  int syncs = 0;
  int sheets = 0;
  QObject::connect(banner, &SyncStatusBanner::syncNowRequested, [&] { ++syncs; });
  QObject::connect(banner, &SyncStatusBanner::problemsRequested, [&] { ++sheets; });
  banner->setState(2, 0, ConnectionStatus::online);
  QTest::mouseClick(banner, Qt::LeftButton, {}, {20, 18});
  banner->setState(2, 0, ConnectionStatus::offline);
  QTest::mouseClick(banner, Qt::LeftButton, {}, {300, 18});
  banner->setState(2, 1, ConnectionStatus::offline);
  QTest::mouseClick(banner, Qt::LeftButton, {}, {300, 18});
  EXPECT_EQ(syncs, 2);
  EXPECT_EQ(sheets, 1);
}

// Drives the banner through the real providers instead of setState(). The scope is declared before
// the window so that it is destroyed after it, and the banner never outlives the providers it
// watches.
TEST(SyncStatusBannerTest, FollowsTheOutboxAndTheConnection) {
  SyncScope s;
  auto w = window({800, 80});
  auto* banner = new SyncStatusBanner(w.get());
  banner->watch(s.scope->read(pendingSyncCountProvider), s.scope->read(syncProblemsCountProvider),
                s.scope->read(connectionMonitorProvider));
  ASSERT_TRUE(s.waitForOutbox(0));
  EXPECT_EQ(banner->kind(), Kind::hidden);
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  // An enqueued row reaches the banner only after the event loop has run, hence the wait.
  ASSERT_TRUE(waitUntil([&] { return banner->kind() == Kind::pending; }));
  EXPECT_EQ(banner->text(), QStringLiteral("1 عمليات بانتظار المزامنة"));
  s.runner->report(reportOf(0, 0, 0, 0, 0, QStringLiteral("TIMEOUT")));
  // Checked without a wait: the runner's report must reach the banner within the call itself. One
  // row is still pending here, so this also shows offline beating pending with live data.
  EXPECT_EQ(banner->kind(), Kind::offline);
  s.enqueue(EntityTable::projects, QStringLiteral("p2"), OperationType::update, OutboxStatus::failed);
  ASSERT_TRUE(waitUntil([&] { return banner->kind() == Kind::problems; }));
  // Counts only the failed row p2; the pending p1 is still in the outbox but is no problem.
  EXPECT_EQ(banner->text(), QStringLiteral("عرض المشاكل (1)"));
}

// A badge is bound to a table name and a row id, while rows are enqueued by EntityTable, so the
// test also ties the enum values to the names used in the index. When a row has several
// operations, the badge shows the most serious one.
TEST(SyncPendingBadgeTest, ShowsTheStrongestStateOfItsRow) {
  SyncScope s;
  auto& index = s.scope->read(pendingSyncIndexProvider);
  auto w = window({120, 40});
  auto* row = new QHBoxLayout(w.get());
  auto* payment = new SyncPendingBadge(index, QStringLiteral("workshop_payments"), QStringLiteral("w1"), w.get());
  auto* supplier = new SyncPendingBadge(index, QStringLiteral("suppliers"), QStringLiteral("s1"), w.get());
  auto* clean = new SyncPendingBadge(index, QStringLiteral("projects"), QStringLiteral("p9"), w.get());
  row->addWidget(payment);
  row->addWidget(supplier);
  row->addWidget(clean);
  w->show();
  s.enqueue(EntityTable::workshopPayments, QStringLiteral("w1"), OperationType::create);
  s.enqueue(EntityTable::suppliers, QStringLiteral("s1"), OperationType::create, OutboxStatus::syncing);
  // The badges follow the index, so their state may be read only once both rows have arrived.
  ASSERT_TRUE(s.waitForOutbox(2));
  EXPECT_EQ(payment->state(), SyncPendingState::pending);
  EXPECT_EQ(payment->toolTip(), QStringLiteral("بانتظار الإرسال"));
  EXPECT_EQ(supplier->toolTip(), QStringLiteral("قيد الإرسال..."));
  EXPECT_EQ(supplier->colour(), AppColors::color(0xFFBCA371));
  // Nothing is queued for p9, so its badge hides itself although the window is shown.
  EXPECT_FALSE(clean->isVisible());
  s.enqueue(EntityTable::workshopPayments, QStringLiteral("w1"), OperationType::update, OutboxStatus::failed);
  // Three rows: the failed update of w1 stands beside its pending create instead of replacing it,
  // and the badge has to choose failed over pending.
  ASSERT_TRUE(s.waitForOutbox(3));
  EXPECT_EQ(payment->state(), SyncPendingState::failed);
  EXPECT_EQ(payment->toolTip(), QStringLiteral("تعذّر إرسال هذا التغيير"));
  // The state must reach a screen reader in the same words as the tooltip, not by colour alone.
  EXPECT_EQ(payment->accessibleName(), payment->toolTip());
  EXPECT_EQ(payment->colour(), AppColors::color(0xFFA6432F));
  EXPECT_EQ(payment->size(), QSize(15, 15));
  shot(w.get(), QStringLiteral("sync_badges"));
}

// Members are destroyed in reverse order, so the window and the sheet in it go before the scope
// whose providers the sheet was given. Keep s above w.
struct SheetTest : ::testing::Test {
  SyncScope s;
  std::unique_ptr<QWidget> w = window({900, 700});

  void SetUp() override { w->show(); }
  // Shows the sheet over the window and looks it up among the window's children, as the test needs
  // the object itself. The result is null if no sheet was put there.
  SyncProblemsSheet* open() {
    SyncProblemsSheet::show(w.get(), {s.scope->read(syncProblemsProvider), s.scope->read(syncCycleRunnerProvider),
                                      s.scope->read(syncSchedulerProvider)});
    settle();
    return w->findChild<SyncProblemsSheet*>();
  }
  // Looks the sheet up anew at each call, so null means that it has closed. Tests with a local
  // variable named sheet must write this->sheet() to reach it.
  SyncProblemsSheet* sheet() { return w->findChild<SyncProblemsSheet*>(); }
  bool waitForCards(SyncProblemsSheet* sheet, int n) {
    return waitUntil([&] { return sheet->cards().size() == n; });
  }
  // Checks the question before pressing a button, so an answer can't go to the wrong dialog
  // unnoticed. A failed ASSERT leaves only this function; the calling test carries on.
  void answer(bool yes, const QString& question) {
    ConfirmDialog* dialog = openDialog(w.get());
    ASSERT_NE(dialog, nullptr);
    EXPECT_EQ(dialog->messageLabel()->text(), question);
    QTest::mouseClick(yes ? dialog->confirmButton() : dialog->cancelButton(), Qt::LeftButton);
    settle();
  }
};

// Three rows go in but only the two failed ones get a card; the pending p1 must stay out. The
// invoice was enqueued last and so comes first. The long reason makes one card tall, and the other
// reason holds markup characters for the picture.
TEST_F(SheetTest, ListsTheRefusedChangesNewestFirst) {
  s.enqueue(EntityTable::workshopPayments, QStringLiteral("w1"), OperationType::update, OutboxStatus::failed,
            QStringLiteral("المبلغ أكبر من المتبقي من العقد بكثير، راجع بنود العقد والكميات المسوّاة قبل إعادة "
                           "الإرسال مرة أخرى، ثم تأكد من العملة ومن تاريخ الدفعة ومن أن الورشة ما زالت قائمة في "
                           "المشروع وأن المشروع نشط وغير مقفل من قبل الإدارة"),
            3);
  s.enqueue(EntityTable::projects, QStringLiteral("p1"), OperationType::create);
  // No attempt count is passed here, and the card then reads 1; the first row passes 3.
  s.enqueue(EntityTable::invoices, QStringLiteral("i1"), OperationType::remove, OutboxStatus::failed,
            QStringLiteral("<b>مقفل</b>"));
  SyncProblemsSheet* sheet = open();
  ASSERT_NE(sheet, nullptr);
  ASSERT_TRUE(waitForCards(sheet, 2));
  const auto cards = sheet->cards();
  EXPECT_EQ(cards[0]->titleText(), QStringLiteral("فاتورة • حذف"));
  EXPECT_EQ(cards[0]->attemptsText(), QStringLiteral("محاولات: 1"));
  EXPECT_EQ(cards[1]->titleText(), QStringLiteral("دفعة ورشة • تعديل"));
  EXPECT_EQ(cards[1]->attemptsText(), QStringLiteral("محاولات: 3"));
  // QRect::bottom() is the last row inside the rectangle, hence the extra 1: a card at y 0 with
  // height 100 has bottom 99, and a next card at y 112 leaves a gap of 12.
  EXPECT_EQ(cards[1]->y() - cards[0]->geometry().bottom() - 1, SyncProblemsSheet::kCardGap);
  const QImage image = shot(w.get(), QStringLiteral("sync_problems_sheet"));
  EXPECT_FALSE(image.isNull());
}

TEST_F(SheetTest, EmptyListAndLabels) {
  SyncProblemsSheet* sheet = open();
  // The list is read asynchronously, so the empty message is checked only after loading has ended.
  ASSERT_TRUE(waitUntil([&] { return !sheet->isLoading(); }));
  EXPECT_EQ(sheet->statusText(), QStringLiteral("لا توجد عمليات بحاجة لتدخّل"));
  // A table or action without a label of its own falls back to its raw name, so an unknown value
  // is still shown.
  EXPECT_EQ(syncProblemEntityLabel(QStringLiteral("gadgets")), QStringLiteral("gadgets"));
  EXPECT_EQ(syncProblemEntityLabel(QStringLiteral("funder_payments")), QStringLiteral("دفعة واردة"));
  EXPECT_EQ(syncProblemActionLabel(QStringLiteral("create")), QStringLiteral("إضافة"));
  EXPECT_EQ(syncProblemActionLabel(QStringLiteral("merge")), QStringLiteral("merge"));
}

TEST_F(SheetTest, RetryAsksThenSendsAgainAndClosesWithTheLastProblem) {
  const qint64 id = s.enqueue(EntityTable::suppliers, QStringLiteral("s1"), OperationType::create, OutboxStatus::failed,
                              QStringLiteral("الاسم مكرر"));
  SyncProblemsSheet* sheet = open();
  ASSERT_TRUE(waitForCards(sheet, 1));
  QTest::mouseClick(sheet->cards()[0]->retryButton(), Qt::LeftButton);
  settle();
  answer(false, QStringLiteral("هل تريد إعادة محاولة إرسال هذا التغيير؟"));
  EXPECT_TRUE(s.runner->retried.isEmpty()) << "cancelled";
  // Taken after the cancelled round, so that the confirmed one must add exactly one cycle.
  const int cycles = s.runner->cycles;
  QTest::mouseClick(sheet->cards()[0]->retryButton(), Qt::LeftButton);
  settle();
  answer(true, QStringLiteral("هل تريد إعادة محاولة إرسال هذا التغيير؟"));
  // The local pointer must not be used from here on, because the sheet it points to is gone.
  ASSERT_TRUE(waitUntil([&] { return this->sheet() == nullptr; })) << "closed";
  EXPECT_EQ(s.runner->retried, QList<qint64>{id});
  EXPECT_EQ(s.runner->cycles, cycles + 1);
  ASSERT_TRUE(waitUntil([&] { return s.scope->read(syncProblemsCountProvider).state() == 0; }));
  // The outbox still holds one row while the problem count is 0: a retry turns the failed row back
  // to pending and doesn't delete it.
  ASSERT_TRUE(s.waitForOutbox(1));
  EXPECT_EQ(s.scope->read(pendingSyncIndexProvider).stateOf(QStringLiteral("suppliers"), QStringLiteral("s1")),
            SyncPendingState::pending)
      << "pending again";
}

// The runner's rollbackOutcome decides how each removal ends. The three outcomes that don't undo
// the change leave both cards in place and raise an error toast; only done takes the card away.
TEST_F(SheetTest, RemoveByOutcome) {
  struct Case {
    SyncRollbackOutcome outcome;
    QString toast;
  };
  // Only needsConnection tells the person to check the connection; failed and unsupported share
  // one message.
  const std::vector<Case> cases = {
      {SyncRollbackOutcome::needsConnection, QStringLiteral("تعذّر التراجع — تحقّق من الاتصال ثم حاول مرة أخرى")},
      {SyncRollbackOutcome::failed, QStringLiteral("تعذّر التراجع عن هذا التغيير، حاول مجدّداً")},
      {SyncRollbackOutcome::unsupported, QStringLiteral("تعذّر التراجع عن هذا التغيير، حاول مجدّداً")},
  };
  s.enqueue(EntityTable::conversions, QStringLiteral("c1"), OperationType::update, OutboxStatus::failed);
  s.enqueue(EntityTable::statements, QStringLiteral("t1"), OperationType::create, OutboxStatus::failed);
  SyncProblemsSheet* sheet = open();
  ASSERT_TRUE(waitForCards(sheet, 2));
  for (const auto& c : cases) {
    s.runner->rollbackOutcome = c.outcome;
    // Newest first puts the conversion, enqueued first, at index 1. It stays there through all the
    // rounds because no card is removed.
    QTest::mouseClick(sheet->cards()[1]->removeButton(), Qt::LeftButton);
    settle();
    answer(true, QStringLiteral("هل تريد إزالة هذه العملية من الطابور؟"));
    ASSERT_TRUE(waitUntil([&] { return !errorToasts().isEmpty() && errorToasts().last() == c.toast; }));
    EXPECT_EQ(sheet->cards().size(), 2) << "kept in the list";
  }
  s.runner->rollbackOutcome = SyncRollbackOutcome::done;
  QTest::mouseClick(sheet->cards()[1]->removeButton(), Qt::LeftButton);
  settle();
  answer(true, QStringLiteral("هل تريد إزالة هذه العملية من الطابور؟"));
  ASSERT_TRUE(waitForCards(sheet, 1)) << "one of two: the sheet stays with the rest";
  EXPECT_EQ(this->sheet(), sheet);
  // The runner notes each rollback as table:row:operation, which proves that the second card's own
  // row was sent.
  EXPECT_EQ(s.runner->rolledBack.last(), QStringLiteral("conversions:c1:update"));
  // The statement's card was at index 0 all along and is now the only one left, so removing it
  // must close the sheet.
  QTest::mouseClick(sheet->cards()[0]->removeButton(), Qt::LeftButton);
  settle();
  answer(true, QStringLiteral("هل تريد إزالة هذه العملية من الطابور؟"));
  ASSERT_TRUE(waitUntil([&] { return this->sheet() == nullptr; })) << "the last one closes it";
  EXPECT_EQ(s.runner->rolledBack.last(), QStringLiteral("statements:t1:create"));
}

}  // namespace
