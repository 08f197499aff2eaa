// The real korvane program as a process, in a folder of its own with either
// an empty "data" folder or the stand-in application library.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLibraryInfo>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include <unistd.h>

#include "support/qtry.h"
#include "support/temp_dir.h"

namespace korvane::host {
namespace {

constexpr int kTimeoutMs = 30000;

class ProgramTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("runtime")));
    // The folder named by XDG_RUNTIME_DIR has to belong to its user alone, so only the owner gets
    // any rights.
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // A program folder holding korvane and its "data" folder, with or without
  // the application library.
  QString installProgram(const QString& name, bool withApplication) {
    const QString folder = path(name);
    EXPECT_TRUE(QDir(folder).mkpath(QStringLiteral("data")));
    const QString program = QDir(folder).filePath(QStringLiteral("korvane"));
    // The program is copied so that its own location is the test's folder, which makes the "data"
    // folder beside it the one it looks in.
    EXPECT_TRUE(QFile::copy(QStringLiteral(KORVANE_PROGRAM), program));
    if (withApplication) {
      EXPECT_TRUE(QFile::copy(QStringLiteral(KORVANE_FAKE_APP_LIBRARY),
                              QDir(folder).filePath(QStringLiteral("data/libapp.so"))));
    }
    return program;
  }

  QProcessEnvironment environment(const QString& record, bool closeWhenShown) const {
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    env.insert(QStringLiteral("XDG_RUNTIME_DIR"), path(QStringLiteral("runtime")));
    env.insert(QStringLiteral("KORVANE_FAKE_APP_RECORD"), record);
    // Always written, even as "0", so that a value inherited from the caller's environment cannot
    // close the window.
    env.insert(QStringLiteral("KORVANE_FAKE_APP_CLOSE"), closeWhenShown ? QStringLiteral("1") : QStringLiteral("0"));
    // An inherited value would make the program quit after its first frame and spoil the tests
    // that expect something else.
    env.remove(QStringLiteral("KORVANE_FIRST_FRAME_EXIT"));
    return env;
  }

  static QStringList lines(const QString& file) {
    QFile in(file);
    // A record that does not exist yet gives no lines, which lets a test poll it while the program
    // is still starting.
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

// The program says which file it tried and what the loader made of it.
TEST_F(ProgramTest, AnApplicationLibraryThatWillNotLoadExitsWithOneAndSaysWhy) {
  enum class Library { missing, notALibrary, withoutEntryPoint };
  const struct {
    const char* name;
    Library library;
    const char* says;  // after the library's path
  } cases[] = {
      {"missing", Library::missing, ": no such file"},
      {"garbage", Library::notALibrary, ": Cannot load library "},
      {"no-entry", Library::withoutEntryPoint, " has no entry point korvaneAppMain"},
  };
  for (const auto& c : cases) {
    const QString folder = path(QString::fromLatin1(c.name));
    // Installed without the library in each case, so the branches below decide what, if anything,
    // lies at that path.
    const QString program = installProgram(QString::fromLatin1(c.name), false);
    const QString library = QDir(folder).filePath(QStringLiteral("data/libapp.so"));
    if (c.library == Library::notALibrary) {
      QFile file(library);
      ASSERT_TRUE(file.open(QIODevice::WriteOnly));
      // The file exists but has only 13 bytes, fewer than the header of a shared library.
      file.write("not a library");
    } else if (c.library == Library::withoutEntryPoint) {
      // A real shared library that is not the application.
      ASSERT_TRUE(
          QFile::link(QLibraryInfo::path(QLibraryInfo::LibrariesPath) + QStringLiteral("/libQt6Core.so.6"), library));
    }
    QProcess process;
    process.setProcessEnvironment(environment(path(QStringLiteral("record.txt")), true));
    process.start(program, {});
    ASSERT_TRUE(process.waitForFinished(kTimeoutMs)) << c.name;
    // Checked apart from the exit code, so that a crash is not mistaken for an orderly exit with
    // 1.
    EXPECT_EQ(process.exitStatus(), QProcess::NormalExit) << c.name;
    EXPECT_EQ(process.exitCode(), 1) << c.name;
    const QString error = QString::fromLocal8Bit(process.readAllStandardError());
    EXPECT_TRUE(error.contains(QStringLiteral("Failed to create view controller.\n"))) << error.toStdString();
    // The text must follow the full path directly, which shows that the library beside the program
    // was the one tried.
    EXPECT_TRUE(error.contains(library + QString::fromLatin1(c.says))) << error.toStdString();
    if (c.library == Library::notALibrary) {
      // This is the dynamic loader's own reason, so the program has to pass that on and not only
      // its general message.
      EXPECT_TRUE(error.contains(QStringLiteral("file too short"))) << error.toStdString();
    }
  }
}

TEST_F(ProgramTest, ALibraryPlantedInTheWorkingDirectoryNeverRuns) {
  // The program's own data folder stays empty, so the planted copy is the only library it could
  // pick up.
  const QString program = installProgram(QStringLiteral("app"), false);
  // The working directory holds what looks like the application.
  const QString planted = path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir(planted).mkpath(QStringLiteral("data")));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(KORVANE_FAKE_APP_LIBRARY), QDir(planted).filePath(QStringLiteral("data/libapp.so"))));

  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  // A lookup relative to the working directory would find data/libapp.so here, since the planted
  // folder has the same layout as an installed one.
  process.setWorkingDirectory(planted);
  process.setProcessEnvironment(environment(record, true));
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  EXPECT_EQ(process.exitCode(), 1);
  // The exit code alone would not show whether the planted code ran before the failure. The record
  // would, because the entry point writes to it.
  EXPECT_FALSE(QFile::exists(record));
}

