#pragma once

// Which tables a statement or transaction touched, and the names by which
// the twelve entity tables are known to the outbox and the server.

#include <QStringView>

#include <array>
#include <cstdint>
#include <optional>
#include <string_view>

namespace korvane {

// Every table of the schema, in the order of the schema.
enum class TableId : std::uint8_t {
  projects,
  workshops,
  contractItems,
  workshopPayments,
  suppliers,
  invoices,
  invoiceItems,
  supplierPayments,
  funderPayments,
  conversions,
  statements,
  statementItems,
  pendingOperations,
};
inline constexpr int kTableCount = 13;

// The twelve synchronised tables; the value of each equals its TableId.
enum class EntityTable : std::uint8_t {
  projects,
  workshops,
  contractItems,
  workshopPayments,
  suppliers,
  invoices,
  invoiceItems,
  supplierPayments,
  funderPayments,
  conversions,
  statements,
  statementItems,
};
inline constexpr int kEntityTableCount = 12;

inline constexpr std::array<std::string_view, kTableCount> kTableSqlNames = {
    "projects",   "workshops",       "contract_items",     "workshop_payments", "suppliers",
    "invoices",   "invoice_items",   "supplier_payments",  "funder_payments",   "conversions",
    "statements", "statement_items", "pending_operations",
};

constexpr TableId toTableId(EntityTable t) { return static_cast<TableId>(static_cast<std::uint8_t>(t)); }
constexpr std::string_view tableSqlName(TableId t) { return kTableSqlNames[static_cast<std::size_t>(t)]; }
constexpr std::string_view entityTableName(EntityTable t) { return tableSqlName(toTableId(t)); }

constexpr std::optional<TableId> tableIdFromSqlName(std::string_view name) {
  for (int i = 0; i < kTableCount; ++i) {
    if (kTableSqlNames[i] == name) return static_cast<TableId>(i);
  }
  return std::nullopt;
}

// A table name from outside (an outbox row, a server record) selects one of
// the twelve entity tables by exact match, or nothing.
inline std::optional<EntityTable> entityTableFromName(QStringView name) {
  for (int i = 0; i < kEntityTableCount; ++i) {
    if (name == QLatin1StringView(kTableSqlNames[i].data(), qsizetype(kTableSqlNames[i].size())))
      return static_cast<EntityTable>(i);
  }
  return std::nullopt;
}

class TableSet {
 public:
  constexpr TableSet() = default;
  constexpr TableSet(std::initializer_list<TableId> tables) {
    for (auto t : tables) m_bits |= bit(t);
  }
  static constexpr TableSet all() {
    TableSet s;
    s.m_bits = (1u << kTableCount) - 1;
    return s;
  }
  constexpr bool contains(TableId t) const { return m_bits & bit(t); }
  constexpr bool intersects(TableSet other) const { return (m_bits & other.m_bits) != 0; }
  constexpr bool isEmpty() const { return m_bits == 0; }
  constexpr void insert(TableId t) { m_bits |= bit(t); }
  constexpr TableSet& operator|=(TableSet other) {
    m_bits |= other.m_bits;
    return *this;
  }
  friend constexpr TableSet operator|(TableSet a, TableSet b) { return a |= b; }
  constexpr bool operator==(const TableSet&) const = default;
  constexpr std::uint32_t bits() const { return m_bits; }

 private:
  static constexpr std::uint32_t bit(TableId t) { return 1u << static_cast<unsigned>(t); }
  std::uint32_t m_bits = 0;
};

}  // namespace korvane
