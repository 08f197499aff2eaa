// A damaged or unreachable file: refused (at open, or at its first write once
// its check beside the first reads has found the damage) with an Arabic
// message that names it and says it was left untouched, never written to;
// its files are its user's alone; and the
// failures a person can meet while saving (disk full, file locked) reach the
// caller in Arabic with nothing written.

#include <QDir>
#include <QFile>
#include <QFileInfo>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "core/utils/exception_text.h"
#include "database/dao_test_fixture.h"
#include "support/qtry.h"

namespace korvane::test {
namespace {

QByteArray bytesOf(const QString& path) {
  QFile file(path);
  if (!file.open(QIODevice::ReadOnly)) return {};
  return file.readAll();
}

void writeBytes(const QString& path, const QByteArray& bytes) {
  QFile file(path);
  ASSERT_TRUE(file.open(QIODevice::WriteOnly | QIODevice::Truncate));
  ASSERT_EQ(file.write(bytes), bytes.size());
}

std::string utf8(const char* text) { return text; }

class DatabaseFileTest : public DaoTest {
 protected:
  std::string firstRead() {
    return failureOf(db().run([](Tx& tx) { return tx.scalar<qint64>("SELECT COUNT(*) FROM projects"); }));
  }

  // A valid file of many pages, closed (its journal folded back in).
  QByteArray validFileWithRows() {
    write([this](Tx& tx) {
      projects().insertProject(tx, project("p1"));
      workshops().insertWorkshop(tx, workshop("w1", "p1"));
      for (int i = 0; i < 2000; ++i) {
        payments().insertWorkshopPayment(tx, workshopPayment(QStringLiteral("wp-%1").arg(i), "w1", "p1", i % 50));
      }
    });
    closeDb();
    return bytesOf(dbPath());
  }

