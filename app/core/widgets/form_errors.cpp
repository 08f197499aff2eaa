/*
 * Keeps a form's error messages as an ordered list with one entry per key. validate() and
 * clearError() build a new list and pass it to setErrors(), which stores it before calling
 * errorsChanged(), so the form reads the new state there.
 */
#include "core/widgets/form_errors.h"

#include <algorithm>

namespace korvane {

bool FormErrors::validate(const std::vector<Check>& checks) {
  std::vector<std::pair<QString, QString>> next;
  for (const auto& [key, message] : checks) {
    if (!message) continue;
    auto same = std::find_if(next.begin(), next.end(), [&](const auto& e) { return e.first == key; });
    if (same != next.end()) {
      same->second = *message;  // a key given twice keeps its place and its last message
    } else {
      next.emplace_back(key, *message);
    }
  }
  const bool empty = next.empty();
  // Keys are unique in both lists, so equal sizes plus a matching message for each new key mean
  // equal contents. A different order alone is not a change.
  bool changed = next.size() != m_errors.size();
  for (size_t i = 0; !changed && i < next.size(); ++i) {
    const auto old = errorOf(next[i].first);
    changed = !old || *old != next[i].second;
  }
  if (changed) setErrors(std::move(next));
  return empty;
}

std::optional<QString> FormErrors::errorOf(const QString& key) const {
  for (const auto& [k, message] : m_errors) {
    if (k == key) return message;
  }
  return std::nullopt;
}

void FormErrors::clearError(const QString& key) {
  if (!errorOf(key)) return;
  auto next = m_errors;
  next.erase(std::remove_if(next.begin(), next.end(), [&](const auto& e) { return e.first == key; }), next.end());
  setErrors(std::move(next));
}

std::function<void(const QString&)> FormErrors::onFieldChanged(const QString& key,
                                                               std::function<void(const QString&)> followUp) {
  // The callback holds a plain pointer to the form and must not outlive it. followUp runs after
  // the message is gone.
  return [this, key, followUp = std::move(followUp)](const QString& text) {
    clearError(key);
    if (followUp) followUp(text);
  };
}

void FormErrors::setErrors(std::vector<std::pair<QString, QString>> next) {
  m_errors = std::move(next);
  errorsChanged();
}

}  // namespace korvane
