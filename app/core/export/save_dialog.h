#pragma once

// Saving an exported file: the system's save dialog, reached through the
// host's file selector channel, and an all-or-nothing write of the bytes.

#include <QByteArray>
#include <QString>
#include <QStringList>

#include <QFuture>

#include <optional>

namespace korvane {

namespace host {
class MethodChannelRegistry;
}

struct SaveFileType {
  QString label;
  QStringList extensions;  // without the dot
};

// Opens the save dialog with one file-type group and a suggested name and
// nothing else. The chosen path, or none when the user cancelled. A missing
// channel or a failing dialog fails (host::ChannelError).
QFuture<std::optional<QString>> askSavePath(const host::MethodChannelRegistry* channels, const SaveFileType& type,
                                            const QString& suggestedName);

// Writes all bytes to the path, replacing a file there only once everything
// is written and flushed. Fails with std::runtime_error.
void writeWholeFile(const QString& path, const QByteArray& bytes);

}  // namespace korvane