  // Reads may run while the file's check runs; a write waits for its verdict,
  // so the first save is refused and nothing lands in the file.
  void expectRefusedAndUntouched(const QByteArray& contents, const char* englishDetail) {
    writeBytes(dbPath(), contents);
    const std::string failure =
        failureOf(db().transaction([this](Tx& tx) { projects().insertProject(tx, project("first")); }));
    const std::string path = QFileInfo(dbPath()).absoluteFilePath().toStdString();
    EXPECT_EQ(
        failure.rfind(utf8("لم يُفتح ملف قاعدة البيانات «\u2066") + path + utf8("\u2069» وتُرك كما هو دون أي تغيير"), 0),
        0u)
        << failure;
    EXPECT_NE(failure.find(englishDetail), std::string::npos) << failure;
    // Refused for the run: every later job fails alike, reads included.
    EXPECT_EQ(firstRead(), failure);
    EXPECT_EQ(failureOf(db().transaction([this](Tx& tx) { projects().insertProject(tx, project("new")); })), failure);
    closeDb();
    EXPECT_EQ(bytesOf(dbPath()), contents);
    EXPECT_FALSE(QFile::exists(dbPath() + "-wal"));
  }
};

TEST_F(DatabaseFileTest, AFileThatIsNotADatabaseIsRefused) {
  QByteArray junk;
  while (junk.size() < 8192) junk += "this is a note, not a database file; ";
  expectRefusedAndUntouched(junk, "file is not a database");
}

TEST_F(DatabaseFileTest, AFileCutShortIsRefused) {
  const QByteArray valid = validFileWithRows();
  ASSERT_GT(valid.size(), 16 * 4096);
  expectRefusedAndUntouched(valid.left(valid.size() / 2), "malformed");
}

TEST_F(DatabaseFileTest, AFileWithDamagedInnerPagesIsRefusedBeforeAnyWrite) {
  QByteArray damaged = validFileWithRows();
  // Scribble over a few pages in the middle; the header and the first pages
  // stay whole, so the file still opens and its schema reads.
  const int pageSize = 4096;
  const int middle = int(damaged.size() / pageSize / 2) * pageSize;
  for (int i = middle; i < middle + 3 * pageSize; ++i) damaged[i] = char(0x5A ^ (i & 0xFF));
  expectRefusedAndUntouched(damaged, "quick_check");
}

// The damage is told as soon as it is known, with the refusal that a write
// would meet, while only reads ran: the screens need not wait for a save.
TEST_F(DatabaseFileTest, DamageIsToldWithoutAnyWrite) {
  const QByteArray valid = validFileWithRows();
  QByteArray damaged = valid;
  const int pageSize = 4096;
  const int middle = int(damaged.size() / pageSize / 2) * pageSize;
  for (int i = middle; i < middle + 3 * pageSize; ++i) damaged[i] = char(0x5A ^ (i & 0xFF));
  QByteArray junk;
  while (junk.size() < 8192) junk += "this is a note, not a database file; ";
  const struct {
    const char* name;
    QByteArray contents;
    bool refused;
  } cases[] = {
      {"inner pages scribbled over (found beside the first reads)", damaged, true},
      {"not a database (found at open)", junk, true},
      {"sound", valid, false},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    closeDb();
    writeBytes(dbPath(), c.contents);
    int told = 0;
    QObject::connect(&db(), &AppDatabase::refused, &db(), [&told] { ++told; });
    firstRead();
    if (!c.refused) {
      // The check of a small file is over long before this.
      QTest::qWait(300);
      EXPECT_EQ(told, 0);
      EXPECT_FALSE(db().refusal());
      continue;
    }
    QTRY_COMPARE(told, 1);
    const std::string refusal = exceptionText(db().refusal()).toStdString();
    EXPECT_NE(refusal.find(utf8("ملف قاعدة البيانات تالف")), std::string::npos) << refusal;
    // The refusal is the one every job then meets, writes included.
    EXPECT_EQ(failureOf(db().transaction([this](Tx& tx) { projects().insertProject(tx, project("x")); })), refusal);
    closeDb();
    EXPECT_EQ(bytesOf(dbPath()), c.contents);
  }
}

TEST_F(DatabaseFileTest, AFolderInPlaceOfTheFileIsUnreadable) {
  ASSERT_TRUE(QDir().mkpath(dbPath()));
  const std::string failure = firstRead();
  EXPECT_NE(failure.find(QFileInfo(dbPath()).absoluteFilePath().toStdString()), std::string::npos) << failure;
  EXPECT_NE(failure.find(utf8("تعذّرت قراءة ملف قاعدة البيانات")), std::string::npos) << failure;
  EXPECT_NE(failure.find("unable to open database file"), std::string::npos) << failure;
}

TEST_F(DatabaseFileTest, AHealthyFileOpensAndKeepsItsRows) {
  validFileWithRows();
  EXPECT_EQ(firstRead(), "");
  EXPECT_EQ(await(payments().getWorkshopPaymentsByProject("p1")).size(), 2000u);
}

TEST_F(DatabaseFileTest, ADiskFullSaveFailsInArabicAndWritesNothing) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    workshops().insertWorkshop(tx, workshop("w1", "p1"));
  });
  // The file may not grow by a single page: as a full disk.
  await(db().customStatement("PRAGMA max_page_count = 1"));
  const std::string failure = failureOf(db().transaction([this](Tx& tx) {
    for (int i = 0; i < 500; ++i) {
      payments().insertWorkshopPayment(tx, workshopPayment(QStringLiteral("wp-%1").arg(i), "w1", "p1"));
    }
  }));
  EXPECT_EQ(failure.rfind(utf8("القرص ممتلئ، فلم يتغير شيء."), 0), 0u) << failure;
  EXPECT_NE(failure.find("database or disk is full"), std::string::npos) << failure;
  EXPECT_TRUE(await(payments().getWorkshopPaymentsByProject("p1")).empty());
}

TEST_F(DatabaseFileTest, AFileLockedByAnotherProgramFailsInArabicAfterTheBusyTimeout) {
  write([this](Tx& tx) {
    projects().insertProject(tx, project("p1"));
    workshops().insertWorkshop(tx, workshop("w1", "p1"));
  });
  RawDb other(dbPath());
  other.exec("BEGIN EXCLUSIVE");
  const std::string failure = failureOf(
      db().transaction([this](Tx& tx) { payments().insertWorkshopPayment(tx, workshopPayment("wp1", "w1", "p1")); }));
  other.exec("ROLLBACK");
  EXPECT_EQ(failure.rfind(utf8("ملف قاعدة البيانات مقفل من برنامج آخر، فلم يتغير شيء."), 0), 0u) << failure;
  EXPECT_NE(failure.find("database is locked"), std::string::npos) << failure;
  EXPECT_FALSE(await(payments().getWorkshopPaymentById("wp1")).has_value());
  // Once the other program lets go, the same save goes through.
  write([this](Tx& tx) { payments().insertWorkshopPayment(tx, workshopPayment("wp1", "w1", "p1")); });
  EXPECT_TRUE(await(payments().getWorkshopPaymentById("wp1")).has_value());
}

