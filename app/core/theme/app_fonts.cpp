/*
 * Loads the compiled-in font files into Qt's font database once, logging each failure and going on
 * with the rest.
 */
#include "core/theme/app_fonts.h"

#include <QDebug>
#include <QFontDatabase>
#include <QString>

// Q_INIT_RESOURCE must be used outside any namespace, hence a function at file level.
static void initFontResources() { Q_INIT_RESOURCE(korvane_fonts); }

namespace korvane {

void registerApplicationFonts() {
  static bool registered = false;
  if (registered) return;
  registered = true;
  initFontResources();
  for (const char* file : {"Tajawal-Regular.ttf", "Tajawal-Medium.ttf", "Tajawal-Bold.ttf", "MaterialIconsPdf.ttf"}) {
    const QString path = QStringLiteral(":/fonts/") + QLatin1String(file);
    if (QFontDatabase::addApplicationFont(path) < 0) qWarning() << "could not load font" << path;
  }
}

}  // namespace korvane
