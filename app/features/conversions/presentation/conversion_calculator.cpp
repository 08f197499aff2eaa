/*
 * Computes one amount of the form from the rate and the other amount; text that does not parse
 * counts as zero and so yields nothing.
 */
#include "features/conversions/presentation/conversion_calculator.h"

#include <cmath>

#include "core/utils/number_format.h"

namespace korvane::conversionCalculator {

std::optional<Fill> recalc(Source source, const QString& rateText, const QString& usdText, const QString& sypText) {
  const double rate = parseNumber(rateText).value_or(0);
  if (!(rate > 0)) return std::nullopt;
  if (source == Source::syp) {
    const double syp = parseNumber(sypText).value_or(0);
    if (!(syp > 0)) return std::nullopt;
    const double usd = syp / rate;
    if (!std::isfinite(usd)) return std::nullopt;
    return Fill{Target::usd, formatNumber(usd)};
  }
  // A changed rate lands here too: the dollars stay and the pounds follow, so 100 at a rate of
  // 15,000 gives 1,500,000.
  const double usd = parseNumber(usdText).value_or(0);
  if (!(usd > 0)) return std::nullopt;
  const double syp = usd * rate;
  if (!std::isfinite(syp)) return std::nullopt;
  return Fill{Target::syp, formatNumber(syp)};
}

}  // namespace korvane::conversionCalculator
