/*
 * Checks how SyncStateStore keeps the time of the last sync in sync_state.json, using a real file
 * in a temporary folder. The reading tests put raw bytes in place and then build a fresh store on
 * the folder. The writing tests go through setLastSync and look at the text, the mode or the value
 * read back. A fixed zone three hours ahead of UTC holds during each test, so a mix-up of local
 * and UTC time changes the result. An unusable file reads as no last sync, while a failed write
 * throws.
 */
#include <gtest/gtest.h>
#include <QFile>

#ifndef Q_OS_WIN
#include <sys/stat.h>
#endif

#include "core/sync/sync_state_store.h"
#include "rules/qt_printers.h"
#include "support/temp_dir.h"
#include "sync/local_zone.h"

using namespace korvane;

namespace {

class SyncStateStoreTest : public test::TempDirTest {
 protected:
  // As a fixture member the zone is set before the test body runs, so the local times built there
  // already use it, and TZ is put back after each test.
  test::LocalZone m_zone;
  QString folder() const { return m_dir.path(); }
  // Opening with WriteOnly truncates, so each call replaces the earlier content. The file closes
  // at the end of the function, which flushes it before a store reads it. A failed ASSERT leaves
  // this helper alone; the calling test goes on.
  void writeFile(const QByteArray& content) {
    QFile file(path("sync_state.json"));
    ASSERT_TRUE(file.open(QIODevice::WriteOnly));
    file.write(content);
  }
  // A file that can't be opened gives an empty array, the same as an empty file.
  QByteArray fileContent() {
    QFile file(path("sync_state.json"));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
  }
};

}  // namespace

// Every case has to end as nullopt, not as an exception or a default time. The last case passes
// its length of 4 because the bytes contain a NUL, where a C string would end.
TEST_F(SyncStateStoreTest, FilesThatAreNotAValidStateReadAsNone) {
  const struct {
    const char* name;
    QByteArray content;
  } cases[] = {
      {"empty", ""},
      {"format version 1", R"({"version":1,"last_sync":"2024-03-05T10:00:00.000Z"})"},
      {"no version", R"({"last_sync":"2024-03-05T10:00:00.000Z"})"},
      {"version as a text", R"({"version":"2","last_sync":"2024-03-05T10:00:00.000Z"})"},
      {"no last_sync", R"({"version":2})"},
      {"last_sync as a number", R"({"version":2,"last_sync":1709632800000})"},
      {"last_sync that is no time", R"({"version":2,"last_sync":"أمس"})"},
      {"an array", R"([2,"2024-03-05T10:00:00.000Z"])"},
      {"not JSON", "version=2"},
      {"cut short", R"({"version":2,"last_sync":"2024-03-05T10:0)"},
      {"bytes that are not text", QByteArray("\xff\xfe\x00\x01", 4)},
  };
  for (const auto& c : cases) {
    writeFile(c.content);
    EXPECT_EQ(SyncStateStore(folder()).lastSync(), std::nullopt) << c.name;
  }
  QFile::remove(path("sync_state.json"));
  EXPECT_EQ(SyncStateStore(folder()).lastSync(), std::nullopt) << "no file";
}

TEST_F(SyncStateStoreTest, ValidFilesReadAsLocalTime) {
  const struct {
    const char* name;
    QByteArray content;
    QDateTime expected;
  } cases[] = {
      {"milliseconds", R"({"version":2,"last_sync":"2024-03-05T10:00:00.250Z"})",
       QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 250), Qt::UTC)},
      {"microseconds cut to milliseconds", R"({"version":2,"last_sync":"2024-03-05T10:00:00.250999Z"})",
       QDateTime(QDate(2024, 3, 5), QTime(10, 0, 0, 250), Qt::UTC)},
      {"version 2.0 written as a decimal", R"({"version":2.0,"last_sync":"2024-03-05T10:00:00Z"})",
       QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC)},
  };
  for (const auto& c : cases) {
    writeFile(c.content);
    const auto time = SyncStateStore(folder()).lastSync();
    ASSERT_TRUE(time) << c.name;
    // The expected value is in UTC and the result in local time, so the instants are compared in
    // milliseconds and the time spec separately.
    EXPECT_EQ(time->toMSecsSinceEpoch(), c.expected.toMSecsSinceEpoch()) << c.name;
    EXPECT_EQ(time->timeSpec(), Qt::LocalTime) << c.name;
  }
}

