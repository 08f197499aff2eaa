#pragma once

// Interface texts that are built from data.

#include <QString>

namespace korvane {

struct AppStrings {
  // Label of the measured-quantity field of a contract item:
  // "الكمية (م²) لـ بلوك" for the unit م² and the item بلوك.
  static QString settledQtyFieldLabel(const QString& unit, const QString& itemName);
};

}  // namespace korvane
