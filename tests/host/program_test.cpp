// The real korvane program as a process, in a folder of its own with either
// an empty "data" folder or the stand-in application library.

#include <gtest/gtest.h>
#include <QDir>
#include <QFile>
#include <QLockFile>
#include <QProcess>
#include <QTest>

#include "support/temp_dir.h"

namespace korvane::host {
namespace {

constexpr int kTimeoutMs = 30000;

class ProgramTest : public test::TempDirTest {
 protected:
  void SetUp() override {
    ASSERT_TRUE(QDir(m_dir.path()).mkpath(QStringLiteral("runtime")));
    QFile::setPermissions(path(QStringLiteral("runtime")), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
  }

  // A program folder holding korvane and its "data" folder, with or without
  // the application library.
  QString installProgram(const QString& name, bool withApplication) {
    const QString folder = path(name);
    EXPECT_TRUE(QDir(folder).mkpath(QStringLiteral("data")));
    const QString program = QDir(folder).filePath(QStringLiteral("korvane"));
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
    env.insert(QStringLiteral("KORVANE_FAKE_APP_CLOSE"), closeWhenShown ? QStringLiteral("1") : QStringLiteral("0"));
    env.remove(QStringLiteral("KORVANE_FIRST_FRAME_EXIT"));
    return env;
  }

  static QStringList lines(const QString& file) {
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) return {};
    return QString::fromUtf8(in.readAll()).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
  }
};

TEST_F(ProgramTest, AnEmptyDataFolderExitsWithOneAndSaysWhy) {
  const QString program = installProgram(QStringLiteral("app"), false);
  QProcess process;
  process.setProcessEnvironment(environment(path(QStringLiteral("record.txt")), true));
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("Failed to create view controller.\n"));
}

TEST_F(ProgramTest, ALibraryPlantedInTheWorkingDirectoryNeverRuns) {
  const QString program = installProgram(QStringLiteral("app"), false);
  // The working directory holds what looks like the application.
  const QString planted = path(QStringLiteral("elsewhere"));
  ASSERT_TRUE(QDir(planted).mkpath(QStringLiteral("data")));
  ASSERT_TRUE(
      QFile::copy(QStringLiteral(KORVANE_FAKE_APP_LIBRARY), QDir(planted).filePath(QStringLiteral("data/libapp.so"))));

  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  process.setWorkingDirectory(planted);
  process.setProcessEnvironment(environment(record, true));
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_FALSE(QFile::exists(record));
}

TEST_F(ProgramTest, TheApplicationGetsItsArgumentsInOrderAndClosingTheWindowExitsWithZero) {
  const QString program = installProgram(QStringLiteral("app"), true);
  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  process.setProcessEnvironment(environment(record, true));
  // Through the shell, so that one argument can be a byte that is not UTF-8.
  process.start(QStringLiteral("/bin/sh"),
                {QStringLiteral("-c"),
                 QStringLiteral("exec \"$0\" first 'ثانٍ' 'with space' \"$(printf '\\377')\" last"), program});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs)) << process.readAllStandardError().toStdString();
  EXPECT_EQ(process.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();

  const auto arg = [](const QByteArray& utf8) { return QStringLiteral("arg ") + QString::fromLatin1(utf8.toHex()); };
  const QStringList expected = {arg("first"),
                                arg(QStringLiteral("ثانٍ").toUtf8()),
                                arg("with space"),
                                arg(""),
                                arg("last"),
                                QStringLiteral("entry window-visible=0"),
                                QStringLiteral("program korvane 1.0.0+1 icon=1"),
                                QStringLiteral("paint window-visible=0"),
                                QStringLiteral("shown 1280x720")};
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
  EXPECT_TRUE(lines(record).contains(QStringLiteral("shown 1280x720")))
      << lines(record).join(QLatin1Char('|')).toStdString();
}

TEST_F(ProgramTest, AFailingEntryPointEndsTheRunWithOne) {
  const QString program = installProgram(QStringLiteral("app"), true);
  QProcess process;
  QProcessEnvironment env = environment(path(QStringLiteral("record.txt")), false);
  env.insert(QStringLiteral("KORVANE_FAKE_APP_RESULT"), QStringLiteral("3"));
  process.setProcessEnvironment(env);
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("The application failed to start.\n"));
}

TEST_F(ProgramTest, ASecondCopyHandsOverToTheRunningOneAndOpensNothing) {
  const QString program = installProgram(QStringLiteral("app"), true);
  const QString firstRecord = path(QStringLiteral("first.txt"));
  QProcess first;
  first.setProcessEnvironment(environment(firstRecord, false));
  first.start(program, {});
  ASSERT_TRUE(first.waitForStarted(kTimeoutMs));
  QTRY_VERIFY_WITH_TIMEOUT(lines(firstRecord).contains(QStringLiteral("shown 1280x720")), kTimeoutMs);

  const QString secondRecord = path(QStringLiteral("second.txt"));
  QProcess second;
  second.setProcessEnvironment(environment(secondRecord, true));
  second.start(program, {QStringLiteral("again")});
  // The running copy answers from its event loop; let it run while waiting.
  QTRY_VERIFY_WITH_TIMEOUT(second.state() == QProcess::NotRunning, kTimeoutMs);
  EXPECT_EQ(second.exitCode(), 0) << second.readAllStandardError().toStdString();
  EXPECT_FALSE(QFile::exists(secondRecord));
  EXPECT_EQ(first.state(), QProcess::Running);

  first.kill();
  first.waitForFinished(kTimeoutMs);
}

TEST_F(ProgramTest, ASecondCopyThatCannotReachTheRunningOneExitsWithAMessage) {
  const QString program = installProgram(QStringLiteral("app"), true);
  // A live holder of the claim that answers nobody.
  QLockFile claim(QDir(path(QStringLiteral("runtime"))).filePath(QStringLiteral("korvane.lock")));
  ASSERT_TRUE(claim.tryLock(0));

  const QString record = path(QStringLiteral("record.txt"));
  QProcess process;
  process.setProcessEnvironment(environment(record, true));
  process.start(program, {});
  ASSERT_TRUE(process.waitForFinished(kTimeoutMs));
  EXPECT_EQ(process.exitCode(), 1);
  EXPECT_TRUE(process.readAllStandardError().contains("كورفان يعمل بالفعل."));
  EXPECT_FALSE(QFile::exists(record));
}

}  // namespace
}  // namespace korvane::host
