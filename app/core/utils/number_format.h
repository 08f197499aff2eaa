#pragma once

// How every number and amount of the application is written and read:
// Western digits, "," between thousands, "." before at most two decimals,
// trailing zeros dropped. Input is forgiving of Arabic-Indic digits and the
// Arabic separators. Nothing here goes through QLocale, whose Arabic forms
// would change the digits.

#include <QJsonValue>
#include <QString>

#include <optional>

#include "core/constants/app_currency.h"

namespace korvane {

// A pair of amounts as the server sends it, before it becomes a DualAmount.
struct DualWireAmount {
  double usd = 0;
  double syp = 0;
  bool operator==(const DualWireAmount&) const = default;
};

// What a figure that is not a finite number (NaN, an infinity: a sum of
// server figures that overflowed) shows in its place: "—", never "inf" or
// "nan", and never a 0 that would pass for a real figure.
QString notAFigureText();

// The value rounded to two decimals (halfway cases away from zero, on the
// exact value the double holds), trailing zeros and point dropped, ","
// between groups of three integer digits, "-" only when the text is not 0.
// A non-finite value gives notAFigureText(); a finite one, however large
// (a server's figure), is written out in full.
QString formatNumber(double value);

// "$" before a dollar amount, " ل.س" after a pound amount, the sign first;
// the currency mark stays around notAFigureText() for a non-finite value.
QString formatMoney(AppCurrency currency, double value);

// "" for no value, else formatNumber of it: the text a number field starts with.
QString formatForInput(std::optional<double> value);

// Reads a typed number: trimmed, Arabic-Indic and Extended Arabic-Indic
// digits and "٫" mapped, ",", "٬" and spaces dropped, then a plain decimal
// literal (sign, ".5", "5.", exponent). None for an empty, unreadable or
// non-finite number.
std::optional<double> parseNumber(const QString& text);

// Reads a number from a server value: a number as it is, null or absent 0,
// a text with "," removed and trimmed, parsed as a decimal; 0 for anything
// else and for a non-finite result.
double coerceNumber(const QJsonValue& value);

// A count from a server value: coerceNumber truncated toward zero and held
// within the int range (a server's 1e30 must not become an undefined cast).
int coerceCount(const QJsonValue& value);

// A server amount that may carry both currencies: an object's "usd" and
// "syp", null as (0, 0), anything else as a dollar figure.
DualWireAmount parseDualWireAmount(const QJsonValue& value);

// Regroups the integer digits of a number being typed; the fraction is kept
// as typed ("5." stays "5."). Anything but digits, "." and "-" is removed.
QString formatInputNumberText(const QString& text);

// "," before every third digit from the end of each run of ASCII digits.
QString groupThousands(const QString& digits);

}  // namespace korvane
