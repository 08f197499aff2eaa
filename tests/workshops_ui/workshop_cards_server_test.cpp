// The workshop cards with the server's figures: a workshop the server lists
// shows the server's count and paid amounts, the others their local figures.

#include <QJsonObject>

#include "core/network/network_providers.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/proj_item_card.h"
#include "features/workshops/presentation/workshop_screens.h"
#include "network/network_test_support.h"
#include "server_standin/sync_records.h"
#include "shared_providers/channel_registry_provider.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

class WorkshopCardsServerTest : public WorkshopUiTest {
 protected:
  // The user must exist before startOnServer issues a token for its id.
  WorkshopCardsServerTest() {
    server.addUser({"u-7", "rana", "kalimat-sirr", "رنا", "admin"});
    server.start();
  }
  // The shell with its API client on the stand-in, signed in.
  void startOnServer() {
    // The overrides are set before the session storage is read, so the token is saved through a
    // scope that already has the test's folder and server address.
    start({1280, 720}, [this](ProviderScope& scope) {
      scope.overrideWithValue(channelRegistryProvider, nullptr);
      scope.overrideWithValue(appSupportFolderProvider, h->folder.path());
      scope.overrideWithValue(apiConfigProvider, ApiConfig::forServer(QString::fromStdString(server.serverAddress())));
      run(scope.read(sessionStorageProvider).saveAccessToken(QString::fromStdString(server.issueToken("u-7"))));
    });
  }
  // The id is written into the payload too, replacing one the caller may have put there.
  void putOnServer(const char* entity, const QString& id, QJsonObject payload) {
    payload.insert(QStringLiteral("id"), id);
    server.syncRecords().put(entity, id.toStdString(), payload);
  }
  ProjItemCard* card(const QString& id) { return h->window->findChild<ProjItemCard*>("workshopCard:" + id); }
  // False while the card does not exist yet, so it can be polled with waitUntil. The label must
  // match the whole text, not a part of it.
  bool cardSays(const QString& id, const QString& text) {
    ProjItemCard* c = card(id);
    if (!c) return false;
    for (auto* label : c->findChildren<QLabel*>()) {
      if (label->text() == text) return true;
    }
    return false;
  }
  // Call it once the card is known to exist, as it is used without a null check. A card with no
  // amounts gives -1 for both, which cannot be mistaken for a paid sum of 0.
  std::pair<double, double> paidOn(const QString& id) {
    auto* paid = card(id)->findChild<CurrencyDual*>();
    return paid ? std::pair{paid->usdLine()->value(), paid->sypLine()->value()} : std::pair{-1.0, -1.0};
  }

  standin::StandinServer server;
};

TEST_F(WorkshopCardsServerTest, AListedWorkshopShowsTheServersFiguresTheOthersTheirOwn) {
  startOnServer();
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار بيتون", 1);
  seedWorkshop("w2", "حفريات الشام", "حفر", 2);
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd);
  seedItem("i2", "جدران", "م2", 5, AppCurrency::usd, 0, 0, "w2");
  seedPayment("pay1", 250, AppCurrency::usd, QDate(2024, 3, 1));
  // The server knows more of w1 than this device: another device's items and payments.
  putOnServer("workshops", "w1", {{"project_id", kProject}, {"name", "أبو سمير"}});
  // Three items against the one stored locally: the card must say 3, neither 1 nor the sum of 4.
  for (const char* item : {"s1", "s2", "s3"}) putOnServer("contract_items", item, {{"workshop_id", "w1"}});
  putOnServer("workshop_payments", "sp1", {{"workshop_id", "w1"}, {"amount", 900}, {"currency", "USD"}});
  putOnServer("workshop_payments", "sp2", {{"workshop_id", "w1"}, {"amount", 1500000}, {"currency", "SYP"}});

  go(QStringLiteral("/project/p1/workshops"));
  ASSERT_NE(waitFor<WorkshopsListScreen>(), nullptr);
  ASSERT_TRUE(waitUntil([&] { return cardSays("w1", "نجار بيتون · 3 بند بالعقد"); }));
  // The server's amounts replace the local payment of 250 and are not added to it, which would
  // give 1,150 dollars.
  EXPECT_EQ(paidOn("w1"), (std::pair{900.0, 1500000.0}));
  // Not listed by the server: the local figures.
  ASSERT_TRUE(waitUntil([&] { return cardSays("w2", "حفر · 1 بند بالعقد"); }));
  EXPECT_EQ(paidOn("w2"), (std::pair{0.0, 0.0}));
  // One request serves the whole list, although two cards are shown.
  EXPECT_EQ(server.requestsTo("GET", "/projects/p1/workshops").size(), 1u);
  QTest::qWait(1200);  // the amounts count up to their values
  shotOf("workshop_cards_server_1280x720");
}

TEST_F(WorkshopCardsServerTest, WithoutAnAnswerEveryCardShowsItsLocalFigures) {
  startOnServer();
  // The server is reachable but answers with an error, so the list has no figures from it.
  server.script("GET", "/projects/p1/workshops",
                standin::ScriptedAnswer{standin::StandinResponse::error(503, "DOWN", "down"), {}, -1});
  seedProject();
  seedWorkshop("w1", "أبو سمير", "نجار بيتون", 1);
  seedItem("i1", "سقف", "م2", 10, AppCurrency::usd);
  seedPayment("pay1", 250, AppCurrency::usd, QDate(2024, 3, 1));
  go(QStringLiteral("/project/p1/workshops"));
  ASSERT_NE(waitFor<WorkshopsListScreen>(), nullptr);
  // Waits until the server has been asked, so the local figures below are not just those of a list
  // that never sent its request.
  ASSERT_TRUE(waitUntil([&] { return server.requestsTo("GET", "/projects/p1/workshops").size() == 1; }));
  ASSERT_TRUE(waitUntil([&] { return cardSays("w1", "نجار بيتون · 1 بند بالعقد"); }));
  EXPECT_EQ(paidOn("w1"), (std::pair{250.0, 0.0}));
  shotOf("workshop_cards_local_1280x720");
}

}  // namespace
}  // namespace korvane::test
