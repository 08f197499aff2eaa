#pragma once

// The one way report text is made. Qt shapes the Arabic letters and orders
// mixed text itself: right-to-left text is laid out right to left, numbers,
// amounts and dates (ltr) left to right; nothing is reversed or reshaped here.

#include <QRgb>
#include <QString>

#include <memory>
#include <optional>

#include "core/pdf/pdf_fonts.h"
#include "core/pdf/pdf_layout.h"

namespace korvane {

enum class PdfAlign { left, right, center };

struct PdfTextOptions {
  PdfAlign align = PdfAlign::right;
  std::optional<QRgb> color{};           // none: the writer's default (black)
  bool expand = true;                    // fill the width (false: natural width)
  std::optional<qreal> letterSpacing{};  // design px
  bool ltr = false;
  PdfWeight weight = PdfWeight::normal;
};

// Text at `size` design px. Fails (std::logic_error) when this thread's
// fonts are not loaded: report text is made inside the content builder.
// A left-to-right text without blanks (a row number, a date, an amount)
// stays on one line: shrunk, never wrapped, when its box is too narrow.
std::shared_ptr<const PdfTextElement> pdfText(const QString& text, qreal size, const PdfTextOptions& options = {});

// A glyph of the icon font at `size` design px, natural width.
std::shared_ptr<const PdfTextElement> pdfIcon(char16_t codePoint, qreal size, std::optional<QRgb> color = {});

}  // namespace korvane
