#include <gtest/gtest.h>
#include <QJsonArray>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>

#include "core/network/api_client.h"
#include "network/network_test_support.h"

namespace korvane::test {
namespace {

TEST(StandinProgramTest, HelpSaysHowToRunIt) {
  QProcess program;
  program.start(QStringLiteral(KORVANE_STANDIN_PROGRAM), {QStringLiteral("--help")});
  // Fatal on purpose: the exit code and the text below mean nothing while the process is still
  // running.
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitCode(), 0);
  const QString text = QString::fromUtf8(program.readAllStandardOutput());
  EXPECT_TRUE(text.contains(QStringLiteral("--port N"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("--user"))) << text.toStdString();
  EXPECT_TRUE(text.contains(QStringLiteral("KORVANE_SERVER_URL"))) << text.toStdString();
}

TEST(StandinProgramTest, UnknownArgumentsAreRefused) {
  QProcess program;
  program.start(QStringLiteral(KORVANE_STANDIN_PROGRAM), {QStringLiteral("--porty")});
  ASSERT_TRUE(program.waitForFinished(10000));
  // Code 2 sets a refused argument apart from the 0 that the help text ends with.
  EXPECT_EQ(program.exitCode(), 2);
}

TEST(StandinProgramTest, PortZeroPicksAFreePortThatServesTheApi) {
  QProcess program;
  // The user is given as name, password and id joined by colons; the login below sends the first
  // two and expects the third, u-9, back.
  program.start(QStringLiteral(KORVANE_STANDIN_PROGRAM), {QStringLiteral("--port"), QStringLiteral("0"),
                                                          QStringLiteral("--user"), QStringLiteral("rana:sirr:u-9")});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString output;
  const QRegularExpression portLine(QStringLiteral("port: (\\d+)"));
  QRegularExpressionMatch match;
  // Output can arrive in pieces, so each piece is appended and the whole text is matched again.
  // The match is tried before the wait, so no time is lost once the line is there, and a failed
  // wait ends the loop.
  while (!(match = portLine.match(output)).hasMatch() && program.waitForReadyRead(10000)) {
    output += QString::fromUtf8(program.readAllStandardOutput());
  }
  ASSERT_TRUE(match.hasMatch()) << output.toStdString();
  const int port = match.captured(1).toInt();
  // Zero was only the request for a free port; the program has to print the port it really got.
  EXPECT_GT(port, 0);

  InMemorySessionStorage storage;
  ApiClient client(storage, ApiConfig::forServer(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  const QJsonValue answer = run(
      client.post(QStringLiteral("/auth/login"),
                  JsonObjectWriter().add(QStringLiteral("username"), "rana").add(QStringLiteral("password"), "sirr")));
  EXPECT_EQ(answer[QStringLiteral("user")][QStringLiteral("id")].toString(), QStringLiteral("u-9"));
  EXPECT_FALSE(answer[QStringLiteral("access_token")].toString().isEmpty());
  // It tells what it answered, and never what was sent.
  do {
    // Reading comes before waiting here because the log line may already be buffered, and
    // waitForReadyRead reports only data that arrives later.
    output += QString::fromUtf8(program.readAllStandardOutput());
  } while (!output.contains(QStringLiteral("POST /auth/login -> 200")) && program.waitForReadyRead(10000));
  EXPECT_TRUE(output.contains(QStringLiteral("POST /auth/login -> 200"))) << output.toStdString();
  // The text gathered since the start is searched, so the password from the command line must not
  // be echoed either.
  EXPECT_FALSE(output.contains(QStringLiteral("sirr"))) << output.toStdString();

  // terminate() asks the program to end. It must handle that request and leave with code 0; a
  // process killed by the signal would report CrashExit.
  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
  EXPECT_EQ(program.exitStatus(), QProcess::NormalExit);
  EXPECT_EQ(program.exitCode(), 0);
}

// The program answers the project figures from the records it holds (here
// its demonstration data, as if a device had pushed them), as it does the
// supplier figures.
TEST(StandinProgramTest, ItsFiguresAreComputedFromTheRecordsItHolds) {
  QProcess program;
  program.start(QStringLiteral(KORVANE_STANDIN_PROGRAM),
                {QStringLiteral("--port"), QStringLiteral("0"), QStringLiteral("--user"),
                 QStringLiteral("rana:sirr:u-9"), QStringLiteral("--demo")});
  ASSERT_TRUE(program.waitForStarted(10000));
  QString output;
  const QRegularExpression portLine(QStringLiteral("port: (\\d+)"));
  QRegularExpressionMatch match;
  while (!(match = portLine.match(output)).hasMatch() && program.waitForReadyRead(10000)) {
    output += QString::fromUtf8(program.readAllStandardOutput());
  }
  ASSERT_TRUE(match.hasMatch()) << output.toStdString();

  InMemorySessionStorage storage;
  ApiClient client(storage, ApiConfig::forServer(QStringLiteral("http://127.0.0.1:%1").arg(match.captured(1))));
  const QJsonValue login = run(
      client.post(QStringLiteral("/auth/login"),
                  JsonObjectWriter().add(QStringLiteral("username"), "rana").add(QStringLiteral("password"), "sirr")));
  // The client was built on this storage, so the token has to be saved before the requests below,
  // which need a signed-in session.
  run(storage.saveAccessToken(login[QStringLiteral("access_token")].toString()));

  const QJsonValue projects =
      run(client.get(QStringLiteral("/projects"), {{QStringLiteral("include_summary"), QStringLiteral("true")},
                                                   {QStringLiteral("page"), QStringLiteral("1")},
                                                   {QStringLiteral("per_page"), QStringLiteral("100")}}));
  const QJsonArray rows = projects[QStringLiteral("data")].toArray();
  // Fatal because rows[0] is read next; the demonstration data holds exactly one project.
  ASSERT_EQ(rows.size(), 1);
  const QString projectId = rows[0][QStringLiteral("id")].toString();
  const QJsonValue summary = rows[0][QStringLiteral("summary")];
  // Whole objects are compared, so a missing currency or an extra key fails too. A currency with
  // nothing paid is present as 0, as in the paid pair below.
  EXPECT_EQ(summary[QStringLiteral("received")], QJsonValue(QJsonObject{{"usd", 70000}, {"syp", 25000000}}));
  EXPECT_EQ(summary[QStringLiteral("paid")], QJsonValue(QJsonObject{{"usd", 1500}, {"syp", 0}}));
  const QJsonValue breakdown =
      run(client.get(QStringLiteral("/projects/") + projectId + QStringLiteral("/expense-breakdown")));
  EXPECT_EQ(breakdown[QStringLiteral("usd")].toArray().size(), 1);

  const QJsonValue suppliers = run(client.get(QStringLiteral("/projects/") + projectId + QStringLiteral("/suppliers")));
  ASSERT_EQ(suppliers[QStringLiteral("data")].toArray().size(), 1);
  EXPECT_EQ(suppliers[QStringLiteral("data")][0][QStringLiteral("summary")][QStringLiteral("due")],
            QJsonValue(QJsonObject{{"usd", 0}, {"syp", 36000000}}));

  program.terminate();
  ASSERT_TRUE(program.waitForFinished(10000));
}

TEST(ServerAddressSettingTest, ConfigureRefusesPlainHttpToAnotherMachine) {
  // The sixth row merely begins with the loopback address and is another host, so a prefix check
  // would wrongly accept it. The last row is refused despite https because it carries a user name
  // and password.
  const std::pair<const char*, bool> rows[] = {
      {"https://api.korvane.app", true},
      {"http://127.0.0.1:8765", true},
      {"http://localhost", true},
      {"http://[::1]:9000", true},
      {"http://api.korvane.app", false},
      {"http://127.0.0.1.evil.example", false},
      {"https://user:pw@api.korvane.app", false},
  };
  for (const auto& [address, allowed] : rows) {
    QProcess cmake;
    cmake.start(QStringLiteral(KORVANE_CMAKE_COMMAND),
                {QStringLiteral("-DKORVANE_SERVER_URL=%1").arg(QString::fromLatin1(address)),
                 QStringLiteral("-DKORVANE_SOURCE_DIR=" KORVANE_SOURCE_DIR), QStringLiteral("-P"),
                 QStringLiteral(KORVANE_SOURCE_DIR "/tests/network/check_server_url.cmake")});
    ASSERT_TRUE(cmake.waitForFinished(30000));
    // Exit code 0 means accepted. The check does not stop the loop, so one run reports each
    // address that is judged wrongly.
    EXPECT_EQ(cmake.exitCode() == 0, allowed) << address;
    if (!allowed) {
      EXPECT_TRUE(cmake.readAllStandardError().contains("must use https://")) << address;
    }
  }
}

}  // namespace
}  // namespace korvane::test
