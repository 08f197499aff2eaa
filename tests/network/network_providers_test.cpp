/*
 * Checks how the providers join the session store and the API client inside one scope. Each test
 * overrides the scope's inputs first, then reads the objects built from them, saves a token and
 * looks at where it ended up: in the fake secure store and a request header, or in memory alone.
 */
#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/network/network_providers.h"
#include "network/network_test_support.h"
#include "shared_providers/channel_registry_provider.h"

namespace korvane::test {
namespace {

class NetworkProvidersTest : public StandinTest {
 protected:
  // A scope whose providers reach the stand-in, a temporary folder and the given channels.
  void point(ProviderScope& scope, host::MethodChannelRegistry* registry) {
    scope.overrideWithValue(channelRegistryProvider, registry);
    scope.overrideWithValue(appSupportFolderProvider, folder.path());
    scope.overrideWithValue(apiConfigProvider, config());
  }

  // Made anew for each test and deleted with the fixture, so no files carry over.
  QTemporaryDir folder;
};

TEST_F(NetworkProvidersTest, OneClientOverTheSessionStoreOfTheScope) {
  ProviderScope scope;
  point(scope, &channels);
  SessionStorage& storage = scope.read(sessionStorageProvider);
  ApiClient& client = scope.read(apiClientProvider);
  EXPECT_EQ(&scope.read(apiClientProvider), &client);

  const QString token = QString::fromStdString(server.issueToken("u-7"));
  run(storage.saveAccessToken(token));
  EXPECT_EQ(secure.entries.value(session_keys::kAccessToken), token);

  server.script(
      "GET", "/meta/enums",
      {standin::StandinResponse::json(200, QJsonValue(QStringLiteral("ok"))), std::chrono::milliseconds(0), 1});
  EXPECT_EQ(run(client.get(QStringLiteral("/meta/enums"))), QJsonValue(QStringLiteral("ok")));
  // The client was never handed the token, so this header shows that it reads the same storage.
  EXPECT_EQ(server.requestsTo("GET", "/meta/enums").front().authorization, "Bearer " + token.toStdString());
}

TEST_F(NetworkProvidersTest, WithoutChannelsTheSessionLivesInMemory) {
  ProviderScope scope;
  point(scope, nullptr);
  // The reference cast throws std::bad_cast, failing the test, if the scope yields another storage
  // type.
  auto& storage = dynamic_cast<SecureSessionStorage&>(scope.read(sessionStorageProvider));
  run(storage.saveAccessToken(QStringLiteral("t")));
  EXPECT_EQ(storage.usesMemory(), true);
  // The fake store is still registered on channels, so a write through that registry would show
  // here.
  EXPECT_TRUE(secure.entries.isEmpty());
}

}  // namespace
}  // namespace korvane::test