TEST_F(ProgramTest, TheApplicationGetsItsArgumentsInOrderAndClosingTheWindowExitsWithZero) {
  const QString program = installProgram(QStringLiteral("app"), true);
  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  // The window is closed by the library once it is shown, so the process ends without any help
  // from the test.
  process.setProcessEnvironment(environment(record, true));
  // Through the shell, so that one argument can be a byte that is not UTF-8.
  process.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" first 'ثانٍ' 'with space' \"$(printf '\\377')\" last"), program});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs)) << process.readAllStandardError().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

  // Builds the line the library writes for an argument: "first" becomes "arg 6669727374". An empty
  // argument leaves "arg " with its trailing space, which lines() keeps.
  const auto arg = [](const QByteArray& utf8) { return QStringLiteral("arg ") + QString::fromLatin1(utf8.toHex()); };
  // The shell's printf '\377' gives the single byte 0xFF, which can never occur in UTF-8. It
  // arrives as an empty argument in fourth place, so "last" is still the fifth.
  const QStringList expected = {arg("first"),
                                arg(QStringLiteral("ثانٍ").toUtf8()),
                                arg("with space"),
                                arg(""),
                                arg("last"),
                                QStringLiteral("entry window-visible=0"),
                                QStringLiteral("program korvane 1.0.0+1 icon=1"),
                                QStringLiteral("paint window-visible=0"),
                                QStringLiteral("shown 1280x720")};
  // The whole record is compared, so the order counts as well: name, version and icon are set
  // before the entry point runs, and the paint comes before the window is shown.
  EXPECT_EQ(lines(record), expected);
}

TEST_F(ProgramTest, OnAScaledScreenTheWindowIsScaledOnceNotTwice) {
  const QString program = installProgram(QStringLiteral("app"), true);
  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  QProcessEnvironment env = environment(record, true);
  // 150 %: Qt scales the window's logical pixels by itself.
  env.insert(QStringLiteral("QT_SCALE_FACTOR"), QStringLiteral("1.5"));
  process.setProcessEnvironment(env);
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  // The library reports logical pixels. If the host applied the 150 % as well, the size would read
  // 1920x1080.
  EXPECT_TRUE(lines(record).contains(QStringLiteral("shown 1280x720")))
      << lines(record).join(QLatin1Char('|')).toStdString();
}

TEST_F(ProgramTest, AFailingEntryPointEndsTheRunWithOne) {
  const QString program = installProgram(QStringLiteral("app"), true);
  QProcess process;
  // The window is not asked to close, so the process can only end because of the entry point's
  // answer.
  QProcessEnvironment env = environment(path(QStringLiteral("record.txt")), false);
  env.insert(QStringLiteral("KORVANE_FAKE_APP_RESULT"), QStringLiteral("3"));
  process.setProcessEnvironment(env);
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  // The library answered 3, but the program exits with 1: the entry point's number is not passed
  // on.
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("The application failed to start.\n"));
}

TEST_F(ProgramTest, ASecondCopyHandsOverToTheRunningOneAndOpensNothing) {
  const QString program = installProgram(QStringLiteral("app"), true);
  const QString firstRecord = path(QStringLiteral("first.txt"));
  QProcess first;
  // The first copy is told to stay open, as it must still be running when the second one starts.
  first.setProcessEnvironment(environment(firstRecord, false));
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted(kTimeoutMs));
  // Waiting for the shown window makes sure that the first copy has started completely and is in
  // its event loop, ready to answer.
  QTRY_VERIFY_WITH_TIMEOUT(lines(firstRecord).contains(QStringLiteral("shown 1280x720")), kTimeoutMs);

  const QString secondRecord = path(QStringLiteral("second.txt"));
  QProcess second;
  // The second copy shares the runtime folder with the first, which is how they meet, but has a
  // record of its own, so anything it opened would show up there.
  second.setProcessEnvironment(environment(secondRecord, true));
  second.start(program, {QStringLiteral("again")});
  // The running copy answers from its event loop; let it run while waiting.
  QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, kTimeoutMs);
  // Handing over counts as success, unlike the next test, where nobody answers and the exit code
  // is 1.
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(secondRecord));
  // The first copy must survive the handover and keep running.
  EXPECT_EQ(first.state(), QProcess::Running);

  // Nothing else would end the first copy, so it is killed and then waited for before its QProcess
  // is destroyed.
  first.kill();
  first.waitForFinished(kTimeoutMs);
}

