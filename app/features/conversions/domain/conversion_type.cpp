/*
 * Looks up a member's texts by its index, so the two tables below must keep the order of the
 * members in the header.
 */
#include "features/conversions/domain/conversion_type.h"

namespace korvane {

namespace {
// Index 0 is sellUsd and 1 is buyUsd, here and in kLabels.
constexpr const char* kKeys[] = {"sell_usd", "buy_usd"};
constexpr const char* kLabels[] = {"تصريف دولار", "شراء دولار"};
}  // namespace

const std::array<ConversionType, 2>& ConversionType::values() {
  static const std::array<ConversionType, 2> kValues{sellUsd, buyUsd};
  return kValues;
}

ConversionType ConversionType::fromKey(const QString& key) {
  for (const ConversionType& member : values()) {
    if (member.key() == key) return member;
  }
  return sellUsd;
}

QString ConversionType::key() const { return QString::fromLatin1(kKeys[m_index]); }
QString ConversionType::label() const { return QString::fromUtf8(kLabels[m_index]); }

}  // namespace korvane
