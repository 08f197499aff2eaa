#include "core/utils/validators.h"

#include "core/utils/number_format.h"

namespace korvane {

namespace {
QString requiredMessage() { return QString::fromUtf8("هذا الحقل مطلوب"); }
QString invalidNumberMessage() { return QString::fromUtf8("قيمة غير صحيحة"); }
QString notPositiveMessage() { return QString::fromUtf8("يجب ان تكون أكبر من صفر"); }
}  // namespace

FieldError requiredField(const std::optional<QString>& text, const QString& emptyMessage) {
  if (text && !text->trimmed().isEmpty()) return std::nullopt;
  return emptyMessage;
}

FieldError validNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  if (!parseNumber(trimmed)) return invalidNumberMessage();
  return std::nullopt;
}

FieldError requiredNumber(const QString& text) {
  if (auto missing = requiredField(text)) return missing;
  return validNumber(text);
}

FieldError positiveNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return requiredMessage();
  const std::optional<double> number = parseNumber(trimmed);
  if (!number) return invalidNumberMessage();
  if (*number <= 0) return notPositiveMessage();
  return std::nullopt;
}

}  // namespace korvane
