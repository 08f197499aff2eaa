#pragma once

// The rate calculator of the conversion form: when the rate, the dollar or
// the pound field changes, the missing amount is filled in from the rate.

#include <QString>

#include <optional>

namespace korvane::conversionCalculator {

// Which field the user changed.
enum class Source { usd, syp, rate };
enum class Target { usd, syp };

struct Fill {
  Target field;
  QString text;
  bool operator==(const Fill&) const = default;
};

// Nothing while the rate is not above zero, nor when the figure would not
// be finite (digits beyond any double). A changed rate or dollar amount
// above zero sets the pound field to dollars × rate; a changed pound amount
// above zero sets the dollar field to pounds / rate. The text is as shown
// (two decimals at most, grouped thousands).
std::optional<Fill> recalc(Source source, const QString& rateText, const QString& usdText, const QString& sypText);

}  // namespace korvane::conversionCalculator
