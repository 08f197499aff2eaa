#pragma once

// Text entries of the platform's secure key-value store, reached through the
// host's secure-storage channel. A missing entry reads as none, and so does
// an empty one: it is what is left of an entry that could not be deleted and
// was emptied instead. A store that
// cannot be reached fails the call with the channel's error (there is no
// fallback here: callers that may live without the store choose their own).

#include <QFuture>
#include <QString>
#include <QVariant>

#include <optional>

#include <qcoro/qcorotask.h>

#include "host_api/method_channels.h"

namespace korvane {

class SecureStore {
 public:
  explicit SecureStore(host::MethodChannelRegistry* channels) : m_channels(channels) {}

  QCoro::Task<std::optional<QString>> read(QString key) const;
  QCoro::Task<> write(QString key, QString value) const;
  // Deleting a missing entry succeeds.
  QCoro::Task<> remove(QString key) const;

 private:
  QFuture<QVariant> call(const QString& method, const host::ChannelArguments& arguments) const;

  host::MethodChannelRegistry* m_channels;
};

}  // namespace korvane
