/*
 * Maps the two entry types to their keys and labels through arrays indexed by the member's index.
 */
#include "features/statements/domain/statement_entry_type.h"

namespace korvane {

namespace {
// Both arrays must follow the index order: income 0, expense 1.
constexpr const char* kKeys[] = {"income", "expense"};
constexpr const char* kLabels[] = {"دخل", "مصروف"};
}  // namespace

const std::array<StatementEntryType, 2>& StatementEntryType::values() {
  static const std::array<StatementEntryType, 2> kValues{income, expense};
  return kValues;
}

StatementEntryType StatementEntryType::fromKey(const QString& key) {
  for (const StatementEntryType& member : values()) {
    // The comparison is case-sensitive, so "Income" falls through to expense.
    if (member.key() == key) return member;
  }
  return expense;
}

QString StatementEntryType::key() const { return QString::fromLatin1(kKeys[m_index]); }
QString StatementEntryType::label() const { return QString::fromUtf8(kLabels[m_index]); }

}  // namespace korvane
