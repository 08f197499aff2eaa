/*
 * Turns font files compiled into the program into QFont objects that a thread can use. Bytes pass
 * from rawBytes, which caches them, through loadFromBytes, which registers them with Qt, and end
 * as family names in a thread_local record read by font and icons. The byte cache has no lock and
 * belongs to the UI thread, while the table of registered families is shared between threads
 * behind a mutex. A thread must load before it asks for a font, otherwise a logic_error is thrown.
 */
#include "core/pdf/pdf_fonts.h"

#include <QFile>
#include <QFontDatabase>
#include <QHash>
#include <QMutex>
#include <QMutexLocker>
#include <QPromise>

#include <atomic>
#include <stdexcept>

#include "core/theme/app_fonts.h"

namespace korvane {

const QString PdfFonts::kRegular = QStringLiteral("regular");
const QString PdfFonts::kMedium = QStringLiteral("medium");
const QString PdfFonts::kBold = QStringLiteral("bold");
const QString PdfFonts::kIcons = QStringLiteral("icons");

const char* const kPdfFontsNotLoadedMessage =
    "لم تُحمَّل خطوط PDF بعد: ابنِ المحتوى داخل buildContent لا قبلها، فهي لا تُحمّل الخطوط إلا قبل استدعائها.";

namespace {

struct AssetEntry {
  QString key;
  QString path;
};

// The list order is the order of reading, so it decides which of several missing files is
// reported.
const QList<AssetEntry>& assets() {
  static const QList<AssetEntry> list = {
      {PdfFonts::kRegular, QStringLiteral(":/fonts/Tajawal-Regular.ttf")},
      {PdfFonts::kMedium, QStringLiteral(":/fonts/Tajawal-Medium.ttf")},
      {PdfFonts::kBold, QStringLiteral(":/fonts/Tajawal-Bold.ttf")},
      {PdfFonts::kIcons, QStringLiteral(":/fonts/MaterialIconsPdf.ttf")},
  };
  return list;
}

// The UI thread's copy of the files' bytes.
PdfFontBytes& byteCache() {
  // Empty means not read yet; it is filled in one step after the whole set has been read and
  // registered.
  static PdfFontBytes cache;
  return cache;
}
// Counts completed reads of the whole set, not single files; a failed attempt adds nothing.
std::atomic<int> g_reads{0};

// Fonts made from bytes are known to Qt process-wide; each distinct file is
// registered once and its family name kept, so that workers only look it up.
QMutex& registryMutex() {
  static QMutex mutex;
  return mutex;
}
QHash<QByteArray, QString>& registeredFamilies() {
  static QHash<QByteArray, QString> families;
  return families;
}

// The lock is held from the lookup through the insert, so two threads bringing the same bytes
// cannot both register them.
QString familyOf(const QString& key, const QByteArray& bytes) {
  if (bytes.isEmpty()) throw std::runtime_error(("PDF font '" + key + "' is empty").toStdString());
  QMutexLocker lock(&registryMutex());
  // Hash and length form the key: a hash of 77 over 1200 bytes gives "77:1200".
  const QByteArray digest = QByteArray::number(qHash(bytes)) + ':' + QByteArray::number(bytes.size());
  auto it = registeredFamilies().constFind(digest);
  if (it != registeredFamilies().constEnd()) return it.value();
  const int id = QFontDatabase::addApplicationFontFromData(bytes);
  const QStringList families = id < 0 ? QStringList() : QFontDatabase::applicationFontFamilies(id);
  // Thrown before the insert, so unreadable data leaves no entry behind.
  if (families.isEmpty()) throw std::runtime_error(("PDF font '" + key + "' cannot be read").toStdString());
  registeredFamilies().insert(digest, families.first());
  return families.first();
}

struct ThreadFonts {
  bool loaded = false;
  QString regular;
  QString medium;
  QString bold;
  QString icons;
};

ThreadFonts& threadFonts() {
  thread_local ThreadFonts fonts;
  return fonts;
}

const ThreadFonts& loadedFonts() {
  const ThreadFonts& fonts = threadFonts();
  if (!fonts.loaded) throw std::logic_error(kPdfFontsNotLoadedMessage);
  return fonts;
}

QFont makeFont(const QString& family, QFont::Weight weight, qreal pointSize) {
  QFont font(family);
  font.setPointSizeF(pointSize);
  font.setWeight(weight);
  // Outlines as the font draws them; the PDF is not a screen. Fallback
  // fonts stay allowed, so a sign the font lacks is drawn, not a box.
  font.setHintingPreference(QFont::PreferNoHinting);
  font.setKerning(true);
  return font;
}

}  // namespace

QByteArray PdfFonts::_read(const QString& path) {
  registerApplicationFonts();  // makes the compiled-in resources available
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) throw std::runtime_error(("cannot read font " + path).toStdString());
  return file.readAll();
}

