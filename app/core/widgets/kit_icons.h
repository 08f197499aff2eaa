#pragma once

// Glyphs of the Material icon font used by the table, display and card kit
// (draw them with iconFont()).

#include <QColor>
#include <QIcon>
#include <QString>

namespace korvane::KitIcons {
inline const QString pencil = QString(QChar(0xe3c9));    // edit
inline const QString bin = QString(QChar(0xe872));       // delete
inline const QString moreVert = QString(QChar(0xe5d4));  // three vertical dots
inline const QString inbox = QString(QChar(0xe156));
inline const QString searchOff = QString(QChar(0xea76));  // crossed-out magnifier
inline const QString search = QString(QChar(0xe8b6));
inline const QString close = QString(QChar(0xe5cd));
inline const QString arrowUp = QString(QChar(0xe5d8));
inline const QString arrowDown = QString(QChar(0xe5db));
inline const QString unfoldMore = QString(QChar(0xe5d7));

// A glyph drawn as an icon of `pixelSize` in `colour`.
QIcon glyphIcon(const QString& glyph, qreal pixelSize, const QColor& colour);
}  // namespace korvane::KitIcons
