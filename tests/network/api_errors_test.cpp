/*
 * Checks the two steps that turn a failed request into text for the user. First the client makes
 * an ApiException from the HTTP answer or the transport failure, filling what the server left out
 * from the status. Then ApiErrorHandler::formatError picks the text to show, which may be a fixed
 * text for the code in place of the exception's message. Failures without an HTTP answer carry no
 * status. The closing tests build exceptions directly and need no server.
 */
#include <gtest/gtest.h>
#include <QJsonObject>
#include <QProcess>
#include <QTcpServer>
#include <QTemporaryDir>

#include <stdexcept>

#include "core/network/api_error_handler.h"
#include "core/network/api_exception.h"
#include "network/network_test_support.h"

namespace korvane::test {
namespace {

using standin::ScriptedAnswer;
using standin::StandinResponse;
using std::chrono::milliseconds;

// The text formatError shows for TIMEOUT and NETWORK, whatever message the exception carries. It
// tells the user that changes are kept locally and will be synchronised later.
const QString kOffline =
    QStringLiteral("تعذر الاتصال بالخادم. التغييرات محفوظة محلياً وستتم مزامنتها تلقائياً عند استعادة الاتصال.");

// Uses storage in memory that starts without a session. The client is declared after the storage
// because it is built on it.
class ApiErrorsTest : public StandinTest {
 protected:
  // Queues one answer, sends one request and returns the resulting error. The answer has to be one
  // the client treats as a failure, and the script has to be queued before the request is made.
  ApiException failureOf(const StandinResponse& answer) {
    server.script("GET", "/meta/enums", ScriptedAnswer{answer});
    return apiErrorOf(client.get(QStringLiteral("/meta/enums")));
  }

