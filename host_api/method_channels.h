#pragma once

// Named message channels between the host and the application library. The
// host registers its native plugins here; the application calls them by name.
// Tests register in-memory fakes under the same names.

#include <QException>
#include <QFuture>
#include <QHash>
#include <QPromise>
#include <QString>
#include <QStringList>
#include <QVariant>

#include <functional>
#include <memory>
#include <utility>

namespace korvane::host {

// A failed channel call: a stable code and a readable message.
class ChannelError : public QException {
 public:
  ChannelError(QString code, QString message) : m_code(std::move(code)), m_message(std::move(message)) {
    m_what = (m_code + QStringLiteral(": ") + m_message).toStdString();
  }
  void raise() const override { throw *this; }
  ChannelError* clone() const override { return new ChannelError(*this); }
  const char* what() const noexcept override { return m_what.c_str(); }

  const QString& code() const { return m_code; }
  const QString& message() const { return m_message; }

 private:
  QString m_code;
  QString m_message;
  std::string m_what;
};

inline const QString kChannelNotFound = QStringLiteral("CHANNEL_NOT_FOUND");
inline const QString kMethodNotImplemented = QStringLiteral("NOT_IMPLEMENTED");

using ChannelArguments = QVariantMap;
using MethodHandler = std::function<QFuture<QVariant>(const ChannelArguments&)>;

// A channel answers method calls. Unknown methods fail with NOT_IMPLEMENTED.
class MethodChannel {
 public:
  MethodChannel() = default;
  explicit MethodChannel(QHash<QString, MethodHandler> methods) : m_methods(std::move(methods)) {}

  void setMethod(const QString& name, MethodHandler handler) { m_methods.insert(name, std::move(handler)); }
  bool hasMethod(const QString& name) const { return m_methods.contains(name); }

  QFuture<QVariant> invoke(const QString& method, const ChannelArguments& arguments) const {
    const auto it = m_methods.constFind(method);
    if (it == m_methods.constEnd()) {
      return failed(kMethodNotImplemented, QStringLiteral("unknown method '%1'").arg(method));
    }
    try {
      return it.value()(arguments);
    } catch (const ChannelError& error) {
      return failed(error.code(), error.message());
    }
  }

  static QFuture<QVariant> succeeded(const QVariant& value) {
    QPromise<QVariant> promise;
    promise.start();
    promise.addResult(value);
    promise.finish();
    return promise.future();
  }

  static QFuture<QVariant> failed(const QString& code, const QString& message) {
    QPromise<QVariant> promise;
    promise.start();
    promise.setException(ChannelError(code, message));
    promise.finish();
    return promise.future();
  }

 private:
  QHash<QString, MethodHandler> m_methods;
};

// A stream of events from the host (such as connectivity changes). Listening
// starts it; the handle that listen() gives back stops it when destroyed.
using EventSink = std::function<void(const QVariant& event)>;
using EventErrorSink = std::function<void(const ChannelError& error)>;

class EventSubscription {
 public:
  EventSubscription() = default;
  explicit EventSubscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  EventSubscription(EventSubscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, {})) {}
  EventSubscription& operator=(EventSubscription&& other) noexcept {
    if (this != &other) {
      cancel();
      m_cancel = std::exchange(other.m_cancel, {});
    }
    return *this;
  }
  EventSubscription(const EventSubscription&) = delete;
  EventSubscription& operator=(const EventSubscription&) = delete;
  ~EventSubscription() { cancel(); }

  void cancel() {
    if (auto cancel = std::exchange(m_cancel, {})) cancel();
  }

 private:
  std::function<void()> m_cancel;
};

// Starts delivering events to the sink; the returned function stops it.
using EventSource = std::function<std::function<void()>(EventSink onEvent)>;

// The registry the host fills before the application starts. Registration
// order is kept so that it can be checked.
class MethodChannelRegistry {
 public:
  void registerChannel(const QString& name, MethodChannel channel) {
    if (!m_channels.contains(name)) m_order.append(name);
    m_channels.insert(name, std::make_shared<MethodChannel>(std::move(channel)));
  }
  void unregisterChannel(const QString& name) {
    m_channels.remove(name);
    m_order.removeAll(name);
  }
  bool hasChannel(const QString& name) const { return m_channels.contains(name); }
  QStringList channelNames() const { return m_order; }

  void registerEventChannel(const QString& name, EventSource source) {
    if (!m_eventChannels.contains(name)) m_eventOrder.append(name);
    m_eventChannels.insert(name, std::make_shared<EventSource>(std::move(source)));
  }
  bool hasEventChannel(const QString& name) const { return m_eventChannels.contains(name); }
  QStringList eventChannelNames() const { return m_eventOrder; }

  // Listens to an event channel. A channel that does not exist reports
  // CHANNEL_NOT_FOUND to onError at once and delivers nothing.
  EventSubscription listen(const QString& channel, EventSink onEvent, EventErrorSink onError = {}) const {
    const auto it = m_eventChannels.constFind(channel);
    if (it == m_eventChannels.constEnd()) {
      if (onError) onError(ChannelError(kChannelNotFound, QStringLiteral("no event channel named '%1'").arg(channel)));
      return EventSubscription();
    }
    return EventSubscription((*it.value())(std::move(onEvent)));
  }

  // The reply is asynchronous: a value, or a ChannelError carried by the future.
  QFuture<QVariant> invoke(const QString& channel, const QString& method,
                           const ChannelArguments& arguments = {}) const {
    const auto it = m_channels.constFind(channel);
    if (it == m_channels.constEnd()) {
      return MethodChannel::failed(kChannelNotFound, QStringLiteral("no channel named '%1'").arg(channel));
    }
    return it.value()->invoke(method, arguments);
  }

 private:
  QHash<QString, std::shared_ptr<MethodChannel>> m_channels;
  QStringList m_order;
  QHash<QString, std::shared_ptr<EventSource>> m_eventChannels;
  QStringList m_eventOrder;
};

}  // namespace korvane::host
