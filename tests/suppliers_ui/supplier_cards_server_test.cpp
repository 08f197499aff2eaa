// The supplier cards with the server's figures: a supplier the server lists
// shows the server's due and paid amounts, the others their local figures;
// the supplier's own pages keep the local figures.

#include <QJsonObject>

#include <array>

#include "core/widgets/money_displays.h"
#include "core/widgets/proj_item_card.h"
#include "features/suppliers/presentation/suppliers_list_screen.h"
#include "supplier_ui_fixture.h"
#include "support/standin_session.h"

namespace korvane::test {
namespace {

class SupplierCardsServerTest : public SupplierUiTest {
 protected:
  void startOnServer() {
    start({1280, 720}, [this](ProviderScope& scope) { signInToStandin(scope, server, h->folder.path()); });
  }
  // (due USD, due SYP, paid USD, paid SYP) as the card shows them.
  std::array<double, 4> figuresOn(const QString& id) {
    auto* card = h->window->findChild<ProjItemCard*>(QStringLiteral("supplierCard:") + id);
    const auto duals = card ? card->findChildren<CurrencyDual*>() : QList<CurrencyDual*>();
    if (duals.size() != 2) return {-1, -1, -1, -1};
    return {duals[0]->usdLine()->value(), duals[0]->sypLine()->value(), duals[1]->usdLine()->value(),
            duals[1]->sypLine()->value()};
  }

  RunningStandin running;
  standin::StandinServer& server = running.server;
};

TEST_F(SupplierCardsServerTest, AListedSupplierShowsTheServersFiguresTheOthersTheirOwn) {
  startOnServer();
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"), 1);
  seedSupplier(QStringLiteral("S2"), QStringLiteral("Beton Co"), QStringLiteral("بيتون"), 2);
  const QString invoice = addInvoice(QStringLiteral("حديد 12"), AppCurrency::usd);
  addItem(invoice, QStringLiteral("قضبان"), 2, 150);
  addPayment(120, AppCurrency::usd);
  // The server has S1 with invoices and payments of other devices too; S2 not at all.
  putPushedRecord(server, "suppliers", kSupplier, {{"project_id", kProject}, {"name", "مؤسسة الحديد"}});
  // The server owes what the invoices' items add up to, whatever total the invoices were first sent with.
  putPushedRecord(server, "invoices", "si1", {{"supplier_id", kSupplier}, {"total_amount", 0}, {"currency", "USD"}});
  putPushedRecord(server, "invoices", "si2", {{"supplier_id", kSupplier}, {"total_amount", 0}, {"currency", "SYP"}});
  putPushedRecord(server, "invoice_items", "sii1", {{"invoice_id", "si1"}, {"quantity", 2}, {"unit_price", 400}});
  putPushedRecord(server, "invoice_items", "sii2", {{"invoice_id", "si2"}, {"quantity", 1}, {"unit_price", 2500000}});
  putPushedRecord(server, "supplier_payments", "sp1",
                  {{"supplier_id", kSupplier}, {"amount", 500}, {"currency", "USD"}});

  go(QStringLiteral("/project/P1/suppliers"));
  ASSERT_TRUE(waitFor([&] { return figuresOn(kSupplier) == std::array<double, 4>{800, 2500000, 500, 0}; }));
  EXPECT_EQ(figuresOn("S2"), (std::array<double, 4>{0, 0, 0, 0}));
  EXPECT_EQ(server.requestsTo("GET", "/projects/P1/suppliers").size(), 1u);
  QTest::qWait(2000);  // the amounts count up to their values
  shotAt(QStringLiteral("supplier_cards_server"));
}

TEST_F(SupplierCardsServerTest, WithoutAnAnswerTheCardsShowTheLocalFigures) {
  startOnServer();
  server.script("GET", "/projects/P1/suppliers",
                standin::ScriptedAnswer{standin::StandinResponse::json(200, "x"), {}, -1});
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"), 1);
  const QString invoice = addInvoice(QStringLiteral("حديد 12"), AppCurrency::usd);
  addItem(invoice, QStringLiteral("قضبان"), 2, 150);
  addPayment(120, AppCurrency::usd);
  go(QStringLiteral("/project/P1/suppliers"));
  ASSERT_TRUE(waitFor([&] { return server.requestsTo("GET", "/projects/P1/suppliers").size() == 1; }));
  ASSERT_TRUE(waitFor([&] { return figuresOn(kSupplier) == std::array<double, 4>{300, 0, 120, 0}; }));
}

}  // namespace
}  // namespace korvane::test