TEST_F(ProgramTest, ASecondCopyThatCannotReachTheRunningOneExitsWithAMessage) {
  const QString program = installProgram(QStringLiteral("app"), true);
  // A live holder of the claim that answers nobody.
  QLockFile claim(QDir(path(QStringLiteral("runtime"))).filePath(QStringLiteral("korvane.lock")));
  // The test process itself holds the lock. It is alive, so the lock does not count as stale and
  // the program cannot take it over. The 0 means not to wait for it.
  ASSERT_TRUE(claim.tryLock(0));

  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  process.setProcessEnvironment(environment(record, true));
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  // A copy that cannot hand over must not end like a successful one, and it must tell the user why
  // nothing opened.
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("كورفان يعمل بالفعل."));
  // Failing to reach the other copy is no reason to start anyway: the entry point must not have
  // run.
  EXPECT_FALSE(QFile::exists(record));
}

// A runtime folder where no lock can be made says nothing about another copy:
// the program says what failed and starts.
TEST_F(ProgramTest, ALockFileThatCannotBeCreatedIsReportedAndTheProgramStarts) {
  const QString program = installProgram(QStringLiteral("app"), true);
  const QString readOnly = path(QStringLiteral("read-only"));
  ASSERT_TRUE(QDir().mkpath(readOnly));
  // The folder can be entered and read, but no file can be created in it.
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::ExeOwner);

  // The record lies outside the read-only folder, so the library can still write it.
  const QString record = path(QStringLiteral("record.txt"));
  QProcessEnvironment env = environment(record, true);
  // Qt rejects a runtime folder it cannot write and falls back to the
  // temporary folder: both are read-only here.
  env.insert(QStringLiteral("XDG_RUNTIME_DIR"), readOnly);
  // Without this the fallback would find a writable folder, the lock would be created and the case
  // would not arise.
  env.insert(QStringLiteral("TMPDIR"), readOnly);
  QProcess process;
  process.setProcessEnvironment(env);
  if (::geteuid() == 0) {
    // Root writes into a read-only folder; without its capabilities it cannot.
    process.start(QStringLiteral("setpriv"), {QStringLiteral("--bounding-set=-all"), QStringLiteral("--inh-caps=-all"),
                                              QStringLiteral("--"), program});
  } else {
    process.start(program, {});
  }
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  // Write permission comes back before the checks, so that the temporary folder can be removed
  // even if one of them fails.
  QFile::setPermissions(readOnly, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);

  const QString error = QString::fromUtf8(process.readAllStandardError());
  EXPECT_EQ(process.exitCode(), 0) << error.toStdString();
  // The message names the exact file and the cause, so the path expected here is built from the
  // read-only folder.
  EXPECT_TRUE(error.contains(QStringLiteral("cannot create the lock file %1 (permission denied); starting without "
                                            "the one-copy check.")
                                 .arg(QDir(readOnly).filePath(QStringLiteral("korvane.lock")))))
      << error.toStdString();
  // A lock that cannot be made must not be reported as a lock that another copy holds.
  EXPECT_FALSE(error.contains(QStringLiteral("كورفان يعمل بالفعل."))) << error.toStdString();
  // Exit code 0 could also come from a handover, so the record has to show that the window really
  // opened.
  EXPECT_TRUE(lines(record).contains(QStringLiteral("shown 1280x720")))
      << lines(record).join(QLatin1Char('|')).toStdString();
}

// What the start-up benchmark reads: "first-frame" once the shown window's
// content is painted, then the program ends by itself.
TEST_F(ProgramTest, AskedForItTheProgramReportsItsFirstFrameAndQuits) {
  const QString program = installProgram(QStringLiteral("app"), true);
  // The library is told not to close the window, so the exit has to come from the program's own
  // first-frame handling.
  QProcessEnvironment env = environment(path(QStringLiteral("record.txt")), false);
  env.insert(QStringLiteral("KORVANE_FIRST_FRAME_EXIT"), QStringLiteral("1"));
  QProcess process;
  process.setProcessEnvironment(env);
  process.start(program, {});
  // A program that never reports its frame keeps running, so the failure shows up as this wait
  // running out.
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs)) << "no first frame reported";
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  // Compared as a whole, because a reader of this output relies on one line with nothing before or
  // after it.
  EXPECT_EQ(process.readAllStandardOutput(), QByteArrayLiteral("first-frame\n"));
}

}  // namespace
}  // namespace korvane::host
