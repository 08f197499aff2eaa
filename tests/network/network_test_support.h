#pragma once

// Running coroutines to their end in a test, a secure store of fake channels,
// and a fixture with the server stand-in on a free port of its own.

#include <gtest/gtest.h>
#include <QCoreApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QPromise>
#include <QStringList>
#include <QTimer>

#include <exception>
#include <memory>
#include <optional>

#include <qcoro/qcorotask.h>

#include "core/network/api_client.h"
#include "core/network/api_exception.h"
#include "core/network/session_storage.h"
#include "host_api/method_channels.h"
#include "host_api/native_channels.h"
#include "server_standin/standin_server.h"

namespace korvane::test {

// The outcome of a coroutine started by start().
template <typename T>
struct Outcome {
  std::optional<T> value;
  std::exception_ptr error;
  bool done = false;
};
struct Done {};

namespace detail {
template <typename T>
QCoro::Task<> capture(QCoro::Task<T> task, std::shared_ptr<Outcome<T>> out) {
  try {
    out->value = co_await std::move(task);
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}
inline QCoro::Task<> captureVoid(QCoro::Task<> task, std::shared_ptr<Outcome<Done>> out) {
  try {
    co_await std::move(task);
    out->value = Done{};
  } catch (...) {
    out->error = std::current_exception();
  }
  out->done = true;
}
}  // namespace detail

template <typename T>
std::shared_ptr<Outcome<T>> start(QCoro::Task<T>&& task) {
  auto out = std::make_shared<Outcome<T>>();
  detail::capture(std::move(task), out);
  return out;
}
inline std::shared_ptr<Outcome<Done>> start(QCoro::Task<>&& task) {
  auto out = std::make_shared<Outcome<Done>>();
  detail::captureVoid(std::move(task), out);
  return out;
}

// Runs the event loop until every outcome is in (fails the test after 20 s).
template <typename... O>
void waitAll(const O&... outcomes) {
  QElapsedTimer timer;
  timer.start();
  while (!(outcomes->done && ...) && timer.elapsed() < 20000) {
    QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
  }
  ASSERT_TRUE((outcomes->done && ...)) << "a coroutine did not finish in time";
}

template <typename T>
T run(QCoro::Task<T>&& task) {
  auto out = start(std::move(task));
  waitAll(out);
  if (out->error) std::rethrow_exception(out->error);
  return *out->value;
}
inline void run(QCoro::Task<>&& task) {
  auto out = start(std::move(task));
  waitAll(out);
  if (out->error) std::rethrow_exception(out->error);
}

// The ApiException a finished outcome failed with (fails the test otherwise).
template <typename T>
ApiException apiErrorOf(const std::shared_ptr<Outcome<T>>& out) {
  if (!out->error) {
    ADD_FAILURE() << "expected an ApiException, the call succeeded";
    return ApiException(std::nullopt, QString(), std::nullopt, QString());
  }
  try {
    std::rethrow_exception(out->error);
  } catch (const ApiException& e) {
    return e;
  } catch (const std::exception& e) {
    ADD_FAILURE() << "expected an ApiException, got: " << e.what();
  }
  return ApiException(std::nullopt, QString(), std::nullopt, QString());
}

template <typename T>
ApiException apiErrorOf(QCoro::Task<T>&& task) {
  auto out = start(std::move(task));
  waitAll(out);
  return apiErrorOf(out);
}

// The host's secure-storage channel, in memory. It answers on a later turn of
// the event loop, as the real store does.
class FakeSecureStore {
 public:
  explicit FakeSecureStore(host::MethodChannelRegistry& registry) {
    using host::ChannelArguments;
    namespace ch = host::channels;
    host::MethodChannel channel;
    channel.setMethod(ch::kSecureRead, [this](const ChannelArguments& a) {
      const QString key = a.value(ch::kArgKey).toString();
      return answer(QStringLiteral("read:") + key,
                    [this, key] { return entries.contains(key) ? QVariant(entries.value(key)) : QVariant(); });
    });
    channel.setMethod(ch::kSecureWrite, [this](const ChannelArguments& a) {
      const QString key = a.value(ch::kArgKey).toString();
      const QString value = a.value(ch::kArgValue).toString();
      return answer(QStringLiteral("write:") + key, [this, key, value] {
        entries.insert(key, value);
        return QVariant();
      });
    });
    channel.setMethod(ch::kSecureDelete, [this](const ChannelArguments& a) {
      const QString key = a.value(ch::kArgKey).toString();
      return answer(QStringLiteral("delete:") + key, [this, key] {
        entries.remove(key);
        return QVariant();
      });
    });
    registry.registerChannel(ch::kSecureStorage, std::move(channel));
  }

  // A store that gives way part-way through a run: counting the calls of
  // `kind` ("read", "write", "delete"; every call when empty) made from now
  // on, the nth fails, and with `onwards` every later one too. A failed call
  // changes nothing.
  void failCall(int nth, const QString& kind = QString(), bool onwards = false) {
    m_failKind = kind;
    m_failAt = nth;
    m_failOnwards = onwards;
    m_counted = 0;
  }
  void failFromCall(int nth, const QString& kind = QString()) { failCall(nth, kind, true); }
  void stopFailing() { m_failAt = 0; }

  QHash<QString, QString> entries;
  // Every call, as "read:key", "write:key", "delete:key", in the order made.
  QStringList calls;
  // Every call fails as an unreachable store does.
  bool unreachable = false;

 private:
  bool scriptedFailure(const QString& call) {
    if (m_failAt <= 0) return false;
    if (!m_failKind.isEmpty() && !call.startsWith(m_failKind + QLatin1Char(':'))) return false;
    ++m_counted;
    return m_counted == m_failAt || (m_failOnwards && m_counted > m_failAt);
  }

  template <typename F>
  QFuture<QVariant> answer(const QString& call, F&& effect) {
    calls.append(call);
    auto promise = std::make_shared<QPromise<QVariant>>();
    promise->start();
    const bool fail = scriptedFailure(call) || unreachable;
    QTimer::singleShot(0, [promise, fail, effect = std::forward<F>(effect)]() mutable {
      if (fail) {
        promise->setException(
            host::ChannelError(host::channels::kSecureStorageError, QStringLiteral("no keyring on this machine")));
      } else {
        promise->addResult(effect());
      }
      promise->finish();
    });
    return promise->future();
  }

  QString m_failKind;
  int m_failAt = 0;
  bool m_failOnwards = false;
  int m_counted = 0;
};

// A stand-in on its own free port with one user, a secure store of fakes and
// a session storage over them.
class StandinTest : public ::testing::Test {
 protected:
  // Started before the fixtures built on this one make their clients.
  StandinTest() {
    server.addUser({"u-7", "rana", "kalimat-sirr", "رنا", "admin"});
    server.start();
  }

  ApiConfig config(std::chrono::milliseconds idleTimeout = std::chrono::milliseconds(120000)) const {
    ApiConfig made = ApiConfig::forServer(QString::fromStdString(server.serverAddress()));
    made.idleTimeout = idleTimeout;
    return made;
  }

  // Signs in the way the login flow stores a session.
  void storeSession(SessionStorage& storage, const QString& token) {
    run(storage.saveAccessToken(token));
    run(storage.saveCredentials(QStringLiteral("kalimat-sirr"), QStringLiteral("rana")));
  }

  standin::StandinServer server;
  host::MethodChannelRegistry channels;
  FakeSecureStore secure{channels};
};

}  // namespace korvane::test
