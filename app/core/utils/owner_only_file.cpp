/*
 * Limits files to their owner through POSIX permission bits, and does nothing on Windows.
 */
#include "core/utils/owner_only_file.h"

#include <QFile>

#ifndef Q_OS_WIN
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#endif

namespace korvane {

bool keepToOwner([[maybe_unused]] QFileDevice& file) {
#ifdef Q_OS_WIN
  return true;
#else
  return file.setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner);
#endif
}

void prepareOwnerOnlyFile([[maybe_unused]] const QString& path, [[maybe_unused]] bool create) {
#ifndef Q_OS_WIN
  const QByteArray native = QFile::encodeName(path);
  if (create) {
    // O_EXCL makes this fail when the path already exists, so a new file is owner-only from its
    // first moment and an existing one goes on to the check below.
    const int fd = ::open(native.constData(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, S_IRUSR | S_IWUSR);
    if (fd >= 0) {
      ::close(fd);
      return;
    }
  }
  struct stat info {};
  if (::stat(native.constData(), &info) != 0 || !S_ISREG(info.st_mode)) return;
  // The owner's own bits stay: 0644 becomes 0600.
  if (info.st_mode & (S_IRWXG | S_IRWXO)) ::chmod(native.constData(), info.st_mode & S_IRWXU);
#endif
}

}  // namespace korvane
