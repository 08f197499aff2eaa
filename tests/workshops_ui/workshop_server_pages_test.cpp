// The workshop pages with the server's figures: a workshop the server lists
// shows the server's count and paid amounts on its card, the others their
// local figures; the settlement tab shows the server's settlement once it has
// one, the local settlement otherwise.

#include <QJsonArray>
#include <QJsonObject>

#include "core/widgets/app_skeleton.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/stamp_row.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "support/standin_session.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

class WorkshopServerPagesTest : public WorkshopUiTest {
 protected:
  // The shell with its API client on the stand-in, signed in.
  void startOnServer() {
    start({1280, 720}, [this](ProviderScope& scope) { signInToStandin(scope, server, h->folder.path()); });
  }
  ProjItemCard* card(const QString& id) { return h->window->findChild<ProjItemCard*>("workshopCard:" + id); }
  bool cardSays(const QString& id, const QString& text) {
    ProjItemCard* c = card(id);
    if (!c) return false;
    for (auto* label : c->findChildren<QLabel*>()) {
      if (label->text() == text) return true;
    }
    return false;
  }
  std::pair<double, double> paidOn(const QString& id) {
    auto* paid = card(id)->findChild<CurrencyDual*>();
    return paid ? std::pair{paid->usdLine()->value(), paid->sypLine()->value()} : std::pair{-1.0, -1.0};
  }

  // The USD and SYP figures of the settlement stamp at `index`.
  static std::pair<double, double> stamp(WorkshopSettlementScreen* screen, int index) {
    if (!screen->stamps()) return {-1, -1};
    auto* dual = screen->stamps()->findChildren<CurrencyDual*>().value(index);
    return dual ? std::pair{dual->usdLine()->value(), dual->sypLine()->value()} : std::pair{-1.0, -1.0};
  }
  // w1 of p1, pushed from here, with one local item of 10 $ at 2 units (20 $ due).
  ContractItem seedPushedWorkshop() {
    seedBase();
    await(db().transaction([](Tx& tx) {
      tx.execute("UPDATE workshops SET server_id = ? WHERE id = ?", QStringLiteral("srv-w1"), QStringLiteral("w1"));
    }));
    return seedItem("i1", "سقف", "م2", 10, AppCurrency::usd, 2, 1);
  }

  RunningStandin running;
  standin::StandinServer& server = running.server;
};

TEST_F(WorkshopServerPagesTest, AListedWorkshopShowsTheServersFiguresTheOthersTheirOwn) {
  startOnServer();
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار بيتون", 1);
  seedWorkshop("w2", "حفريات الشام", "حفر", 2);
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd);
  seedItem("i2", "جدران", "م2", 5, AppCurrency::usd, 0, 0, "w2");
  seedPayment("pay1", 250, AppCurrency::usd, QDate(2024, 3, 1));
  // The server knows more of w1 than this device: another device's items and payments.
  putPushedRecord(server, "workshops", "w1", {{"project_id", kProject}, {"name", "أبو سمير"}});
  for (const char* item : {"s1", "s2", "s3"}) putPushedRecord(server, "contract_items", item, {{"workshop_id", "w1"}});
  putPushedRecord(server, "workshop_payments", "sp1", {{"workshop_id", "w1"}, {"amount", 900}, {"currency", "USD"}});
  putPushedRecord(server, "workshop_payments", "sp2",
                  {{"workshop_id", "w1"}, {"amount", 1500000}, {"currency", "SYP"}});

  go(QStringLiteral("/project/p1/workshops"));
  ASSERT_NE(waitFor<WorkshopsListScreen>(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return cardSays("w1", "نجار بيتون · 3 بند بالعقد"); }));
  EXPECT_EQ(paidOn("w1"), (std::pair{900.0, 1500000.0}));
  // Not listed by the server: the local figures.
  ASSERT_TRUE(waitUntil([&] { return cardSays("w2", "حفر · 1 بند بالعقد"); }));
  EXPECT_EQ(paidOn("w2"), (std::pair{0.0, 0.0}));
  EXPECT_EQ(server.requestsTo("GET", "/projects/p1/workshops").size(), 1u);
  QTest::qWait(2000);  // the amounts count up to their values
  shotOf("workshop_cards_server_1280x720");
}

TEST_F(WorkshopServerPagesTest, WithoutAnAnswerEveryCardShowsItsLocalFigures) {
  startOnServer();
  server.script("GET", "/projects/p1/workshops",
                standin::ScriptedAnswer{standin::StandinResponse::error(503, "DOWN", "down"), {}, -1});
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار بيتون", 1);
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd);
  seedPayment("pay1", 250, AppCurrency::usd, QDate(2024, 3, 1));
  go(QStringLiteral("/project/p1/workshops"));
  ASSERT_NE(waitFor<WorkshopsListScreen>(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/projects/p1/workshops").size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return cardSays("w1", "نجار بيتون · 1 بند بالعقد"); }));
  EXPECT_EQ(paidOn("w1"), (std::pair{250.0, 0.0}));
  shotOf("workshop_cards_local_1280x720");
}

TEST_F(WorkshopServerPagesTest, TheSettlementTabShowsTheServersSettlementElseTheLocalOne) {
  struct Case {
    const char* name;
    bool readable;
    std::pair<double, double> due, paid, remaining;
  };
  const std::vector<Case> cases = {
      {"the server's settlement", true, {50, 0}, {30, 0}, {20, 0}},
      {"an answer that is not an object: the local settlement", false, {20, 0}, {0, 0}, {20, 0}},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    startOnServer();
    const ContractItem local = seedPushedWorkshop();
    // Another device measured 5 units and paid 30 $.
    putPushedRecord(server, "workshops", "w1", {{"project_id", kProject}, {"name", "أبو سمير"}});
    putPushedRecord(server, "contract_items", "i1",
                    {{"workshop_id", "w1"}, {"unit_price", 10}, {"settled_quantity", 5}, {"currency", "USD"}});
    putPushedRecord(server, "workshop_payments", "sp1", {{"workshop_id", "w1"}, {"amount", 30}, {"currency", "USD"}});
    if (!c.readable) {
      server.script("GET", "/workshops/w1/settlement",
                    standin::ScriptedAnswer{standin::StandinResponse::json(200, QJsonArray{1})});
    }
    go(QStringLiteral("/project/p1/workshop/w1/settlement"));
    auto* screen = waitFor<WorkshopSettlementScreen>();
    ASSERT_NE(screen, nullptr);
    ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/workshops/w1/settlement").size() == 1; }));
    ASSERT_TRUE(waitUntil([&] { return stamp(screen, 0) == c.due; }));
    EXPECT_EQ(stamp(screen, 1), c.paid);
    EXPECT_EQ(stamp(screen, 2), c.remaining);
    ASSERT_EQ(screen->shownLines().size(), 1);
    EXPECT_EQ(screen->shownLines()[0].lineTotal, c.due.first);
    // The item keeps this device's times either way.
    EXPECT_EQ(screen->shownLines()[0].item.createdAt, local.createdAt);
    QTest::qWait(2000);  // the amounts count up to their values
    shotOf(c.readable ? "workshop_settlement_server_1280x720" : "workshop_settlement_local_1280x720");
    h.reset();
    server.clearLog();
    server.syncRecords().clear();
  }
}

}  // namespace
}  // namespace korvane::test
