#include "core/database/database_exception.h"

#include <sqlite3.h>

namespace korvane {

namespace {

struct FileProblem {
  const char* what = nullptr;  // what is wrong with the file, none for faults of the program or the data
  const char* advice = nullptr;
};

FileProblem problemOf(int code) {
  switch (code & 0xff) {
    case SQLITE_CORRUPT:
    case SQLITE_NOTADB:
      return {"ملف قاعدة البيانات تالف أو ليس ملف قاعدة بيانات", "استعد نسخة سليمة منه."};
    case SQLITE_CANTOPEN:
    case SQLITE_PERM:
    case SQLITE_AUTH:
    case SQLITE_IOERR:
      return {"تعذّرت قراءة ملف قاعدة البيانات أو الكتابة فيه", "تحقق من وجود الملف وصلاحياته ثم أعد المحاولة."};
    case SQLITE_READONLY:
      return {"ملف قاعدة البيانات أو المجلد الذي يحويه للقراءة فقط", "اسمح بالكتابة فيهما ثم أعد المحاولة."};
    case SQLITE_FULL:
      return {"القرص ممتلئ", "وفّر مساحة على القرص ثم أعد المحاولة."};
    case SQLITE_BUSY:
    case SQLITE_LOCKED:
      return {"ملف قاعدة البيانات مقفل من برنامج آخر", "أغلق البرنامج الآخر ثم أعد المحاولة."};
    default:
      return {};
  }
}

std::string fileMessage(const std::string& path, int code) {
  const FileProblem problem = problemOf(code);
  // The path is isolated left to right (U+2066 … U+2069), so that its
  // slashes stay in place inside the Arabic sentence.
  std::string message = "لم يُفتح ملف قاعدة البيانات «\u2066" + path + "\u2069» وتُرك كما هو دون أي تغيير: ";
  if (problem.what) return message + problem.what + ". " + problem.advice;
  return message + "تعذّر تجهيزه للعمل.";
}

}  // namespace

std::string DatabaseException::userMessageFor(int code) {
  const FileProblem problem = problemOf(code);
  if (!problem.what) return {};
  return std::string(problem.what) + "، فلم يتغير شيء. " + problem.advice;
}

DatabaseFileException::DatabaseFileException(const std::string& path, const std::string& detail, int code)
    : DatabaseException(Composed{}, fileMessage(path, code) + "\n" + detail, detail, code) {}

}  // namespace korvane
