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

// An optional number field: blank is fine, unreadable is "قيمة غير صحيحة".
FieldError validNumber(const QString& text);

// A number that must be given.
FieldError requiredNumber(const QString& text);

// A number that must be given and be greater than zero.
FieldError positiveNumber(const QString& text);

}  // namespace korvane
