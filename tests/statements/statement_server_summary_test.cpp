// The server's summary of a statement over the real sync engine, API client
// and database, against the server stand-in on a free port: nothing is asked
// for before the statement is pushed, the first sync cycle that pushes it
// brings the server's figures onto the statement page, every later cycle that
// changed something fetches them again, and a failed fetch keeps the last
// answer.

#include <gtest/gtest.h>

#include <QJsonArray>
#include <QJsonObject>
#include <QTemporaryDir>
#include <QTest>
#include <QVBoxLayout>

#include "core/navigation/app_navigator.h"
#include "core/network/network_providers.h"
#include "core/theme/app_theme.h"
#include "core/utils/exception_text.h"
#include "core/widgets/money_displays.h"
#include "features/auth/data/auth_providers.h"
#include "features/payments/presentation/funder_payment_providers.h"
#include "features/statements/presentation/statement_detail_screen.h"
#include "features/statements/presentation/statement_providers.h"
#include "features/sync/data/sync_providers.h"
#include "network/network_test_support.h"
#include "server_standin/sync_records.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "support/event_loop.h"
#include "support/in_memory_auth.h"
#include "support/ui/test_images.h"

namespace korvane::test {
namespace {

using standin::ScriptedAnswer;
using standin::StandinResponse;

struct NoNavigation : AppNavigator {
  void go(const QString&) override {}
};

// Delivers events until `ready` holds (answers come from the server and the
// database worker).
template <typename F>
bool waitUntil(F ready) {
  const bool ok = QTest::qWaitFor(ready, 10000);
  settle();
  return ok;
}

class StatementServerSummaryTest : public StandinTest {
 protected:
  StatementServerSummaryTest() {
    scope->overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.sqlite")));
    scope->overrideWithValue(channelRegistryProvider, &channels);
    scope->overrideWithValue(appSupportFolderProvider, folder.path());
    scope->overrideWithValue(apiConfigProvider, config());
    scope->overrideWithInstance(appNavigatorProvider, navigator);
    scope->overrideProvider(authProvider, [](ProviderRef&) -> std::unique_ptr<AuthNotifier> {
      return std::make_unique<InMemoryAuthNotifier>();
    });
    storeSession(scope->read(sessionStorageProvider), QString::fromStdString(server.issueToken("u-7")));
    seedServer();
    sync();  // the project and its movements come down
  }
  ~StatementServerSummaryTest() override {
    window.reset();
    settle();
    scope.reset();
    server.stop();
  }

  // What another device pushed before: a project, a paid workshop and the
  // funder's payment.
  void seedServer() {
    auto& records = server.syncRecords();
    records.put("projects", "p1",
                QJsonObject{{"name", "برج"},
                            {"client_name", QJsonValue::Null},
                            {"location", QJsonValue::Null},
                            {"type", "هيكل"},
                            {"status", "نشط"},
                            {"start_date", QJsonValue::Null},
                            {"budget_usd", 0},
                            {"budget_syp", 0},
                            {"notes", QJsonValue::Null}});
    records.put("workshops", "w1", QJsonObject{{"project_id", "p1"}, {"name", "نجار"}, {"category", "نجارة"}});
    records.put("workshop_payments", "wp1",
                QJsonObject{{"workshop_id", "w1"},
                            {"project_id", "p1"},
                            {"amount", 1000},
                            {"currency", "USD"},
                            {"date", "2024-05-01"},
                            {"note", QJsonValue::Null}});
    records.put("funder_payments", "f1",
                QJsonObject{{"project_id", "p1"},
                            {"amount", 5000},
                            {"currency", "USD"},
                            {"date", "2024-04-01"},
                            {"note", QJsonValue::Null}});
    records.put("conversions", "c1",
                QJsonObject{{"project_id", "p1"},
                            {"type", "buy_usd"},
                            {"amount_usd", 200},
                            {"amount_syp", 2400000},
                            {"rate", 12000},
                            {"date", "2024-05-03"},
                            {"note", QJsonValue::Null}});
  }

  void sync() {
    run(scope->read(syncCycleRunnerProvider).runCycle());
    settle();
  }
  void addFunderPayment(double amount) {
    await(scope->read(addFunderPaymentUsecaseProvider)
              .call({.amount = amount,
                     .currency = AppCurrency::usd,
                     .date = QDateTime(QDate(2024, 6, 1), QTime(0, 0)),
                     .projectId = QStringLiteral("p1")}));
  }
  std::size_t summaryRequests() const { return server.requestsTo("GET", "/statements/" + m_id + "/summary").size(); }
  QString cashFlow(const char* key) const {
    auto* line = window->findChild<FitLine*>(QStringLiteral("cashFlow:%1:usd").arg(QLatin1String(key)));
    return line ? line->text() : QString();
  }

