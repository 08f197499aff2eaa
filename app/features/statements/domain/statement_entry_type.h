#pragma once

// Whether a hand-entered statement line is income or an expense. The key is
// what the database and the JSON carry, the label what the item form shows.
// No figure depends on it: every line counts the same way.

#include <QString>

#include <array>

namespace korvane {

class StatementEntryType {
 public:
  static const StatementEntryType income;
  static const StatementEntryType expense;

  static const std::array<StatementEntryType, 2>& values();

  // The member whose key equals the text exactly; expense for any other text.
  static StatementEntryType fromKey(const QString& key);

  // A new item is an expense unless the user picks another type.
  constexpr StatementEntryType() : m_index(1) {}

  QString key() const;
  QString label() const;
  constexpr int index() const { return m_index; }

  constexpr bool operator==(const StatementEntryType&) const = default;

 private:
  constexpr explicit StatementEntryType(int index) : m_index(index) {}
  int m_index;
};

inline constexpr StatementEntryType StatementEntryType::income{0};
inline constexpr StatementEntryType StatementEntryType::expense{1};

}  // namespace korvane