TEST_F(SyncStateStoreTest, WritesTheUtcFormAndReadsTheSameInstant) {
  SyncStateStore store(folder());
  const QDateTime local(QDate(2024, 3, 5), QTime(1, 2, 3, 45), Qt::LocalTime);
  store.setLastSync(local);
  // 01:02:03.045 local minus three hours is 22:02:03.045 on the day before, so the date in the
  // file changes too.
  EXPECT_EQ(fileContent(), R"({"version":2,"last_sync":"2024-03-04T22:02:03.045Z"})");
  EXPECT_EQ(store.lastSync(), local);
  // A second store on the same folder sees the same file.
  EXPECT_EQ(SyncStateStore(folder()).lastSync(), local);

  const QDateTime later = local.addDays(1);
  store.setLastSync(later);
  EXPECT_EQ(store.lastSync(), later);
}

TEST_F(SyncStateStoreTest, ResetRemovesTheFile) {
  SyncStateStore store(folder());
  store.reset();  // no file: nothing to do
  store.setLastSync(QDateTime(QDate(2024, 3, 5), QTime(10, 0), Qt::UTC));
  ASSERT_TRUE(QFile::exists(path("sync_state.json")));
  store.reset();
  EXPECT_FALSE(QFile::exists(path("sync_state.json")));
  EXPECT_EQ(store.lastSync(), std::nullopt);
  store.reset();
}

TEST_F(SyncStateStoreTest, AWriteThatFailsIsPassedOn) {
  // The folder's place is taken by a file.
  QFile blocker(path("support"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  // The store's file would be support/sync_state.json, which can't exist below a plain file.
  SyncStateStore store(path("support"));
  try {
    store.setLastSync(QDateTime::currentDateTime());
    FAIL() << "the write should fail";
  } catch (const SyncStateWriteError& e) {
    EXPECT_TRUE(e.message().contains(QStringLiteral("sync_state.json"))) << e.what();
  }
  // The time that could not be written must not be reported from memory either.
  EXPECT_EQ(store.lastSync(), std::nullopt);
}

TEST_F(SyncStateStoreTest, TheFileLivesInTheSupportFolder) {
  EXPECT_EQ(SyncStateStore(folder()).filePath(), path("sync_state.json"));
  // Without a folder, the platform's application data folder.
  EXPECT_TRUE(SyncStateStore().filePath().endsWith(QStringLiteral("/sync_state.json")));
}

#ifndef Q_OS_WIN
// Its file is readable by its user alone, also when an earlier build left it
// readable by everyone.
TEST_F(SyncStateStoreTest, TheFileIsTheOwnersAlone) {
  // Gives the permission bits without the file type. A file that can't be read by stat gives 0,
  // which fails the comparison with 0600.
  auto mode = [this] {
    struct stat info {};
    return ::stat(QFile::encodeName(path("sync_state.json")).constData(), &info) == 0 ? info.st_mode & 0777 : 0;
  };
  SyncStateStore store(folder());
  store.setLastSync(QDateTime(QDate(2024, 3, 5), QTime(1, 2, 3)));
  EXPECT_EQ(mode(), 0600u);
  // Adds read rights for group and others, so the next write has to narrow the mode of an existing
  // file.
  ASSERT_EQ(::chmod(QFile::encodeName(path("sync_state.json")).constData(), 0644), 0);
  store.setLastSync(QDateTime(QDate(2024, 3, 6), QTime(1, 2, 3)));
  EXPECT_EQ(mode(), 0600u);
}
#endif
