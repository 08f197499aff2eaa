#pragma once

// Search and sort state of one list page. The page keeps one TableQuery,
// connects the search box's searchChanged to search() and the table's
// sortRequested to sort(), rebuilds on changed() and passes its rows through
// apply() on every rebuild.

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QString>

#include <algorithm>
#include <functional>
#include <numeric>
#include <optional>
#include <utility>
#include <variant>
#include <vector>

namespace korvane {

// A value a row offers for sorting one column: nothing, a number, a
// date-time or a text.
class SortValue {
 public:
  SortValue() = default;
  SortValue(std::nullopt_t) {}
  SortValue(double v) : m_value(v) {}
  SortValue(int v) : m_value(static_cast<double>(v)) {}
  SortValue(qint64 v) : m_value(static_cast<double>(v)) {}
  SortValue(const QDateTime& v) : m_value(v) {}
  SortValue(const QString& v) : m_value(v) {}
  SortValue(const char* v) : m_value(QString::fromUtf8(v)) {}
  template <typename T>
  SortValue(const std::optional<T>& v) {
    if (v) *this = SortValue(*v);
  }

  bool isNone() const { return std::holds_alternative<std::monostate>(m_value); }
  const std::variant<std::monostate, double, QDateTime, QString>& value() const { return m_value; }

 private:
  std::variant<std::monostate, double, QDateTime, QString> m_value;
};

// Orders two sort values: numbers by value, date-times by time, anything else
// by its text form (nothing counts as the empty text) code unit by code unit.
// It is a total order, so a sort never misbehaves on odd columns: values of
// different kinds order by kind (nothing and the empty text first, then
// numbers, date-times, texts); a number that is not a number comes after all
// other numbers; an invalid date-time before all valid ones.
// Returns <0, 0 or >0.
int compareSortValues(const SortValue& a, const SortValue& b);

class TableQuery : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

  const QString& searchText() const { return m_searchText; }
  std::optional<int> sortColumn() const { return m_sortColumn; }
  bool ascending() const { return m_ascending; }

  // Stores a changed text as given (untrimmed).
  void search(const QString& text);

  // The same column flips the direction, another column sorts ascending.
  void sort(int column);

  // The rows that match the search, in their given order, then sorted by the
  // sort column. Rows whose values compare equal keep their given order, so a
  // live update does not shuffle them.
  template <typename T>
  QList<T> apply(QList<T> rows, const std::function<SortValue(const T&, int)>& sortValue,
                 const std::function<QString(const T&)>& searchHaystack = {}) const {
    const QString q = normalisedSearch();
    if (!q.isEmpty() && searchHaystack) {
      QList<T> kept;
      for (const T& row : std::as_const(rows)) {
        if (searchHaystack(row).toLower().contains(q)) kept.append(row);
      }
      rows = std::move(kept);
    }
    if (!m_sortColumn || rows.size() < 2 || !sortValue) return rows;

    const int column = *m_sortColumn;
    std::vector<SortValue> keys;
    keys.reserve(rows.size());
    for (const T& row : std::as_const(rows)) keys.push_back(sortValue(row, column));
    const std::vector<qsizetype> order = sortedOrder(keys, m_ascending);
    QList<T> sorted;
    sorted.reserve(rows.size());
    for (qsizetype i : order) sorted.append(rows.at(i));
    return sorted;
  }

  // The positions of keys in stable sorted order.
  static std::vector<qsizetype> sortedOrder(const std::vector<SortValue>& keys, bool ascending);

 signals:
  // The search text or the sort changed.
  void changed();

 private:
  QString normalisedSearch() const { return m_searchText.trimmed().toLower(); }

  QString m_searchText;
  std::optional<int> m_sortColumn;
  bool m_ascending = true;
};

}  // namespace korvane