TEST(DatabaseExceptionText, ArabicForWhatAPersonCanMeetTheDetailForTheRest) {
  const struct {
    int code;
    const char* arabicStart;  // none: the detail alone
  } cases[] = {
      {SQLITE_FULL, "القرص ممتلئ"},
      {SQLITE_BUSY, "ملف قاعدة البيانات مقفل من برنامج آخر"},
      {SQLITE_BUSY_SNAPSHOT, "ملف قاعدة البيانات مقفل من برنامج آخر"},
      {SQLITE_LOCKED, "ملف قاعدة البيانات مقفل من برنامج آخر"},
      {SQLITE_READONLY, "ملف قاعدة البيانات أو المجلد الذي يحويه للقراءة فقط"},
      {SQLITE_READONLY_DIRECTORY, "ملف قاعدة البيانات أو المجلد الذي يحويه للقراءة فقط"},
      {SQLITE_CANTOPEN, "تعذّرت قراءة ملف قاعدة البيانات"},
      {SQLITE_IOERR_READ, "تعذّرت قراءة ملف قاعدة البيانات"},
      {SQLITE_PERM, "تعذّرت قراءة ملف قاعدة البيانات"},
      {SQLITE_CORRUPT, "ملف قاعدة البيانات تالف"},
      {SQLITE_NOTADB, "ملف قاعدة البيانات تالف"},
      {SQLITE_CONSTRAINT_PRIMARYKEY, nullptr},
      {SQLITE_CONSTRAINT_FOREIGNKEY, nullptr},
      {SQLITE_ERROR, nullptr},
      {0, nullptr},
  };
  for (const auto& c : cases) {
    const DatabaseException e("step: some detail", c.code);
    EXPECT_EQ(e.detail(), "step: some detail");
    EXPECT_EQ(e.code(), c.code);
    const std::string text = e.what();
    if (c.arabicStart) {
      EXPECT_EQ(text.rfind(c.arabicStart, 0), 0u) << c.code << ": " << text;
      EXPECT_EQ(text.substr(text.size() - std::string("\nstep: some detail").size()), "\nstep: some detail");
    } else {
      EXPECT_EQ(text, "step: some detail") << c.code;
    }
  }
}

#ifndef Q_OS_WIN
// The file and its log are readable by their user alone: a new file is made
// so, and one that an earlier build made readable by everyone is mended.
TEST_F(DatabaseFileTest, TheFileAndItsLogAreTheOwnersAlone) {
  auto mode = [](const QString& path) -> unsigned {
    struct stat info {};
    return ::stat(QFile::encodeName(path).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
  };
  for (const bool leftOpenByAnEarlierBuild : {false, true}) {
    SCOPED_TRACE(leftOpenByAnEarlierBuild ? "left readable by an earlier build" : "new");
    if (leftOpenByAnEarlierBuild) {
      closeDb();
      for (const char* suffix : {"", "-wal", "-shm"}) {
        QFile file(dbPath() + suffix);
        if (!file.exists()) {
          ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        }
        file.close();
        ASSERT_EQ(::chmod(QFile::encodeName(dbPath() + suffix).constData(), 0644), 0);
      }
    }
    const QString id = leftOpenByAnEarlierBuild ? QStringLiteral("p2") : QStringLiteral("p1");
    write([this, id](Tx& tx) { projects().insertProject(tx, project(id)); });
    for (const char* suffix : {"", "-wal", "-shm"}) {
      EXPECT_EQ(mode(dbPath() + suffix), 0600u) << suffix;
    }
  }
}
#endif

}  // namespace
}  // namespace korvane::test
