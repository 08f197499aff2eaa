#include <gtest/gtest.h>
#include <QTemporaryDir>

#include "core/network/network_providers.h"
#include "network/network_test_support.h"

namespace korvane::test {
namespace {

class NetworkProvidersTest : public StandinTest {
 protected:
  NetworkProvidersTest() {
    setNetworkChannelSource([this](ProviderScope&) { return &channels; });
    setAppSupportFolderOverride(folder.path());
    setApiConfigOverride(config());
  }
  ~NetworkProvidersTest() override {
    setNetworkChannelSource({});
    setAppSupportFolderOverride(QString());
    setApiConfigOverride(std::nullopt);
  }

  QTemporaryDir folder;
};

TEST_F(NetworkProvidersTest, OneClientOverTheSessionStoreOfTheScope) {
  ProviderScope scope;
  SessionStorage& storage = scope.read(sessionStorageProvider);
  ApiClient& client = scope.read(apiClientProvider);
  EXPECT_EQ(&scope.read(apiClientProvider), &client);

  const QString token = QString::fromStdString(server.issueToken("u-7"));
  run(storage.saveAccessToken(token));
  EXPECT_EQ(secure.entries.value(session_keys::kAccessToken), token);

  server.route("GET", "/meta/enums", [](const standin::StandinRequest&) {
    return standin::StandinResponse::json(200, QJsonValue(QStringLiteral("ok")));
  });
  EXPECT_EQ(run(client.get(QStringLiteral("/meta/enums"))), QJsonValue(QStringLiteral("ok")));
  EXPECT_EQ(server.requestsTo("GET", "/meta/enums").front().authorization, "Bearer " + token.toStdString());
}

TEST_F(NetworkProvidersTest, WithoutChannelsTheSessionLivesInMemory) {
  setNetworkChannelSource({});
  ProviderScope scope;
  auto& storage = dynamic_cast<SecureSessionStorage&>(scope.read(sessionStorageProvider));
  run(storage.saveAccessToken(QStringLiteral("t")));
  EXPECT_EQ(storage.usesMemory(), true);
  EXPECT_TRUE(secure.entries.isEmpty());
}

}  // namespace
}  // namespace korvane::test
