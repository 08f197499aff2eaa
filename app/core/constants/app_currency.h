#pragma once

// The currency of an amount. Each member carries the Arabic label the
// database stores, the code the server expects and the symbol the screens
// print. Values compare by member; the member order is the order of every
// currency choice list.

#include <QHashFunctions>
#include <QString>

#include <array>
#include <optional>

namespace korvane {

class AppCurrency {
 public:
  static const AppCurrency usd;
  static const AppCurrency syp;

  // Every member, in declaration order.
  static const std::array<AppCurrency, 2>& values();

  // The member whose label equals the text exactly; usd for any other text
  // and for no text (a misspelt or unknown label reads as dollars).
  static AppCurrency fromLabel(const std::optional<QString>& label);

  // The first member, so that a default-constructed record field reads
  // like an unknown label.
  constexpr AppCurrency() = default;

  QString label() const;
  QString code() const;
  QString symbol() const;
  // Position in declaration order (0 for usd), for switches and storage.
  constexpr int index() const { return m_index; }

  constexpr bool operator==(const AppCurrency&) const = default;
  friend size_t qHash(AppCurrency value, size_t seed = 0) noexcept { return ::qHash(value.m_index, seed); }

 private:
  constexpr explicit AppCurrency(int index) : m_index(index) {}
  int m_index = 0;
};

inline constexpr AppCurrency AppCurrency::usd{0};
inline constexpr AppCurrency AppCurrency::syp{1};

}  // namespace korvane
