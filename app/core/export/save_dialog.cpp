#include "core/export/save_dialog.h"

#include <QSaveFile>
#include <QVariantList>
#include <QVariantMap>

#include <stdexcept>

#include <qcoro/qcorofuture.h>

#include "host_api/method_channels.h"
#include "host_api/native_channels.h"

namespace korvane {

QCoro::Task<std::optional<QString>> askSavePath(const host::MethodChannelRegistry* channels, SaveFileType type,
                                                QString suggestedName) {
  namespace ch = host::channels;
  if (channels == nullptr) throw host::ChannelError(host::kChannelNotFound, QString::fromLatin1("no file selector"));
  QVariantMap group;
  group.insert(ch::kArgTypeGroupLabel, type.label);
  group.insert(ch::kArgTypeGroupExtensions, type.extensions);
  host::ChannelArguments arguments;
  arguments.insert(ch::kArgAcceptedTypeGroups, QVariantList{group});
  arguments.insert(ch::kArgSuggestedName, suggestedName);
  const QVariant answer = co_await channels->invoke(ch::kFileSelector, ch::kGetSavePath, arguments);
  if (answer.isNull()) co_return std::nullopt;
  const QString path = answer.toString();
  // An empty answer names no file: the dialog gave nothing to write to.
  if (path.isEmpty()) co_return std::nullopt;
  co_return path;
}

void writeWholeFile(const QString& path, const QByteArray& bytes) {
  QSaveFile file(path);
  if (!file.open(QIODevice::WriteOnly))
    throw std::runtime_error(("cannot open " + path + ": " + file.errorString()).toStdString());
  if (file.write(bytes) != bytes.size()) {
    file.cancelWriting();
    throw std::runtime_error(("cannot write " + path + ": " + file.errorString()).toStdString());
  }
  if (!file.commit()) throw std::runtime_error(("cannot save " + path + ": " + file.errorString()).toStdString());
}

}  // namespace korvane
