/*
 * Keeps one copy of each generated text in a set behind a mutex and hands out views of it; joining
 * two texts goes through the same set.
 */
#include "core/database/sql.h"

#include <mutex>
#include <unordered_set>

namespace korvane {

namespace {

std::mutex& internMutex() {
  static std::mutex m;
  return m;
}

// Node-based, so the stored strings never move.
std::unordered_set<std::string>& internedTexts() {
  // Never deleted, so an Sql still used during static destruction points at live text.
  static auto* texts = new std::unordered_set<std::string>();
  return *texts;
}

}  // namespace

Sql Sql::fromDeclarations(std::string_view text) {
  std::lock_guard lock(internMutex());
  auto [it, inserted] = internedTexts().emplace(text);
  return Sql(Interned{}, std::string_view(*it));
}

Sql operator+(const Sql& a, const Sql& b) {
  std::string joined;
  joined.reserve(a.size() + b.size());
  joined.append(a.text());
  joined.append(b.text());
  return Sql::fromDeclarations(joined);
}

}  // namespace korvane
