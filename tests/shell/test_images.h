#pragma once

// Rendered images of the shell tests, kept for a person to look at: written
// to $KORVANE_TEST_IMAGES when set, else to the system's temporary folder.

#include <QDir>
#include <QImage>
#include <QString>
#include <QWidget>

namespace korvane::test_images {

inline QString saveTestImage(const QImage& image, const QString& name) {
  QString dir = qEnvironmentVariable("KORVANE_TEST_IMAGES");
  if (dir.isEmpty()) dir = QDir::temp().filePath(QStringLiteral("korvane-shell-images"));
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  image.save(path);
  return path;
}

inline QImage grabImage(QWidget* widget) { return widget->grab().toImage(); }

}  // namespace korvane::test_images
