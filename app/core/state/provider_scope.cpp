#include "core/state/provider_scope.h"

#include <algorithm>

namespace korvane {

ProviderScope::~ProviderScope() {
  m_alive.reset();
  // Dispose in reverse order of creation. A disposer may read another
  // provider, so take entries out one at a time.
  while (!m_entries.empty()) {
    auto newest = std::max_element(m_entries.begin(), m_entries.end(),
                                   [](const auto& a, const auto& b) { return a.second.sequence < b.second.sequence; });
    Entry entry = std::move(newest->second);
    m_entries.erase(newest);
    disposeEntry(entry);
  }
}

}  // namespace korvane
