#pragma once

// Pieces that read left to right (a date, an amount, a percentage) inside
// an Arabic sentence. Laid out in the sentence's right-to-left direction,
// the digits after Arabic letters count as Arabic numbers and the "-" of
// 2026-12-18 splits them: the date would read 18-12-2026. A left-to-right
// isolate keeps the piece in its own order wherever the sentence is shown.

#include <QString>

namespace korvane {

// The text between LEFT-TO-RIGHT ISOLATE (U+2066) and POP DIRECTIONAL
// ISOLATE (U+2069); invisible on screen and in reports.
QString ltrIsolate(const QString& text);

}  // namespace korvane
