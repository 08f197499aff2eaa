#pragma once

// Field validators of the forms. Each gives the Arabic message to show under
// the field, or none when the value is acceptable.

#include <QString>

#include <optional>

namespace korvane {

using FieldError = std::optional<QString>;

// The message when the text is missing or blank after trimming.
FieldError requiredField(const std::optional<QString>& text,
                         const QString& emptyMessage = QString::fromUtf8("هذا الحقل مطلوب"));

// Every number validator also refuses a value beyond kMaxEnteredValue
// (core/utils/amount_bound.h) in either direction, with the amount message;
// validQuantity does the same with the quantity message.

// An optional number field: blank is fine, unreadable is "قيمة غير صحيحة".
FieldError validNumber(const QString& text);

// An optional quantity field: validNumber with the quantity's message for a
// value beyond the bound.
FieldError validQuantity(const QString& text);

// A number that must be given.
FieldError requiredNumber(const QString& text);

// A number that must be given and be greater than zero.
FieldError positiveNumber(const QString& text);

// A line's quantity × unit price within the bound, for the field where the
// form shows it; none while either number is missing.
FieldError boundedLineTotal(std::optional<double> quantity, std::optional<double> unitPrice);

}  // namespace korvane
