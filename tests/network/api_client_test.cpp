#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QSignalSpy>
#include <QTemporaryDir>

#include "core/network/api_client.h"
#include "core/network/api_endpoints.h"
#include "core/network/api_pagination.h"
#include "network/network_test_support.h"

namespace korvane::test {
namespace {

using standin::Access;
using standin::ScriptedAnswer;
using standin::StandinRequest;
using standin::StandinResponse;
using std::chrono::milliseconds;

// The 401 envelope that makes the client attempt a re-login. It is scripted where a request must
// be refused even after its token has been renewed.
StandinResponse expired() { return StandinResponse::error(401, "TOKEN_EXPIRED", "انتهت صلاحية الرمز"); }

// Holds one server, one storage and one client per test. The members depend on each other in
// declaration order: the storage takes the folder's path, the client takes the storage, and the
// spy connects to the client. Destruction runs in reverse, so the client goes before the storage
// it was built on.
class ApiClientTest : public StandinTest {
 protected:
  ApiClientTest() {
    // Answers who asked and what was sent, behind the bearer check.
    for (const char* method : {"GET", "POST"}) {
      // No Access argument is passed, unlike the open route further down, so a request without a
      // valid bearer does not get this far. That is why the handler can dereference request.user
      // without a test.
      server.route(method, "/probe/{id}", [](const StandinRequest& request) {
        QJsonObject query;
        for (const auto& [key, value] : request.query) {
          query.insert(QString::fromStdString(key), QString::fromStdString(value));
        }
        // Echoing id and query as the server decoded them lets a test compare them with the values
        // it passed in, which covers the client's escaping from end to end.
        return StandinResponse::json(200, QJsonObject{{"user", QString::fromStdString(request.user->id)},
                                                      {"id", QString::fromStdString(request.params.at("id"))},
                                                      {"query", query},
                                                      {"body", QString::fromStdString(request.body)}});
      });
    }
  }

  // Issues a token on the server only. A test must put it into storage itself before the client
  // can send it.
  QString token() { return QString::fromStdString(server.issueToken("u-7")); }
  // Gives one entry per logged request, in log order, so size() is the number of attempts and
  // back() is the last one. A missing header becomes an empty string, which makes requests without
  // a bearer comparable too.
  std::vector<std::string> bearersOf(const std::string& method, const std::string& path) const {
    std::vector<std::string> bearers;
    for (const auto& logged : server.requestsTo(method, path)) bearers.push_back(logged.authorization.value_or(""));
    return bearers;
  }

