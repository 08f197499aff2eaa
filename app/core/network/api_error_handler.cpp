/*
 * Turns a failure into one sentence for the user. Exception pointers are unwrapped first, then an
 * ApiException is worded by its code and any other exception by its what() text.
 */
#include "core/network/api_error_handler.h"

namespace korvane {

QString ApiErrorHandler::formatError(std::exception_ptr error) {
  // Rethrowing a null pointer is undefined, and the AsyncValue overload passes null when the value
  // holds no error.
  if (!error) return QStringLiteral("حدث خطأ غير معروف");
  try {
    std::rethrow_exception(error);
  } catch (const std::exception& e) {
    return formatError(e);
  } catch (...) {
    return QStringLiteral("حدث خطأ غير معروف");
  }
}

QString ApiErrorHandler::formatError(const std::exception& error) {
  if (const auto* api = dynamic_cast<const ApiException*>(&error)) return _formatApiException(*api);
  return QString::fromUtf8(error.what());
}

// Codes with a sentence of their own are tested first, so for most of them the server's message is
// ignored; it counts only for VALIDATION, DUPLICATE and codes not listed.
QString ApiErrorHandler::_formatApiException(const ApiException& error) {
  const QString& code = error.code();
  if (code == QLatin1String("PROJECT_LOCKED")) {
    return QStringLiteral(
        "لا يمكن التعديل: المشروع مقفل (منتهي/متوقف). غيّر حالة المشروع إلى \"نشط\" أولاً من صفحة النظرة العامة.");
  }
  if (code == QLatin1String("VERSION_MISMATCH")) {
    return QStringLiteral(
        "تم تعديل البيانات من جهاز آخر. تم تحديث الصفحة تلقائياً، يرجى مراجعة التغييرات والمحاولة مرة أخرى.");
  }
  if (code == QLatin1String("VALIDATION")) return error.message();
  if (code == api_codes::kForceLogout) return QStringLiteral("انتهت الجلسة، يرجى تسجيل الدخول مرة أخرى.");
  if (code == api_codes::kTokenExpired) return QStringLiteral("انتهت صلاحية الجلسة، جارٍ التجديد...");
  // This sentence also replaces the messages of ApiException::fromTransportError, so a cancelled
  // request reads like a lost connection.
  if (code == api_codes::kNetwork || code == api_codes::kTimeout) {
    return QStringLiteral("تعذر الاتصال بالخادم. التغييرات محفوظة محلياً وستتم مزامنتها تلقائياً عند استعادة الاتصال.");
  }
  if (code == QLatin1String("DUPLICATE")) {
    return error.message().isEmpty() ? QStringLiteral("هذا السجل موجود مسبقاً ولا يمكن تكراره.") : error.message();
  }
  if (code == QLatin1String("PARENT_NOT_FOUND")) return QStringLiteral("العنصر الأب غير موجود أو تم حذفه.");
  if (code == QLatin1String("PARENT_IMMUTABLE")) return QStringLiteral("لا يمكن تعديل العنصر الأب لأنه مقفل.");
  if (code == QLatin1String("PROJECT_MISMATCH")) return QStringLiteral("هذا السجل لا ينتمي للمشروع المحدد.");
  if (!error.message().isEmpty()) return error.message();
  // Reached only with an empty message. A code X with status 418 is shown as "X، HTTP 418" in the
  // brackets, without a status as "X" alone.
  const QString status = error.statusCode() ? QStringLiteral("، HTTP %1").arg(*error.statusCode()) : QString();
  return QStringLiteral("حدث خطأ غير متوقع (") + code + status + QStringLiteral(")");
}

}  // namespace korvane
