/*
 * Grabs widgets into images and saves them as PNG files when an environment variable names a
 * folder; shot settles the event loop first, so pending layout and paint work is in the picture.
 */
#include "support/ui/test_images.h"

#include <QDir>
#include <QWidget>

#include "support/event_loop.h"

namespace korvane::test {

QString saveTestImage(const QImage& image, const QString& name) {
  const QString dir = qEnvironmentVariable("KORVANE_TEST_IMAGES");
  if (dir.isEmpty()) return {};
  // Saving an image does not create missing folders.
  QDir().mkpath(dir);
  const QString path = QDir(dir).filePath(name + QStringLiteral(".png"));
  image.save(path);
  return path;
}

QImage grabImage(QWidget* widget) { return widget->grab().toImage(); }

QImage shot(QWidget* widget, const QString& name) {
  settle();
  const QImage image = grabImage(widget);
  saveTestImage(image, name);
  return image;
}

}  // namespace korvane::test