  QTemporaryDir folder;
  SecureSessionStorage storage{&channels, folder.path()};
  ApiClient client{storage, config()};
  // Counts over the whole test and is never cleared, so the expectations compare running totals.
  QSignalSpy ended{&client, &ApiClient::sessionEnded};
};

// The order of the add calls fixes the order of the keys in the body, and the login test compares
// that body as raw text. Other tests use the result merely as some JSON body to post.
JsonObjectWriter credentials(const char* password) {
  return JsonObjectWriter().add(QStringLiteral("username"), "rana").add(QStringLiteral("password"), password);
}

// The login must go out without a bearer even though a valid token is stored, while the logout
// still carries it, since the server has to know whose session is meant.
TEST_F(ApiClientTest, BearerGoesOnEveryRequestButTheLogin) {
  const QString stored = token();
  storeSession(storage, stored);
  const std::string bearer = "Bearer " + stored.toStdString();

  EXPECT_EQ(run(client.get(QStringLiteral("/probe/1")))[QStringLiteral("user")].toString(), QStringLiteral("u-7"));
  const QJsonValue login = run(client.post(QStringLiteral("/auth/login"), credentials("kalimat-sirr")));
  EXPECT_FALSE(login[QStringLiteral("access_token")].toString().isEmpty());
  // A refused login is the caller's failure; it does not end the session.
  EXPECT_EQ(apiErrorOf(client.post(QStringLiteral("/auth/login"), credentials("wrong"))).code(),
            QStringLiteral("INVALID_CREDENTIALS"));
  run(client.post(QStringLiteral("/auth/logout")));

  EXPECT_EQ(bearersOf("GET", "/probe/1"), std::vector<std::string>{bearer});
  // The two entries are the accepted and the refused login, both sent without an Authorization
  // header.
  EXPECT_EQ(bearersOf("POST", "/auth/login"), (std::vector<std::string>{"", ""}));
  EXPECT_EQ(bearersOf("POST", "/auth/logout"), std::vector<std::string>{bearer});
  EXPECT_EQ(ended.count(), 0);
  // One login above succeeded and returned an access_token, yet storage still holds the earlier
  // one. A login made by the caller is therefore not saved by the client; saving is the caller's
  // task.
  EXPECT_EQ(run(storage.getAccessToken()), stored);
  // JSON bodies go as written, headers as the server expects them.
  EXPECT_EQ(server.requestsTo("POST", "/auth/login").front().body, R"({"username":"rana","password":"kalimat-sirr"})");
}

// A request that has started must still finish, with an error, when its client is destroyed.
// Otherwise the waiting caller would hang or the continuation would touch a dead client.
TEST_F(ApiClientTest, ARequestWaitingForItsTokenOutlivesItsClient) {
  storeSession(storage, token());
  auto other = std::make_unique<ApiClient>(storage, config());
  // The token read answers on a later turn of the event loop; the client is gone by then.
  auto out = start(other->get(QStringLiteral("/probe/1")));
  // Must come after start and before waitAll: the request is then suspended on the token read, and
  // the event loop has not yet run to resume it.
  other.reset();
  waitAll(out);
  ASSERT_TRUE(out->error);
  // Nothing was sent, so the failure arose before the network was reached.
  EXPECT_TRUE(server.requestsTo("GET", "/probe/1").empty());
}

TEST_F(ApiClientTest, NoContentAndEmptyAnswersAreNull) {
  storeSession(storage, token());
  // A scripted answer is used up by the request it serves, so GET can be scripted again below for
  // the text case.
  server.script("GET", "/probe/1", ScriptedAnswer{StandinResponse::noContent()});
  server.script("POST", "/probe/1", ScriptedAnswer{StandinResponse::noContent()});
  EXPECT_TRUE(run(client.get(QStringLiteral("/probe/1"))).isNull());
  EXPECT_TRUE(run(client.post(QStringLiteral("/probe/1"))).isNull());
  // A body that is not JSON is handed over as text.
  server.script("GET", "/probe/1", ScriptedAnswer{StandinResponse::text(200, "نص")});
  EXPECT_EQ(run(client.get(QStringLiteral("/probe/1"))), QJsonValue(QStringLiteral("نص")));
}

// Covers characters that change meaning when left unescaped. In an id, a slash would start a new
// segment, a question mark the query and a hash the fragment. In a query value, an ampersand would
// start another pair and a plus may be read as a space, which would damage the +03:00 offset.
TEST_F(ApiClientTest, IdsAndQueryValuesArriveExactlyAsGiven) {
  storeSession(storage, token());
  const QString ids[] = {QStringLiteral("a/b?c#d"), QStringLiteral("..."), QStringLiteral("50%"),
                         QStringLiteral("مشروع 1"), QStringLiteral("x+y")};
  for (const QString& id : ids) {
    // The id is encoded as a single segment, so a/b?c#d travels as a%2Fb%3Fc%23d and still matches
    // the one {id} of the route.
    const QString path = collectionItemPath(QStringLiteral("probe"), id);
    const QJsonValue body =
        run(client.get(path, {{QStringLiteral("q"), QStringLiteral("a+b c&d=e/é")},
                              {QStringLiteral("since"), QStringLiteral("2026-01-01T00:00:00+03:00")}}));
    EXPECT_EQ(body[QStringLiteral("id")].toString(), id);
    EXPECT_EQ(body[QStringLiteral("query")][QStringLiteral("q")].toString(), QStringLiteral("a+b c&d=e/é"));
    EXPECT_EQ(body[QStringLiteral("query")][QStringLiteral("since")].toString(),
              QStringLiteral("2026-01-01T00:00:00+03:00"));
  }
}

// Both requests are refused with the same expired token. The first refusal starts a re-login and
// the other request waits for its result instead of logging in again; then each is sent once more
// with the new token.
TEST_F(ApiClientTest, ConcurrentExpiredTokensShareOneReLogin) {
  storeSession(storage, token());
  server.expireTokens();
  // The renewal takes long enough for both requests to be waiting on it.
  server.script("POST", "/auth/login", ScriptedAnswer{std::nullopt, milliseconds(400)});

  auto first = start(client.get(QStringLiteral("/probe/1")));
  // The credentials are only a body here. The second request is a POST so that replaying is
  // covered for both methods.
  auto second = start(client.post(QStringLiteral("/probe/2"), credentials("unused")));
  waitAll(first, second);
  ASSERT_FALSE(first->error);
  ASSERT_FALSE(second->error);
  EXPECT_EQ((*first->value)[QStringLiteral("id")].toString(), QStringLiteral("1"));
  EXPECT_EQ((*second->value)[QStringLiteral("id")].toString(), QStringLiteral("2"));

  // A second login would mean that the two refusals did not share the renewal.
  ASSERT_EQ(server.requestsTo("POST", "/auth/login").size(), 1u);
  const std::optional<QString> renewed = run(storage.getAccessToken());
  ASSERT_TRUE(renewed);
  const std::string bearer = "Bearer " + renewed->toStdString();
  // The last attempt must carry the token that was saved, which shows that the renewed token is
  // stored as well as used for the replay.
  EXPECT_EQ(bearersOf("GET", "/probe/1").back(), bearer);
  EXPECT_EQ(bearersOf("POST", "/probe/2").back(), bearer);
  // Two attempts: the refused one and its replay.
  EXPECT_EQ(bearersOf("GET", "/probe/1").size(), 2u);
  EXPECT_EQ(ended.count(), 0);
}

// Guards against an endless loop of refusal and renewal. The sequence is GET refused, login, GET
// refused, stop, which gives one login and two GETs. The second refusal goes to the caller, and
// the session stays because the re-login itself succeeded.
TEST_F(ApiClientTest, ARenewedRequestIsNotRenewedTwice) {
  storeSession(storage, token());
  server.expireTokens();
  // The last argument is the number of requests the script serves. Two are needed, for the first
  // attempt and for the replay, which would otherwise succeed with its new token.
  server.script("GET", "/probe/1", ScriptedAnswer{expired(), milliseconds(0), 2});
  const ApiException error = apiErrorOf(client.get(QStringLiteral("/probe/1")));
  EXPECT_EQ(error.code(), QStringLiteral("TOKEN_EXPIRED"));
  EXPECT_EQ(error.statusCode(), 401);
  EXPECT_EQ(server.requestsTo("POST", "/auth/login").size(), 1u);
  EXPECT_EQ(server.requestsTo("GET", "/probe/1").size(), 2u);
  EXPECT_EQ(ended.count(), 0);
}

// With no saved user name and password a re-login is impossible, so the expired token ends the
// session without any request to the login path.
TEST_F(ApiClientTest, ExpiredTokenWithoutCredentialsEndsTheSessionOnce) {
  // Saves the token alone rather than calling storeSession, which would leave credentials behind
  // as well.
  run(storage.saveAccessToken(token()));
  run(storage.saveLastUserId(QStringLiteral("u-7")));
  // Read before the failure so that the later read can show the id is unchanged and was not
  // created anew.
  const QString clientId = run(storage.getSyncClientId());
  server.expireTokens();

  EXPECT_EQ(apiErrorOf(client.get(QStringLiteral("/probe/1"))).code(), QStringLiteral("TOKEN_EXPIRED"));
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(run(storage.getAccessToken()), std::nullopt);
  EXPECT_EQ(run(storage.getLastUserId()), QStringLiteral("u-7"));
  EXPECT_EQ(run(storage.getSyncClientId()), clientId);
  EXPECT_TRUE(server.requestsTo("POST", "/auth/login").empty());
}

// Three refusals arriving together must clear the session and signal it once. The last user id and
// the sync client id outlive the session; the token, the user record and the credentials do not.
TEST_F(ApiClientTest, ForceLogoutEndsTheSessionOnceAndKeepsLastUserAndClientId) {
  storeSession(storage, token());
  run(storage.saveUserJson(QStringLiteral(R"({"id":"u-7"})")));
  run(storage.saveLastUserId(QStringLiteral("u-7")));
  const QString clientId = run(storage.getSyncClientId());
  // The script serves four requests: the three concurrent ones and the one after
  // notifySessionEstablished.
  server.script("GET", "/probe/1",
                ScriptedAnswer{StandinResponse::error(401, "FORCE_LOGOUT", "أنهى المدير الجلسة"), milliseconds(0), 4});

  auto a = start(client.get(QStringLiteral("/probe/1")));
  auto b = start(client.get(QStringLiteral("/probe/1")));
  auto c = start(client.get(QStringLiteral("/probe/1")));
  waitAll(a, b, c);
  for (const auto& outcome : {a, b, c}) EXPECT_EQ(apiErrorOf(outcome).code(), QStringLiteral("FORCE_LOGOUT"));
  EXPECT_EQ(ended.count(), 1);
  // Looks into the raw entries of the secure store, so a value that is still present cannot be
  // hidden by a getter.
  for (const QString& key :
       {session_keys::kAccessToken, session_keys::kUserJson, session_keys::kUsername, session_keys::kPassword}) {
    EXPECT_FALSE(secure.entries.contains(key)) << key.toStdString();
  }
  EXPECT_EQ(secure.entries.value(session_keys::kLastUserId), QStringLiteral("u-7"));
  EXPECT_EQ(secure.entries.value(session_keys::kSyncClientId), clientId);

  // After the next login the next ended session is signalled again.
  client.notifySessionEstablished();
  // Takes the fourth scripted answer. The total then goes from 1 to 2, because
  // notifySessionEstablished re-armed the signal.
  EXPECT_EQ(apiErrorOf(client.get(QStringLiteral("/probe/1"))).code(), QStringLiteral("FORCE_LOGOUT"));
  EXPECT_EQ(ended.count(), 2);
}

// A 401 with an empty body may not come from the application at all, so it must not cost the user
// the session. The caller still sees UNAUTHENTICATED, filled in from the status. Compare the next
// test, where the server's own envelope ends the session: the decision rests on the envelope, not
// on the code in the exception.
TEST_F(ApiClientTest, UnauthorisedWithoutEnvelopeLeavesTheSessionAlone) {
  const QString stored = token();
  storeSession(storage, stored);
  server.script("GET", "/probe/1", ScriptedAnswer{StandinResponse::text(401, "", "text/plain")});
  const ApiException error = apiErrorOf(client.get(QStringLiteral("/probe/1")));
  EXPECT_EQ(error.code(), QStringLiteral("UNAUTHENTICATED"));
  EXPECT_EQ(error.message(), QStringLiteral("انتهت صلاحية الجلسة - أدخل مرة أخرى"));
  EXPECT_EQ(ended.count(), 0);
  EXPECT_EQ(run(storage.getAccessToken()), stored);
}

TEST_F(ApiClientTest, UnauthenticatedEnvelopeEndsTheSession) {
  // The server never issued this token, so it answers with its own envelope and no script is
  // needed.
  storeSession(storage, QStringLiteral("not-a-token"));
  EXPECT_EQ(apiErrorOf(client.get(QStringLiteral("/probe/1"))).code(), QStringLiteral("UNAUTHENTICATED"));
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(run(storage.getCredentials()), std::nullopt);
}

// When the server rejects the saved credentials, keeping them would only repeat the failure, so
// they are erased and the session ends. The caller gets the error of its own request,
// TOKEN_EXPIRED, and not that of the hidden login.
TEST_F(ApiClientTest, RefusedReLoginEndsTheSession) {
  run(storage.saveAccessToken(token()));
  // The password is the first argument and the user name the second. The user name is the known
  // one; only the password no longer matches.
  run(storage.saveCredentials(QStringLiteral("changed-elsewhere"), QStringLiteral("rana")));
  server.expireTokens();
  const ApiException error = apiErrorOf(client.get(QStringLiteral("/probe/1")));
  EXPECT_EQ(error.code(), QStringLiteral("TOKEN_EXPIRED"));
  EXPECT_EQ(ended.count(), 1);
  EXPECT_EQ(run(storage.getCredentials()), std::nullopt);
}

// A re-login that breaks down without a refusal says nothing about the credentials. Token and
// credentials are kept, so that a later request can try again.
TEST_F(ApiClientTest, ReLoginThatFailsOtherwiseKeepsTheSession) {
  struct Row {
    StandinResponse loginAnswer;
  };
  // The cases are a server error, a success without access_token and a success with an empty one.
  // The last two must not be taken for a login, or an unusable token would overwrite the stored
  // one.
  const Row rows[] = {
      {StandinResponse::error(503, "SERVER_ERROR", "صيانة")},
      {StandinResponse::json(200, QJsonObject{{"token_type", "Bearer"}})},
      {StandinResponse::json(200, QJsonObject{{"access_token", ""}})},
  };
  for (const Row& row : rows) {
    // Each row stores its own token before expiring it, so the check below compares with what this
    // row saved.
    const QString stored = token();
    storeSession(storage, stored);
    server.expireTokens();
    server.script("POST", "/auth/login", ScriptedAnswer{row.loginAnswer});
    EXPECT_EQ(apiErrorOf(client.get(QStringLiteral("/probe/1"))).code(), QStringLiteral("TOKEN_EXPIRED"));
    // The spy covers all rows, so zero here also means that no earlier row ended the session.
    EXPECT_EQ(ended.count(), 0);
    EXPECT_EQ(run(storage.getAccessToken()), stored);
    EXPECT_TRUE(run(storage.getCredentials()));
  }
}

// A session that ended during a re-login must not be revived by its late answer. At about 150 ms
// /probe/2 brings FORCE_LOGOUT and storage is cleared; at about 600 ms the login answers with a
// good token, which has to be dropped.
TEST_F(ApiClientTest, ReLoginFinishingAfterTheSessionEndedKeepsNothing) {
  storeSession(storage, token());
  server.expireTokens();
  // The empty optional keeps the route's own answer and only delays it, so this login does
  // succeed.
  server.script("POST", "/auth/login", ScriptedAnswer{std::nullopt, milliseconds(600)});
  server.script("GET", "/probe/2", ScriptedAnswer{StandinResponse::error(401, "FORCE_LOGOUT", "x"), milliseconds(150)});

  auto renewing = start(client.get(QStringLiteral("/probe/1")));
  auto forced = start(client.get(QStringLiteral("/probe/2")));
  waitAll(renewing, forced);

  EXPECT_EQ(apiErrorOf(renewing).code(), QStringLiteral("TOKEN_EXPIRED"));
  EXPECT_EQ(apiErrorOf(forced).code(), QStringLiteral("FORCE_LOGOUT"));
  EXPECT_EQ(server.requestsTo("POST", "/auth/login").size(), 1u);
  // One attempt only: with the session gone, the request is not replayed and fails with its first
  // error.
  EXPECT_EQ(server.requestsTo("GET", "/probe/1").size(), 1u);
  EXPECT_EQ(run(storage.getAccessToken()), std::nullopt);
  EXPECT_EQ(ended.count(), 1);
}

// A redirect is reported as an error with its status. Following it could carry the bearer to an
// address the configuration never named.
TEST_F(ApiClientTest, RedirectsAreNotFollowed) {
  standin::StandinServer elsewhere;
  elsewhere.start();
  storeSession(storage, token());
  StandinResponse redirect = StandinResponse::text(302, "");
  // The target is a running server, so a followed redirect would show up in its request log.
  redirect.headers.push_back({"Location", elsewhere.serverAddress() + "/api/v1/probe/1"});
  server.script("GET", "/probe/1", ScriptedAnswer{redirect});
  const ApiException error = apiErrorOf(client.get(QStringLiteral("/probe/1")));
  EXPECT_EQ(error.code(), QStringLiteral("UNEXPECTED_RESPONSE"));
  EXPECT_EQ(error.statusCode(), 302);
  EXPECT_TRUE(elsewhere.requests().empty());
}

// An absolute URL is used as it stands instead of being appended to the base URL, and the bearer
// is left out because it belongs to the configured server.
TEST_F(ApiClientTest, AnAbsoluteUrlToAnotherHostGetsNoToken) {
  standin::StandinServer elsewhere;
  // The route has to be open: the request arrives without a token and would be refused otherwise.
  elsewhere.route(
      "GET", "/open", [](const StandinRequest&) { return StandinResponse::json(200, QJsonObject()); }, Access::open);
  elsewhere.start();
  storeSession(storage, token());
  run(client.get(QString::fromStdString(elsewhere.serverAddress()) + QStringLiteral("/api/v1/open")));
  ASSERT_EQ(elsewhere.requests().size(), 1u);
  EXPECT_EQ(elsewhere.requests().front().authorization, std::nullopt);
}

// Qt takes a plain function as message handler, which cannot capture anything, so the target list
// is reached through this pointer. While it is null, lines are dropped.
QStringList* consoleLines = nullptr;
void collectConsole(QtMsgType, const QMessageLogContext&, const QString& line) {
  if (consoleLines) consoleLines->append(line);
}

// Collects the log output of a failed re-login, a successful login and a timed-out POST, then
// searches it for the password and the token.
TEST_F(ApiClientTest, NothingSecretReachesTheConsole) {
  QStringList lines;
  consoleLines = &lines;
  const QtMessageHandler previous = qInstallMessageHandler(collectConsole);

  const QString stored = token();
  storeSession(storage, stored);
  server.expireTokens();
  server.script("POST", "/auth/login", ScriptedAnswer{StandinResponse::error(500, "SERVER_ERROR", "x")});
  apiErrorOf(client.get(QStringLiteral("/probe/1")));
  // The scripted 500 was used up by the re-login above, so this login gets the regular answer and
  // succeeds.
  run(client.post(QStringLiteral("/auth/login"), credentials("kalimat-sirr")));
  // A limit of 200 ms against an answer delayed by 2000 ms forces the timeout path.
  ApiClient impatient(storage, config(milliseconds(200)));
  server.script("POST", "/probe/1", ScriptedAnswer{std::nullopt, milliseconds(2000)});
  apiErrorOf(impatient.post(QStringLiteral("/probe/1"), credentials("kalimat-sirr")));

  // The handler is put back before the pointer is cleared and before the list leaves scope, so
  // later messages cannot reach a destroyed list.
  qInstallMessageHandler(previous);
  consoleLines = nullptr;
  for (const QString& line : lines) {
    EXPECT_FALSE(line.contains(QStringLiteral("kalimat-sirr"))) << line.toStdString();
    EXPECT_FALSE(line.contains(stored)) << line.toStdString();
  }
}

// Ids are escaped as one segment, and table names with underscores map to paths with hyphens.
TEST(ApiEndpointsTest, PathsOfTheServerCollections) {
  const QString id = QStringLiteral("7f3c");
  const std::pair<QString, QString> rows[] = {
      {ProjectsEndpoints::byId(id), "/projects/7f3c"},
      {ProjectsEndpoints::expenseBreakdown(id), "/projects/7f3c/expense-breakdown"},
      {ProjectsEndpoints::suppliers(id), "/projects/7f3c/suppliers"},
      {ProjectsEndpoints::workshops(id), "/projects/7f3c/workshops"},
      {WorkshopsEndpoints::byId(id), "/workshops/7f3c"},
      {WorkshopsEndpoints::settlement(id), "/workshops/7f3c/settlement"},
      {StatementsEndpoints::byId(id), "/statements/7f3c"},
      {StatementsEndpoints::summary(id), "/statements/7f3c/summary"},
      {ContractItemsEndpoints::byId(id), "/contract-items/7f3c"},
      {WorkshopPaymentsEndpoints::byId(id), "/workshop-payments/7f3c"},
      {SuppliersEndpoints::byId(id), "/suppliers/7f3c"},
      {InvoicesEndpoints::byId(id), "/invoices/7f3c"},
      {InvoiceItemsEndpoints::byId(id), "/invoice-items/7f3c"},
      {SupplierPaymentsEndpoints::byId(id), "/supplier-payments/7f3c"},
      {FunderPaymentsEndpoints::byId(id), "/funder-payments/7f3c"},
      {ConversionsEndpoints::byId(id), "/conversions/7f3c"},
      {StatementItemsEndpoints::byId(id), "/statement-items/7f3c"},
      {ProjectsEndpoints::byId(QStringLiteral("a/b")), "/projects/a%2Fb"},
      {*byIdPathOfTable(QStringLiteral("supplier_payments"), id), "/supplier-payments/7f3c"},
      {*byIdPathOfTable(QStringLiteral("statement_items"), id), "/statement-items/7f3c"},
  };
  for (const auto& [built, expected] : rows) EXPECT_EQ(built, expected);
  // As a path segment these would address the collection itself or its parent instead of one item,
  // so building the path throws.
  for (const char* unusable : {"", ".", ".."}) {
    EXPECT_THROW(ProjectsEndpoints::byId(QString::fromLatin1(unusable)), std::invalid_argument) << unusable;
  }
  // Table names are matched against known ones, not turned into a path by replacing characters. An
  // unknown name gives no path, and the second one cannot step out of its collection.
  EXPECT_EQ(byIdPathOfTable(QStringLiteral("outbox"), id), std::nullopt);
  EXPECT_EQ(byIdPathOfTable(QStringLiteral("../projects"), id), std::nullopt);
}

// Entries of data that are not objects are skipped, so four entries give two rows in their
// original order. Any other shape, such as a bare array, an object under data or null, gives an
// empty list instead of an error.
TEST(ApiPaginationTest, RowsAndLastPage) {
  const QJsonObject mixed{{"data", QJsonArray{QJsonObject{{"id", "1"}}, 3, "x", QJsonObject{{"id", "2"}}}}};
  const auto rows = ApiPagination::rows(mixed);
  ASSERT_EQ(rows.size(), 2);
  EXPECT_EQ(rows[0].value("id").toString(), QStringLiteral("1"));
  EXPECT_EQ(rows[1].value("id").toString(), QStringLiteral("2"));
  EXPECT_TRUE(ApiPagination::rows(QJsonArray{QJsonObject{{"id", "1"}}}).isEmpty());
  EXPECT_TRUE(ApiPagination::rows(QJsonObject{{"data", QJsonObject{{"id", "1"}}}}).isEmpty());
  EXPECT_TRUE(ApiPagination::rows(QJsonValue()).isEmpty());

  // JSON numbers are doubles, so 3.0 counts as the integer 3. A number written as a string is not
  // converted, and a missing meta gives no value.
  EXPECT_EQ(ApiPagination::_metaInt(QJsonObject{{"meta", QJsonObject{{"last_page", 3.0}}}}), 3);
  EXPECT_EQ(ApiPagination::_metaInt(QJsonObject{{"meta", QJsonObject{{"last_page", "3"}}}}), std::nullopt);
  EXPECT_EQ(ApiPagination::_metaInt(QJsonObject{{"data", QJsonArray()}}), std::nullopt);
  EXPECT_EQ(ApiPagination::_metaInt(QJsonValue()), std::nullopt);
}

TEST(ApiConfigTest, OnlyHttpsOrThisMachine) {
  const std::pair<const char*, bool> rows[] = {
      {"https://api.korvane.app", true}, {"https://10.0.0.5:8443/base", true},
      {"http://127.0.0.1:8765", true},   {"http://localhost", true},
      {"http://[::1]:9000", true},       {"http://api.korvane.app", false},
      {"http://10.0.0.5", false},        {"http://127.0.0.1.evil.example", false},
      {"ftp://api.korvane.app", false},  {"https://user:pw@api.korvane.app", false},
      {"api.korvane.app", false},
  };
  for (const auto& [address, allowed] : rows) {
    EXPECT_EQ(!ApiConfig::addressProblem(QString::fromLatin1(address)), allowed) << address;
  }
  // The trailing slash is dropped before the API prefix is added, which avoids a double slash.
  EXPECT_EQ(ApiConfig::forServer(QStringLiteral("https://api.korvane.app/")).baseUrl,
            QStringLiteral("https://api.korvane.app/api/v1"));
  EXPECT_EQ(ApiConfig::forServer(QStringLiteral("https://api.korvane.app")).connectTimeout, milliseconds(15000));
  EXPECT_THROW(ApiConfig::forServer(QStringLiteral("http://api.korvane.app")), std::invalid_argument);
  InMemorySessionStorage storage;
  ApiConfig plain;
  // Setting baseUrl by hand goes around forServer, so the client's constructor has to apply the
  // rule again.
  plain.baseUrl = QStringLiteral("http://api.korvane.app/api/v1");
  EXPECT_THROW(ApiClient(storage, plain), std::invalid_argument);
}

}  // namespace
}  // namespace korvane::test
