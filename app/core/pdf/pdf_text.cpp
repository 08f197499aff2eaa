/*
 * Turns a string or a single icon code point into a shared PdfTextElement. Sizes given in design
 * px pass through pdfPx, and fonts come from PdfFonts before the finished style is moved into the
 * element.
 */
#include "core/pdf/pdf_text.h"

#include <algorithm>

namespace korvane {

namespace {

Qt::Alignment qtAlign(PdfAlign align) {
  switch (align) {
    case PdfAlign::left:
      return Qt::AlignLeft;
    case PdfAlign::center:
      return Qt::AlignHCenter;
    case PdfAlign::right:
      break;
  }
  // Right is also the fallback, so a value outside the enum still gets an alignment.
  return Qt::AlignRight;
}

}  // namespace

std::shared_ptr<const PdfTextElement> pdfText(const QString& text, qreal size, const PdfTextOptions& options) {
  QFont font = PdfFonts::font(options.weight, pdfPx(size));
  // Scaled like the font size, so the spacing keeps its proportion to the glyphs.
  if (options.letterSpacing) font.setLetterSpacing(QFont::AbsoluteSpacing, pdfPx(*options.letterSpacing));
  PdfTextStyle style;
  style.font = font;
  if (options.color) style.color = pdfColor(*options.color);
  style.align = qtAlign(options.align);
  style.ltr = options.ltr;
  style.expand = options.expand;
  // A number, date or amount without blanks is never broken over lines.
  style.wrap = !options.ltr || std::any_of(text.cbegin(), text.cend(), [](QChar c) { return c.isSpace(); });
  return std::make_shared<PdfTextElement>(text, std::move(style));
}

std::shared_ptr<const PdfTextElement> pdfIcon(char16_t codePoint, qreal size, std::optional<QRgb> color) {
  PdfTextStyle style;
  style.font = PdfFonts::icons(pdfPx(size));
  if (color) style.color = pdfColor(*color);
  style.ltr = true;
  style.expand = false;
  // One QChar holds one UTF-16 unit, so only glyphs up to U+FFFF can be drawn.
  return std::make_shared<PdfTextElement>(QString(QChar(codePoint)), std::move(style));
}

}  // namespace korvane
