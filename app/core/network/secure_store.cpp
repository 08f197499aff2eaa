/*
 * Turns reads, writes and deletions of text entries into calls on the host's secure-storage
 * channel and waits for their answers. All three go through one helper, which picks the channel
 * and deals with a missing registry.
 */
#include "core/network/secure_store.h"

#include <qcoro/qcorofuture.h>

#include "host_api/native_channels.h"

namespace korvane {

namespace ch = host::channels;

QCoro::Task<std::optional<QString>> SecureStore::read(QString key) const {
  const host::ChannelArguments arguments{{ch::kArgKey, key}};
  const QFuture<QVariant> answer = call(ch::kSecureRead, arguments);
  const QVariant value = co_await answer;
  // Both a missing value and one whose text is empty end as none, so callers never receive an
  // empty string.
  if (!value.isValid() || value.isNull()) co_return std::nullopt;
  QString text = value.toString();
  if (text.isEmpty()) co_return std::nullopt;
  co_return text;
}

QCoro::Task<> SecureStore::write(QString key, QString value) const {
  const host::ChannelArguments arguments{{ch::kArgKey, key}, {ch::kArgValue, value}};
  const QFuture<QVariant> answer = call(ch::kSecureWrite, arguments);
  // The answer's value is dropped; waiting for it tells the caller when the write is over and
  // passes on its failure.
  co_await answer;
}

QCoro::Task<> SecureStore::remove(QString key) const {
  const host::ChannelArguments arguments{{ch::kArgKey, key}};
  const QFuture<QVariant> answer = call(ch::kSecureDelete, arguments);
  co_await answer;
}

QFuture<QVariant> SecureStore::call(const QString& method, const host::ChannelArguments& arguments) const {
  // Without a registry the call still returns a future, already failed, so callers meet this case
  // at their co_await like any other channel error.
  if (m_channels == nullptr) {
    return host::MethodChannel::failed(host::kChannelNotFound, QStringLiteral("no channel registry"));
  }
  return m_channels->invoke(ch::kSecureStorage, method, arguments);
}

}  // namespace korvane
