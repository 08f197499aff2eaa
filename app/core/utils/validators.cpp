/*
 * Checks the text of form fields and returns no value when the input is accepted, or else the
 * message to show. Each check stops at its first failure, so a field gets one message at a time.
 */
#include "core/utils/validators.h"

#include "core/utils/amount_bound.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {
QString requiredMessage() { return QString::fromUtf8("هذا الحقل مطلوب"); }
QString invalidNumberMessage() { return QString::fromUtf8("قيمة غير صحيحة"); }
QString notPositiveMessage() { return QString::fromUtf8("يجب ان تكون أكبر من صفر"); }

// Blank text passes, which lets a number field be optional; requiredNumber rules it out by calling
// requiredField first.
FieldError boundedNumber(const QString& text, const QString& tooLargeMessage) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  const std::optional<double> number = parseNumber(trimmed);
  if (!number) return invalidNumberMessage();
  if (!withinEnteredBound(*number)) return tooLargeMessage;
  return std::nullopt;
}
}  // namespace

FieldError requiredField(const std::optional<QString>& text, const QString& emptyMessage) {
  // Text made only of spaces counts as missing, like an absent value.
  if (text && !text->trimmed().isEmpty()) return std::nullopt;
  return emptyMessage;
}

FieldError validNumber(const QString& text) { return boundedNumber(text, amountTooLargeMessage()); }

FieldError validQuantity(const QString& text) { return boundedNumber(text, quantityTooLargeMessage()); }

FieldError requiredNumber(const QString& text) {
  if (auto missing = requiredField(text)) return missing;
  return validNumber(text);
}

FieldError positiveNumber(const QString& text) {
  const QString trimmed = text.trimmed();
  if (trimmed.isEmpty()) return requiredMessage();
  const std::optional<double> number = parseNumber(trimmed);
  if (!number) return invalidNumberMessage();
  // Tested before the bound, so a huge negative number is reported as not positive.
  if (*number <= 0) return notPositiveMessage();
  if (!withinEnteredBound(*number)) return amountTooLargeMessage();
  return std::nullopt;
}

FieldError boundedLineTotal(std::optional<double> quantity, std::optional<double> unitPrice) {
  // A missing factor is no error here. The product needs its own check, as two accepted factors do
  // not limit it to the same bound.
  if (!quantity || !unitPrice) return std::nullopt;
  if (!withinEnteredBound(*quantity * *unitPrice)) return lineTotalTooLargeMessage();
  return std::nullopt;
}

}  // namespace korvane
