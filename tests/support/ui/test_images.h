#pragma once

// Rendered images of the widget and shell tests, kept for a person to look
// at: written as <name>.png to the folder $KORVANE_TEST_IMAGES when it is
// set, and nowhere otherwise.

#include <QImage>
#include <QString>

class QWidget;

namespace korvane::test {

// Writes the image when $KORVANE_TEST_IMAGES is set; returns the file's path,
// or empty when nothing was written.
QString saveTestImage(const QImage& image, const QString& name);

// What the widget shows now.
QImage grabImage(QWidget* widget);

// Settles the event loop, grabs the widget, writes the image (as
// saveTestImage) and returns it.
QImage shot(QWidget* widget, const QString& name);

}  // namespace korvane::test