// Errors travel inside the returned future instead of being thrown at the caller, and a later call
// tries the files again.
QFuture<PdfFontBytes> PdfFonts::rawBytes() {
  if (byteCache().isEmpty()) {
    try {
      PdfFontBytes read;
      for (const AssetEntry& asset : assets()) read.insert(asset.key, _read(asset.path));
      // Known to Qt from here, so that build workers only look the families
      // up: adding a font notifies the application, which belongs here.
      for (auto it = read.constBegin(); it != read.constEnd(); ++it) familyOf(it.key(), it.value());
      ++g_reads;
      byteCache() = read;
    } catch (...) {
      QPromise<PdfFontBytes> promise;
      promise.start();
      promise.setException(std::current_exception());
      promise.finish();
      return promise.future();
    }
  }
  return QtFuture::makeReadyFuture(byteCache());
}

// The names are gathered in a local record and assigned last, so an exception leaves the thread
// unloaded, not half loaded.
void PdfFonts::loadFromBytes(const PdfFontBytes& bytes) {
  if (threadFonts().loaded) return;
  ThreadFonts made;
  for (const AssetEntry& asset : assets()) {
    // Checked before the lookups below, because value() of an absent key gives an empty array,
    // which familyOf would report as an empty font.
    if (!bytes.contains(asset.key)) throw std::runtime_error(("PDF font '" + asset.key + "' is missing").toStdString());
  }
  made.regular = familyOf(kRegular, bytes.value(kRegular));
  made.medium = familyOf(kMedium, bytes.value(kMedium));
  made.bold = familyOf(kBold, bytes.value(kBold));
  made.icons = familyOf(kIcons, bytes.value(kIcons));
  made.loaded = true;
  threadFonts() = made;
}

// The future is already finished when then() is called, so the continuation runs at once on the
// calling thread and fills that thread's record.
QFuture<void> PdfFonts::loadFonts() {
  if (isLoaded()) return QtFuture::makeReadyFuture();
  return rawBytes().then([](const PdfFontBytes& bytes) { loadFromBytes(bytes); });
}

bool PdfFonts::isLoaded() { return threadFonts().loaded; }

// Families registered with Qt stay registered, so loading again finds them by digest.
void PdfFonts::unload() { threadFonts() = ThreadFonts(); }

QFont PdfFonts::font(PdfWeight weight, qreal pointSize) {
  const ThreadFonts& fonts = loadedFonts();
  switch (weight) {
    case PdfWeight::medium:
      return makeFont(fonts.medium, QFont::Medium, pointSize);
    case PdfWeight::bold:
      return makeFont(fonts.bold, QFont::Bold, pointSize);
    case PdfWeight::normal:
      break;
  }
  return makeFont(fonts.regular, QFont::Normal, pointSize);
}

QFont PdfFonts::icons(qreal pointSize) { return makeFont(loadedFonts().icons, QFont::Normal, pointSize); }

void PdfFonts::resetCacheForTests() { byteCache().clear(); }

int PdfFonts::readCountForTests() { return g_reads; }

}  // namespace korvane
