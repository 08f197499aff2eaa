#pragma once

// SQL text that can be trusted: a literal written in the code, or text that
// the database layer generated from the table declarations. Outside input can
// never become an Sql: values are bound, and the only public constructor is
// consteval, so it accepts constant text only.

#include <cstddef>
#include <functional>
#include <string>
#include <string_view>

namespace korvane {

class Sql {
 public:
  consteval Sql(const char* text) : m_text(text) {}  // NOLINT: literals convert implicitly

  std::string_view text() const { return m_text; }
  const char* data() const { return m_text.data(); }
  std::size_t size() const { return m_text.size(); }
  bool operator==(const Sql& other) const { return m_text == other.m_text; }

  // Joins two trusted texts; the result is kept for the rest of the run.
  friend Sql operator+(const Sql& a, const Sql& b);

  // Text generated from declarations by the database layer (and the DAOs,
  // from declared table and column names only); never give it outside
  // input. Interned: every
  // distinct text is stored once and lives until the process ends, so an Sql
  // is a cheap view and a stable cache key.
  static Sql fromDeclarations(std::string_view text);

 private:
  struct Interned {};
  constexpr Sql(Interned, std::string_view text) : m_text(text) {}
  std::string_view m_text;
};

}  // namespace korvane
