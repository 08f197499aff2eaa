/*
 * Keeps a page's search text and sort column and works out the order of its rows. Values are
 * ranked first by kind and then, within one kind, by value. sortedOrder() sorts positions instead
 * of the keys themselves, and apply() uses those positions to pick the rows.
 */
#include "core/widgets/table_query.h"

#include <cmath>

namespace korvane {

namespace {

// Kinds in the order mixed columns sort by.
enum class Kind { Empty = 0, Number = 1, DateTime = 2, Text = 3 };

// Empty text counts as Empty, so a blank and a missing value compare equal.
Kind kindOf(const SortValue& v) {
  const auto& value = v.value();
  if (std::holds_alternative<std::monostate>(value)) return Kind::Empty;
  if (std::holds_alternative<double>(value)) return Kind::Number;
  if (std::holds_alternative<QDateTime>(value)) return Kind::DateTime;
  return std::get<QString>(value).isEmpty() ? Kind::Empty : Kind::Text;
}

template <typename T>
int threeWay(const T& a, const T& b) {
  return a < b ? -1 : (b < a ? 1 : 0);
}

int compareNumbers(double a, double b) {
  const bool nanA = std::isnan(a);
  const bool nanB = std::isnan(b);
  // NaN is neither less nor greater than any number, so threeWay() would call it equal to all of
  // them and break the consistent order std::stable_sort needs. NaN against 5 gives 1 - 0 = 1, and
  // two NaNs give 0.
  if (nanA || nanB) return int(nanA) - int(nanB);
  return threeWay(a, b);
}

int compareDateTimes(const QDateTime& a, const QDateTime& b) {
  if (!a.isValid() || !b.isValid()) return int(a.isValid()) - int(b.isValid());
  return threeWay(a.toMSecsSinceEpoch(), b.toMSecsSinceEpoch());
}

}  // namespace

int compareSortValues(const SortValue& a, const SortValue& b) {
  const Kind ka = kindOf(a);
  const Kind kb = kindOf(b);
  if (ka != kb) return int(ka) - int(kb);
  switch (ka) {
    case Kind::Empty:
      return 0;
    case Kind::Number:
      return compareNumbers(std::get<double>(a.value()), std::get<double>(b.value()));
    case Kind::DateTime:
      return compareDateTimes(std::get<QDateTime>(a.value()), std::get<QDateTime>(b.value()));
    case Kind::Text:
      // QString's operator< compares UTF-16 code units, without collation.
      return threeWay(std::get<QString>(a.value()), std::get<QString>(b.value()));
  }
  return 0;
}

void TableQuery::search(const QString& text) {
  if (text == m_searchText) return;
  m_searchText = text;
  emit changed();
}

void TableQuery::sort(int column) {
  // Before the first sort no column is set, so the comparison fails and sorting starts ascending.
  if (m_sortColumn == column) {
    m_ascending = !m_ascending;
  } else {
    m_sortColumn = column;
    m_ascending = true;
  }
  emit changed();
}

std::vector<qsizetype> TableQuery::sortedOrder(const std::vector<SortValue>& keys, bool ascending) {
  std::vector<qsizetype> order(keys.size());
  std::iota(order.begin(), order.end(), qsizetype{0});
  std::stable_sort(order.begin(), order.end(), [&](qsizetype i, qsizetype j) {
    const int c = compareSortValues(keys[i], keys[j]);
    // Descending turns the test round instead of reversing the result, so equal rows keep their
    // given order in both directions.
    return ascending ? c < 0 : c > 0;
  });
  return order;
}

}  // namespace korvane
