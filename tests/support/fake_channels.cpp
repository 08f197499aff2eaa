/*
 * Answers the host's channel calls from plain members that a test can read and change. The
 * constructor builds one handler set per channel and registers it; each handler captures `this`
 * and reads the members when called, so later changes show up in the next answer. Secure store
 * calls also pass through a shared wrapper that can make them fail.
 */
#include "support/fake_channels.h"

namespace korvane::test {

namespace ch = host::channels;
using host::ChannelArguments;
using host::MethodChannel;

FakeChannels::FakeChannels() {
  auto log = [this](const QString& channel, const QString& method) { calls << channel + QLatin1Char(' ') + method; };

  MethodChannel store;
  auto storeMethod = [this, log](const QString& method, std::function<QVariant(const ChannelArguments&)> body) {
    return [this, log, method, body](const ChannelArguments& args) {
      // The call is logged before the failure check, so `calls` also holds the failed ones. While
      // the store is broken, failsNow is not reached and its count stands still.
      log(ch::kSecureStorage, method);
      if (m_storeBroken || failsNow(method))
        return MethodChannel::failed(ch::kSecureStorageError, QStringLiteral("store unreachable"));
      return MethodChannel::succeeded(body(args));
    };
  };
  store.setMethod(ch::kSecureRead, storeMethod(ch::kSecureRead, [this](const ChannelArguments& a) {
                    const QString key = a.value(ch::kArgKey).toString();
                    // A missing key answers with a null variant, which keeps it distinct from a
                    // stored empty string.
                    return secureStore.contains(key) ? QVariant(secureStore.value(key)) : QVariant();
                  }));
  store.setMethod(ch::kSecureWrite, storeMethod(ch::kSecureWrite, [this](const ChannelArguments& a) {
                    secureStore.insert(a.value(ch::kArgKey).toString(), a.value(ch::kArgValue).toString());
                    return QVariant();
                  }));
  store.setMethod(ch::kSecureDelete, storeMethod(ch::kSecureDelete, [this](const ChannelArguments& a) {
                    secureStore.remove(a.value(ch::kArgKey).toString());
                    return QVariant();
                  }));
  registry.registerChannel(ch::kSecureStorage, store);

  MethodChannel connectivity;
  connectivity.setMethod(ch::kConnectivityCheck, [this, log](const ChannelArguments&) {
    log(ch::kConnectivity, ch::kConnectivityCheck);
    return MethodChannel::succeeded(connections);
  });
  registry.registerChannel(ch::kConnectivity, connectivity);
  registry.registerEventChannel(ch::kConnectivityChanges, [this](host::EventSink sink) {
    // The shared pointer gives each sink an identity, so that cancelling erases exactly this
    // listener.
    auto held = std::make_shared<host::EventSink>(std::move(sink));
    m_listeners.push_back(held);
    return std::function<void()>([this, held] { std::erase(m_listeners, held); });
  });

  MethodChannel files;
  files.setMethod(ch::kGetSavePath, [this, log](const ChannelArguments&) {
    log(ch::kFileSelector, ch::kGetSavePath);
    return MethodChannel::succeeded(savePath.isEmpty() ? QVariant() : QVariant(savePath));
  });
  registry.registerChannel(ch::kFileSelector, files);
}

void FakeChannels::failSecureStoreCall(int nth, const QString& method, bool onwards) {
  m_failMethod = method;
  m_failAt = nth;
  m_failOnwards = onwards;
  m_counted = 0;
}

// Calls of other methods are not counted. With nth 2 on kSecureWrite, the first write passes and
// the second fails; the third passes too, unless `onwards` is set. An nth of 0 turns this off.
bool FakeChannels::failsNow(const QString& method) {
  if (m_failAt <= 0 || (!m_failMethod.isEmpty() && method != m_failMethod)) return false;
  ++m_counted;
  return m_counted == m_failAt || (m_failOnwards && m_counted > m_failAt);
}

void FakeChannels::setConnections(const QStringList& kinds) {
  // Stored before the sinks run, so a listener that checks connectivity in response gets the new
  // kinds.
  connections = kinds;
  const auto listeners = m_listeners;  // a listener may stop listening meanwhile
  for (const auto& sink : listeners) (*sink)(kinds);
}

}  // namespace korvane::test