  InMemorySessionStorage storage;
  ApiClient client{storage, config()};
};

// Each status is tried with four bodies that hold no usable envelope, 52 requests in all. The
// fallback depends on the status alone: 500, 502 and 503 share one code, and statuses without an
// entry of their own, such as 418, 400 and 302, become UNEXPECTED_RESPONSE.
TEST_F(ApiErrorsTest, StatusWithoutEnvelopeGivesTheStatusCodeAndMessage) {
  struct Row {
    int status;
    const char* code;
    QString message;
  };
  const Row rows[] = {
      {401, "UNAUTHENTICATED", QStringLiteral("انتهت صلاحية الجلسة - أدخل مرة أخرى")},
      {403, "INSUFFICIENT_ROLE", QStringLiteral("ليس لديك صلاحية لتنفيذ هذا الإجراء")},
      {404, "NOT_FOUND", QStringLiteral("العنصر غير موجود")},
      {409, "DUPLICATE", QStringLiteral("تكرار مخالف لقاعدة بيانات فريدة")},
      {413, "PAYLOAD_TOO_LARGE", QStringLiteral("حجم البيانات المرسلة كبير جداً")},
      {422, "VALIDATION", QStringLiteral("البيانات المُرسلة غير صالحة")},
      {429, "TOO_MANY_REQUESTS", QStringLiteral("عدد المحاولات كبير، حاول لاحقاً")},
      {500, "SERVER_ERROR", QStringLiteral("خطأ داخلي في الخادم - أعد المحاولة لاحقاً")},
      {502, "SERVER_ERROR", QStringLiteral("خطأ داخلي في الخادم - أعد المحاولة لاحقاً")},
      {503, "SERVER_ERROR", QStringLiteral("خطأ داخلي في الخادم - أعد المحاولة لاحقاً")},
      {418, "UNEXPECTED_RESPONSE", QStringLiteral("استجابة غير متوقعة من الخادم")},
      {400, "UNEXPECTED_RESPONSE", QStringLiteral("استجابة غير متوقعة من الخادم")},
      {302, "UNEXPECTED_RESPONSE", QStringLiteral("استجابة غير متوقعة من الخادم")},
  };
  for (const Row& row : rows) {
    // An HTML error page, an empty JSON body and a JSON body without "error" all fall back.
    for (const StandinResponse& answer : {StandinResponse::text(row.status, "<html>Bad Gateway</html>", "text/html"),
                                          StandinResponse::text(row.status, "", "application/json"),
                                          StandinResponse::text(row.status, R"({"error":"boom"})", "application/json"),
                                          StandinResponse::text(row.status, "{not json", "application/json")}) {
      // The broken JSON body must not surface as a parsing error here: on a failed status the
      // status is what counts.
      const ApiException error = failureOf(answer);
      EXPECT_EQ(error.statusCode(), row.status) << row.status;
      EXPECT_EQ(error.code(), QString::fromLatin1(row.code)) << row.status << " " << answer.body;
      EXPECT_EQ(error.message(), row.message) << row.status;
      EXPECT_EQ(error.field(), std::nullopt);
    }
  }
}

// Code, message and field are taken from the envelope one by one, so a missing part is replaced
// without discarding the others.
TEST_F(ApiErrorsTest, EnvelopeCodeMessageAndFieldFallBackIndependently) {
  // message is what the exception carries and shown is what formatError makes of it. They differ
  // where the handler has its own text for the code.
  struct Row {
    StandinResponse answer;
    QString code;
    QString message;
    std::optional<QString> field;
    QString shown;
  };
  // A missing message is replaced by the one for the status, but an empty one is kept, and the
  // handler then finds a text by code. A numeric code 7 becomes the string 7, and a null code
  // falls back to the status, so 500 gives SERVER_ERROR. For VERSION_MISMATCH and PROJECT_LOCKED
  // the fixed text wins over the server's message.
  const Row rows[] = {
      {StandinResponse::error(422, "VALIDATION", "المبلغ مطلوب", "amount"), "VALIDATION",
       QStringLiteral("المبلغ مطلوب"), QStringLiteral("amount"), QStringLiteral("المبلغ مطلوب")},
      {StandinResponse::error(409, "DUPLICATE", ""), "DUPLICATE", QString(), std::nullopt,
       QStringLiteral("هذا السجل موجود مسبقاً ولا يمكن تكراره.")},
      {StandinResponse::error(409, "DUPLICATE", "الاسم مكرر"), "DUPLICATE", QStringLiteral("الاسم مكرر"), std::nullopt,
       QStringLiteral("الاسم مكرر")},
      {StandinResponse::text(404, R"({"error":{"code":"PROJECT_GONE"}})", "application/json"), "PROJECT_GONE",
       QStringLiteral("العنصر غير موجود"), std::nullopt, QStringLiteral("العنصر غير موجود")},
      {StandinResponse::text(400, R"({"error":{"code":7,"message":""}})", "application/json"), "7", QString(),
       std::nullopt, QStringLiteral("حدث خطأ غير متوقع (7، HTTP 400)")},
      {StandinResponse::text(500, R"({"error":{"code":null,"message":"تعطل"}})", "application/json"), "SERVER_ERROR",
       QStringLiteral("تعطل"), std::nullopt, QStringLiteral("تعطل")},
      {StandinResponse::error(409, "VERSION_MISMATCH", "x"), "VERSION_MISMATCH", QStringLiteral("x"), std::nullopt,
       QStringLiteral(
           "تم تعديل البيانات من جهاز آخر. تم تحديث الصفحة تلقائياً، يرجى مراجعة التغييرات والمحاولة مرة أخرى.")},
      {StandinResponse::error(423, "PROJECT_LOCKED", "x"), "PROJECT_LOCKED", QStringLiteral("x"), std::nullopt,
       QStringLiteral("لا يمكن التعديل: المشروع مقفل (منتهي/متوقف). غيّر حالة المشروع إلى \"نشط\" أولاً من صفحة "
                      "النظرة العامة.")},
  };
  for (const Row& row : rows) {
    const ApiException error = failureOf(row.answer);
    EXPECT_EQ(error.statusCode(), row.answer.status);
    EXPECT_EQ(error.code(), row.code);
    // Qt compares a null and an empty QString as equal, so the table does not tell the two apart.
    EXPECT_EQ(error.message(), row.message);
    EXPECT_EQ(error.field(), row.field);
    EXPECT_EQ(ApiErrorHandler::formatError(std::make_exception_ptr(error)), row.shown) << row.code.toStdString();
  }
}

// The limit of 300 ms runs out long before the answer at 5000 ms. No response arrived, so there is
// no status to report.
TEST_F(ApiErrorsTest, HungRequestEndsWithTimeout) {
  ApiClient impatient(storage, config(milliseconds(300)));
  server.script("GET", "/meta/enums", ScriptedAnswer{StandinResponse::json(200, QJsonObject()), milliseconds(5000)});
  const ApiException error = apiErrorOf(impatient.get(QStringLiteral("/meta/enums")));
  EXPECT_EQ(error.code(), QStringLiteral("TIMEOUT"));
  EXPECT_EQ(error.message(), QStringLiteral("انتهت مهلة الاتصال بالخادم - أعد المحاولة"));
  EXPECT_EQ(error.statusCode(), std::nullopt);
  EXPECT_EQ(ApiErrorHandler::formatError(std::make_exception_ptr(error)), kOffline);
}

// The connect timeout must stop counting once the connection stands. The answer at 1200 ms lies
// beyond the 300 ms for connecting but within the 5000 ms for the whole request, so it has to
// succeed.
TEST_F(ApiErrorsTest, ASlowAnswerAfterConnectingIsNotAConnectTimeout) {
  ApiConfig slowServer = config(milliseconds(5000));
  slowServer.connectTimeout = milliseconds(300);
  ApiClient patient(storage, slowServer);
  server.script("GET", "/meta/enums",
                ScriptedAnswer{StandinResponse::json(200, QJsonObject{{"ok", true}}), milliseconds(1200)});
  // Serves two requests, the POST with a body and the one without, since both kinds have to
  // survive the wait.
  server.script("POST", "/meta/enums",
                ScriptedAnswer{StandinResponse::json(200, QJsonObject{{"ok", true}}), milliseconds(1200), 2});
  EXPECT_EQ(run(patient.get(QStringLiteral("/meta/enums")))[QStringLiteral("ok")], QJsonValue(true));
  EXPECT_EQ(run(patient.post(QStringLiteral("/meta/enums"),
                             JsonObjectWriter().add(QStringLiteral("a"), 1)))[QStringLiteral("ok")],
            QJsonValue(true));
  EXPECT_EQ(run(patient.post(QStringLiteral("/meta/enums")))[QStringLiteral("ok")], QJsonValue(true));
}

// Closing must finish a running request with an error instead of leaving its caller waiting for
// the answer due at 5000 ms.
TEST_F(ApiErrorsTest, ClosingTheClientCancelsRequestsInFlight) {
  server.script("GET", "/meta/enums", ScriptedAnswer{StandinResponse::json(200, QJsonObject()), milliseconds(5000)});
  auto pending = start(client.get(QStringLiteral("/meta/enums")));
  // The timer fires inside the event loop that waitAll runs, 200 ms in, when the request is still
  // unanswered.
  QTimer::singleShot(200, [this] { client.close(); });
  waitAll(pending);
  const ApiException error = apiErrorOf(pending);
  EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
  EXPECT_EQ(error.message(), QStringLiteral("أُلغي الطلب"));
  // A cancelled request shares the NETWORK code with lost connections, so the user sees the
  // offline text rather than the message about cancelling.
  EXPECT_EQ(ApiErrorHandler::formatError(std::make_exception_ptr(error)), kOffline);
  // A closed client sends nothing more.
  EXPECT_EQ(apiErrorOf(client.get(QStringLiteral("/meta/enums"))).message(), QStringLiteral("أُلغي الطلب"));
}

// Lets the system choose a free port, notes its number and closes the listener, so that a
// connection to it is refused at once. The number has to be read before close.
TEST_F(ApiErrorsTest, UnreachableServerIsAConnectionError) {
  QTcpServer closed;
  ASSERT_TRUE(closed.listen(QHostAddress::LocalHost));
  const quint16 port = closed.serverPort();
  closed.close();
  ApiClient nowhere(storage, ApiConfig::forServer(QStringLiteral("http://127.0.0.1:%1").arg(port)));
  const ApiException error = apiErrorOf(nowhere.get(QStringLiteral("/meta/enums")));
  EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
  // A refused connection has its own message, unlike the TLS failures below, which get the general
  // one.
  EXPECT_EQ(error.message(), QStringLiteral("تعذر الاتصال بالخادم - تحقق من اتصالك بالإنترنت"));
}

// The https address points at the port of the plain HTTP server.
TEST_F(ApiErrorsTest, FailedTlsHandshakeIsNeverIgnored) {
  // A server that does not speak TLS: the handshake fails and nothing is sent in clear.
  ApiClient tls(storage, ApiConfig::forServer(QStringLiteral("https://127.0.0.1:%1").arg(server.port())));
  const ApiException error = apiErrorOf(tls.get(QStringLiteral("/meta/enums")));
  EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
  EXPECT_EQ(error.message(), QStringLiteral("حدث خطأ غير متوقع أثناء الاتصال بالخادم"));
  // An entry here would mean that the client had fallen back to unencrypted HTTP.
  EXPECT_TRUE(server.requestsTo("GET", "/meta/enums").empty());
}

// The certificate names the right address and is within its dates, so the missing trusted issuer
// is what remains to reject it. The test needs the openssl program on the search path.
TEST_F(ApiErrorsTest, UntrustedCertificateFailsTheRequest) {
  QTemporaryDir tlsFolder;
  const QString certificate = tlsFolder.filePath(QStringLiteral("cert.pem"));
  const QString key = tlsFolder.filePath(QStringLiteral("key.pem"));
  QProcess openssl;
  // The -nodes option leaves the key without a passphrase, so the server can load it unattended.
  // The subjectAltName entry is needed because clients match an IP address against it.
  openssl.start(
      QStringLiteral("openssl"),
      {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"), QStringLiteral("rsa:2048"),
       QStringLiteral("-nodes"), QStringLiteral("-days"), QStringLiteral("1"), QStringLiteral("-subj"),
       QStringLiteral("/CN=127.0.0.1"), QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
       QStringLiteral("-keyout"), key, QStringLiteral("-out"), certificate});
  // Returns false both when the program cannot be started and when it runs longer than 30 seconds;
  // the exit code is meaningful only after this check.
  ASSERT_TRUE(openssl.waitForFinished(30000));
  ASSERT_EQ(openssl.exitCode(), 0) << openssl.readAllStandardError().toStdString();

  standin::StandinServer selfSigned(certificate.toStdString(), key.toStdString());
  selfSigned.start();
  // Without a stored token there would be nothing that could leak, and the final check would prove
  // less.
  run(storage.saveAccessToken(QStringLiteral("secret-token")));
  ApiClient tls(storage, ApiConfig::forServer(QString::fromStdString(selfSigned.serverAddress())));
  const ApiException error = apiErrorOf(tls.get(QStringLiteral("/meta/enums")));
  EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
  EXPECT_EQ(error.message(), QStringLiteral("حدث خطأ غير متوقع أثناء الاتصال بالخادم"));
  // The token never reached the server.
  EXPECT_TRUE(selfSigned.requests().empty());
}

// The status is 200, but the body is declared as JSON and breaks off after the colon. Decoding
// fails, and the caller gets an error instead of a partial or null value.
TEST_F(ApiErrorsTest, UnreadableSuccessfulAnswerIsAnUnexpectedFailure) {
  const ApiException error = failureOf(StandinResponse::text(200, "{\"a\":", "application/json"));
  EXPECT_EQ(error.code(), QStringLiteral("NETWORK"));
  EXPECT_EQ(error.message(), QStringLiteral("حدث خطأ غير متوقع أثناء الاتصال بالخادم"));
}

// Walks through the choices of formatError without a client. Some codes have a fixed text, others
// show the server's message, and an unknown code without a message yields a general text that
// names the code.
TEST(ApiErrorHandlerTest, FormatsEveryKindOfFailure) {
  const auto api = [](std::optional<int> status, const char* code, const QString& message) {
    return std::make_exception_ptr(ApiException(status, QString::fromLatin1(code), std::nullopt, message));
  };
  struct Row {
    std::exception_ptr error;
    QString shown;
  };
  // The HTTP part of the general text appears only when there is a status, as the two ODD_CODE
  // rows with an empty message show. An exception of another type is shown by its what() text, and
  // a null pointer counts as an unknown error.
  const Row rows[] = {
      {nullptr, QStringLiteral("حدث خطأ غير معروف")},
      {api(422, "VALIDATION", QStringLiteral("رسالة الخادم")), QStringLiteral("رسالة الخادم")},
      {api(401, "FORCE_LOGOUT", QStringLiteral("x")), QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى.")},
      {api(401, "TOKEN_EXPIRED", QStringLiteral("x")), QStringLiteral("انتهت صلاحية الجلسة، جارٍ التجديد...")},
      {api(std::nullopt, "TIMEOUT", QStringLiteral("x")), kOffline},
      {api(404, "PARENT_NOT_FOUND", QStringLiteral("x")), QStringLiteral("العنصر الأب غير موجود أو تم حذفه.")},
      {api(409, "PARENT_IMMUTABLE", QStringLiteral("x")), QStringLiteral("لا يمكن تعديل العنصر الأب لأنه مقفل.")},
      {api(409, "PROJECT_MISMATCH", QStringLiteral("x")), QStringLiteral("هذا السجل لا ينتمي للمشروع المحدد.")},
      {api(400, "ODD_CODE", QStringLiteral("رسالة")), QStringLiteral("رسالة")},
      {api(400, "ODD_CODE", QString()), QStringLiteral("حدث خطأ غير متوقع (ODD_CODE، HTTP 400)")},
      {api(std::nullopt, "ODD_CODE", QString()), QStringLiteral("حدث خطأ غير متوقع (ODD_CODE)")},
      {std::make_exception_ptr(std::runtime_error("disk full")), QStringLiteral("disk full")},
  };
  for (const Row& row : rows) EXPECT_EQ(ApiErrorHandler::formatError(row.error), row.shown);

  // Loading and data states hold no error, so they are treated like a null exception pointer.
  EXPECT_EQ(ApiErrorHandler::formatError(AsyncValue<int>::loading()), QStringLiteral("حدث خطأ غير معروف"));
  EXPECT_EQ(ApiErrorHandler::formatError(AsyncValue<int>::data(3)), QStringLiteral("حدث خطأ غير معروف"));
  // The message is empty, so the fixed text for DUPLICATE steps in; a message from the server
  // would be shown instead.
  EXPECT_EQ(ApiErrorHandler::formatError(AsyncValue<int>::error(api(409, "DUPLICATE", QString()))),
            QStringLiteral("هذا السجل موجود مسبقاً ولا يمكن تكراره."));
}

// The text form writes null in place of a missing status. The tests on the code compare the code
// itself, not the status.
TEST(ApiExceptionTest, TextFormAndCodeTests) {
  const ApiException withStatus(409, QStringLiteral("VERSION_MISMATCH"), std::nullopt, QStringLiteral("م"));
  EXPECT_EQ(withStatus.toString(), QStringLiteral("ApiException(VERSION_MISMATCH, 409): م"));
  EXPECT_TRUE(withStatus.isVersionMismatch());
  EXPECT_FALSE(withStatus.isProjectLocked());
  const ApiException noStatus(std::nullopt, QStringLiteral("NETWORK"), std::nullopt, QStringLiteral("م"));
  EXPECT_EQ(noStatus.toString(), QStringLiteral("ApiException(NETWORK, null): م"));

  // codeOf reads only error.code of an envelope. When error is a string, the body is plain text or
  // the code is null, it gives no value, whereas an ApiException made from such an answer takes a
  // code from the status.
  EXPECT_EQ(ApiException::codeOf(QJsonValue(QJsonObject{{"error", QJsonObject{{"code", "TOKEN_EXPIRED"}}}})),
            QStringLiteral("TOKEN_EXPIRED"));
  EXPECT_EQ(ApiException::codeOf(QJsonValue(QJsonObject{{"error", QJsonObject{{"code", QJsonValue()}}}})),
            std::nullopt);
  EXPECT_EQ(ApiException::codeOf(QJsonValue(QJsonObject{{"error", "TOKEN_EXPIRED"}})), std::nullopt);
  EXPECT_EQ(ApiException::codeOf(QJsonValue(QStringLiteral("text"))), std::nullopt);
  // The cast selects the overload for responses, which has to accept null because a transport
  // failure leaves no response to inspect.
  EXPECT_EQ(ApiException::codeOf(static_cast<const HttpClientResponse*>(nullptr)), std::nullopt);
}

}  // namespace
}  // namespace korvane::test
