// The server's option lists: reading an answer over a base, refreshing
// against the stand-in, and keeping what works when the server does not.

#include <QJsonArray>
#include <QJsonDocument>

#include "auth/auth_test_support.h"
#include "features/meta/data/meta_providers.h"

using namespace korvane;
using namespace korvane::test;

namespace {

QJsonObject objectOf(const char* json) { return QJsonDocument::fromJson(json).object(); }

TEST(AppEnumsTest, FromServerTakesTheTextsOfAListAndKeepsTheRest) {
  const AppEnums& base = AppEnums::defaults();
  ASSERT_EQ(base.workshopCategories.size(), 9);
  ASSERT_EQ(base.contractUnits, (QStringList{"م.ط", "م2", "م3", "طن", "عدد", "يوم عمل"}));
  ASSERT_EQ(base.supplierMaterials.size(), 7);

  struct Case {
    const char* answer;
    AppEnums expected;
  };
  AppEnums twoUnits = base;
  twoUnits.contractUnits = {"متر", "كغ"};
  AppEnums oneMaterial = base;
  oneMaterial.supplierMaterials = {"زجاج"};
  const Case cases[] = {
      {R"({"contract_units": ["  متر ", "", 5, "كغ"]})", twoUnits},
      {R"({"workshop_categories": []})", base},
      {R"({"workshop_categories": ["  ", ""]})", base},
      {R"({"workshop_categories": "نجار"})", base},
      {R"({"supplier_materials": ["زجاج"], "contract_units": null})", oneMaterial},
      {R"({})", base},
  };
  for (const Case& c : cases) EXPECT_EQ(AppEnums::fromServer(objectOf(c.answer)), c.expected) << c.answer;

  // Over another base, a missing key keeps that base's list.
  EXPECT_EQ(AppEnums::fromServer(objectOf("{}"), twoUnits), twoUnits);
}

class MetaEnumsTest : public AuthScopeTest {
 protected:
  MetaEnumsTest() {
    // The option lists are read signed in.
    login(kRana, kRanaPassword);
  }
  MetaEnums& meta() { return scope->read(metaEnumsProvider); }
};

TEST_F(MetaEnumsTest, RefreshTakesTheServersListsAndFailuresChangeNothing) {
  EXPECT_EQ(meta().state(), AppEnums::defaults());
  const AppEnums server = AppEnums::fromServer(standin::standardEnums());
  ASSERT_NE(server, AppEnums::defaults());

  run(meta().refresh());
  EXPECT_EQ(meta().state(), server);

  // A key the answer lacks keeps the list in use.
  this->server.script("GET", "/meta/enums",
                      {standin::StandinResponse::json(200, objectOf(R"({"contract_units": ["م2"]})")),
                       std::chrono::milliseconds(0), 1});
  run(meta().refresh());
  AppEnums expected = server;
  expected.contractUnits = {"م2"};
  EXPECT_EQ(meta().state(), expected);

  // Failures are swallowed.
  this->server.script("GET", "/meta/enums",
                      {standin::StandinResponse::error(500, "SERVER_ERROR", "خطأ"), std::chrono::milliseconds(0), 1});
  EXPECT_NO_THROW(run(meta().refresh()));
  EXPECT_EQ(meta().state(), expected);
  this->server.stop();
  EXPECT_NO_THROW(run(meta().refresh()));
  EXPECT_EQ(meta().state(), expected);
}

TEST_F(MetaEnumsTest, AnAnswerThatIsNotAnObjectReappliesTheLastGoodOne) {
  run(meta().refresh());
  const AppEnums server = AppEnums::fromServer(standin::standardEnums());
  for (const char* body : {"[1, 2]", ""}) {
    SCOPED_TRACE(body);
    this->server.script("GET", "/meta/enums",
                        {standin::StandinResponse{200, "application/json", body}, std::chrono::milliseconds(0), 1});
    const QJsonObject answer = run(scope->read(metaRemoteDataSourceProvider).fetchEnums());
    EXPECT_EQ(answer, standin::standardEnums());
  }
  // A notifier built anew starts from the last good answer of the run.
  scope->invalidate(metaEnumsProvider);
  EXPECT_EQ(meta().state(), server);
}

}  // namespace
