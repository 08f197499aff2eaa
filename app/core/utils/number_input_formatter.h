#pragma once

// The edit rule of a number field: on every edit the text is cleaned
// (Arabic-Indic digits become ASCII, one decimal point, typed as "." or
// "٫", no other characters) and its thousands regrouped, and the caret or
// selection is moved so that it stays after the same digits. A pure
// function of the edit, so that the field widget only applies the result.

#include <QString>

#include <utility>

namespace korvane {

// A field's text with its selection, offsets in UTF-16 code units. A
// negative base or extent means the field has no selection.
struct TextEditValue {
  QString text;
  int selectionBase = -1;
  int selectionExtent = -1;

  static TextEditValue collapsed(QString text, int caret) { return {std::move(text), caret, caret}; }
  bool operator==(const TextEditValue&) const = default;
};

class ThousandsSeparatorFormatter {
 public:
  // The value to show after the user changed oldValue into newValue. A "-"
  // typed by the user is dropped; only a minus that stayed at the start of
  // the text (a stored negative value loaded into the field) is kept.
  static TextEditValue formatEditUpdate(const TextEditValue& oldValue, const TextEditValue& newValue);
};

}  // namespace korvane
