#pragma once

// The report fonts and the design unit of every PDF report.
//
// Sizes in reports are design pixels of an 800-px-wide page; pdfScale turns
// them into points so that 800 px is exactly the width between the 1 cm
// margins of an A4 page. The PDF is written at 72 dpi, so a point is one
// device unit.
//
// The font files are read once per run on the UI thread (rawBytes); a build
// worker gets a copy of the bytes and makes its own fonts from them
// (loadFromBytes). Text may be made only on a thread whose fonts are loaded.

#include <QByteArray>
#include <QColor>
#include <QFont>
#include <QFuture>
#include <QMap>
#include <QRgb>
#include <QString>

namespace korvane {

inline constexpr qreal kPdfPageWidth = 595.275590551181;
inline constexpr qreal kPdfPageHeight = 841.8897637795275;
inline constexpr qreal kPdfMargin = 28.34645669291339;
inline constexpr qreal pdfScale = (kPdfPageWidth - 2 * kPdfMargin) / 800;

inline constexpr qreal pdfPx(qreal px) { return px * pdfScale; }

enum class PdfWeight { normal, medium, bold };

// An ARGB colour with the same alpha, red, green and blue.
inline QColor pdfColor(QRgb argb) { return QColor::fromRgba(argb); }

using PdfFontBytes = QMap<QString, QByteArray>;

class PdfFonts {
 public:
  PdfFonts() = delete;

  // Keys of the four font files.
  static const QString kRegular;
  static const QString kMedium;
  static const QString kBold;
  static const QString kIcons;

  // The bytes of the four font files, read on first use in the order
  // regular, medium, bold, icons, and kept for the run. A missing file
  // fails (std::runtime_error) and leaves the cache empty.
  static QFuture<PdfFontBytes> rawBytes();

  // Makes the current thread's fonts from the bytes, unless they are made
  // already. A missing entry fails (std::runtime_error).
  static void loadFromBytes(const PdfFontBytes& bytes);

  // loadFromBytes of rawBytes(), when this thread's fonts are not loaded.
  static QFuture<void> loadFonts();

  static bool isLoaded();
  // Drops this thread's fonts (a build worker does this when it ends).
  static void unload();

  // This thread's font of a weight, or the icon font; at a size in points.
  // Fails with the state error of pdfText when the fonts are not loaded.
  static QFont font(PdfWeight weight, qreal pointSize);
  static QFont icons(qreal pointSize);

  // The bytes of one asset (a Qt resource path).
  static QByteArray _read(const QString& path);

  // Only for tests: forgets the cached bytes so that the next read goes to
  // the files again, and counts the reads.
  static void resetCacheForTests();
  static int readCountForTests();
};

// Why text made outside the content builder fails.
extern const char* const kPdfFontsNotLoadedMessage;

}  // namespace korvane
