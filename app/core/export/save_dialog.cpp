/*
 * Asks the host for a save path over a method channel and writes bytes to a file as a whole. A
 * dialog answer arrives as a path or as none, while failures to write are thrown, so a caller that
 * writes inside a continuation receives them through its future.
 */
#include "core/export/save_dialog.h"

#include <QSaveFile>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

#include <QPromise>

#include "host_api/method_channels.h"
#include "host_api/native_channels.h"

namespace korvane {

QFuture<std::optional<QString>> askSavePath(const host::MethodChannelRegistry* channels, const SaveFileType& type,
                                            const QString& suggestedName) {
  namespace ch = host::channels;
  // Reported through the future instead of thrown here, so callers handle a missing registry like
  // a failed call.
  if (channels == nullptr) {
    QPromise<std::optional<QString>> promise;
    promise.start();
    promise.setException(host::ChannelError(host::kChannelNotFound, QStringLiteral("no file selector")));
    promise.finish();
    return promise.future();
  }
  QVariantMap group;
  group.insert(ch::kArgTypeGroupLabel, type.label);
  group.insert(ch::kArgTypeGroupExtensions, type.extensions);
  host::ChannelArguments arguments;
  arguments.insert(ch::kArgAcceptedTypeGroups, QVariantList{group});
  arguments.insert(ch::kArgSuggestedName, suggestedName);
  return channels->invoke(ch::kFileSelector, ch::kGetSavePath, arguments)
      .then([](const QVariant& answer) -> std::optional<QString> {
        // A null or empty answer names no file: the user cancelled.
        if (answer.isNull() || answer.toString().isEmpty()) return std::nullopt;
        return answer.toString();
      });
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw std::runtime_error(("cannot open " + path + ": " + file.errorString()).toStdString());
  // QSaveFile writes to a temporary file and replaces the target only in commit, so a failure here
  // leaves an existing file untouched. An error returns -1, which also differs from the size.
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  }
  if (!file.commit()) throw std::runtime_error(("cannot save " + path + ": " + file.errorString()).toStdString());
}

}  // namespace korvane
