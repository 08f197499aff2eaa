#pragma once

// A channel registry with in-memory fakes of the native plugins, under the
// names the host registers them: the secure store (a map), connectivity (the
// kinds in `connections`, changes sent with setConnections) and the save
// dialog (answers `savePath`, or cancels while it is empty). Every call is
// written to `calls` as "<channel> <method>". Hand `registry` to KorvaneApp or
// install it with scope.overrideWithValue(channelRegistryProvider, &registry).

#include <QHash>
#include <QString>
#include <QStringList>

#include <functional>
#include <vector>

#include "host_api/method_channels.h"
#include "host_api/native_channels.h"

namespace korvane::test {

class FakeChannels {
 public:
  FakeChannels();

  // The store fails every call with SECURE_STORAGE_ERROR while set.
  void setSecureStoreBroken(bool broken) { m_storeBroken = broken; }
  // A store that gives way part-way through a run: counting the calls of
  // `method` (kSecureRead, kSecureWrite, kSecureDelete; every call when
  // empty) made from now on, the nth fails with SECURE_STORAGE_ERROR, and
  // with `onwards` every later one too. A failed call changes nothing.
  void failSecureStoreCall(int nth, const QString& method = QString(), bool onwards = false);
  // Changes the connection kinds and tells every listener.
  void setConnections(const QStringList& kinds);

  host::MethodChannelRegistry registry;
  QHash<QString, QString> secureStore;
  QStringList connections{host::channels::kConnectionWifi};
  QString savePath;
  QStringList calls;

 private:
  bool failsNow(const QString& method);

  bool m_storeBroken = false;
  QString m_failMethod;
  int m_failAt = 0;
  bool m_failOnwards = false;
  int m_counted = 0;
  std::vector<std::shared_ptr<host::EventSink>> m_listeners;
};

}  // namespace korvane::test