  QTemporaryDir folder;
  NoNavigation navigator;
  std::unique_ptr<ProviderScope> scope = std::make_unique<ProviderScope>();
  std::unique_ptr<QWidget> window;
  std::string m_id;
};

TEST_F(StatementServerSummaryTest, FetchedOncePushedAgainAfterEachChangingCycleAndKeptThroughAFailure) {
  const Statement statement = await(scope->read(addStatementUsecaseProvider).call(QStringLiteral("p1"), 10));
  m_id = statement.id.toStdString();
  await(scope->read(addStatementItemUsecaseProvider)
            .call({.statementId = statement.id,
                   .description = QStringLiteral("نقل"),
                   .entryType = StatementEntryType::expense,
                   .amountUsd = 50}));

  const StatementKey key{QStringLiteral("p1"), statement.id};
  auto summary = scope->get(serverStatementSummaryProvider, statement.id);
  auto local = scope->get(statementComputationProvider, key);
  window = std::make_unique<QWidget>();
  window->setLayoutDirection(Qt::RightToLeft);
  AppTheme::apply(window.get());
  window->setAutoFillBackground(true);
  window->setAttribute(Qt::WA_DontShowOnScreen);
  (new QVBoxLayout(window.get()))->addWidget(new StatementDetailScreen(*scope, QStringLiteral("p1"), statement.id));
  window->resize(1280, 900);
  window->show();

  // Not pushed: no request; the page shows the local figures.
  ASSERT_TRUE(waitUntil([&] { return summary->state().hasError() && local->state().hasValue(); }));
  EXPECT_EQ(exceptionText(summary->state().error(), {}), QStringLiteral("الكشف لم يُرفع بعد"));
  EXPECT_EQ(summaryRequests(), 0u);
  ASSERT_TRUE(waitUntil([&] { return !cashFlow("balance").isEmpty(); }));
  // 5000 − (1050 + 105) + 200
  EXPECT_EQ(cashFlow("balance"), QStringLiteral("4,045 $"));

  // The cycle that pushes the statement fetches its summary, which the
  // stand-in computes from the same records: it agrees with the local one.
  sync();
  ASSERT_TRUE(waitUntil([&] { return summary->state().hasValue() && !summary->state().isLoading(); }));
  EXPECT_EQ(summaryRequests(), 1u);
  const ServerStatementSummary& answered = *summary->state().value();
  const StatementComputation& computed = *local->state().value();
  EXPECT_EQ(answered.received, computed.received);
  EXPECT_EQ(answered.expenses, computed.expenses);
  EXPECT_EQ(answered.executionFee, computed.fee);
  EXPECT_EQ(answered.conversionImpact, computed.conversionsNet);
  EXPECT_EQ(answered.remaining, computed.balance);
  EXPECT_EQ(answered.executionFeePercent, 10.0);
  EXPECT_EQ(answered.expenseRows, std::optional(computed.expenseRows));
  EXPECT_EQ(answered.conversionRows, std::optional(computed.conversionRows));

  // A later cycle that pushes a change fetches again: the server's figures
  // replace the local ones on the page.
  server.script("GET", "/statements/" + m_id + "/summary",
                ScriptedAnswer{StandinResponse::json(
                    200, QJsonObject{{"received", 777}, {"remaining", QJsonObject{{"usd", 12}, {"syp", 34}}}})});
  addFunderPayment(100);
  sync();
  ASSERT_TRUE(waitUntil([&] { return summaryRequests() == 2u && !summary->state().isLoading(); }));
  ASSERT_TRUE(waitUntil([&] { return cashFlow("received") == QStringLiteral("+ 777 $"); }))
      << cashFlow("received").toStdString();
  EXPECT_EQ(cashFlow("balance"), QStringLiteral("12 $"));
  EXPECT_EQ(local->state().value()->received, (DualAmount{5100, 0}));
  shot(window.get(), QStringLiteral("statement_detail_server_figures"));

  // The next fetch fails: the page keeps the last server answer.
  server.script("GET", "/statements/" + m_id + "/summary",
                ScriptedAnswer{StandinResponse::error(503, "SERVER_ERROR", "down")});
  addFunderPayment(100);
  sync();
  ASSERT_TRUE(waitUntil([&] { return summaryRequests() == 3u && summary->state().hasError(); }));
  ASSERT_TRUE(waitUntil([&] { return local->state().value()->received == DualAmount{5200, 0}; }));
  EXPECT_EQ(cashFlow("received"), QStringLiteral("+ 777 $"));
  EXPECT_EQ(cashFlow("balance"), QStringLiteral("12 $"));

  // A cycle that changes nothing asks for nothing.
  sync();
  QTest::qWait(200);
  EXPECT_EQ(summaryRequests(), 3u);
}

}  // namespace
}  // namespace korvane::test
