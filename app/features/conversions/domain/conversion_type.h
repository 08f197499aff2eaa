#pragma once

// The direction of a conversion. The key is what the database and the JSON
// carry, the label what screens and reports show. Values compare by member;
// the member order is the order of the choice list.

#include <QHashFunctions>
#include <QString>

#include <array>

namespace korvane {

class ConversionType {
 public:
  // Dollars sold for pounds: the USD side falls, the SYP side rises.
  static const ConversionType sellUsd;
  // Dollars bought with pounds: the USD side rises, the SYP side falls.
  static const ConversionType buyUsd;

  static const std::array<ConversionType, 2>& values();

  // The member whose key equals the text exactly; sellUsd for any other text.
  static ConversionType fromKey(const QString& key);

  constexpr ConversionType() = default;

  QString key() const;
  QString label() const;
  constexpr int index() const { return m_index; }

  constexpr bool operator==(const ConversionType&) const = default;
  friend size_t qHash(ConversionType value, size_t seed = 0) noexcept { return ::qHash(value.m_index, seed); }

 private:
  constexpr explicit ConversionType(int index) : m_index(index) {}
  int m_index = 0;
};

inline constexpr ConversionType ConversionType::sellUsd{0};
inline constexpr ConversionType ConversionType::buyUsd{1};

}  // namespace korvane
