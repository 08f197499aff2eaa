#pragma once

// An in-memory keyed set of records with live reads by id, installed by
// override of projectByIdProvider or workshopByIdProvider (installRecords).
// watchById emits the current record (or none) at once and again on every
// change of that id.

#include <QString>

#include <map>
#include <memory>
#include <optional>
#include <vector>

#include "core/state/provider_scope.h"
#include "core/state/stream.h"
#include "shared_providers/stream_value.h"

namespace korvane {

template <typename T>
class InMemoryRecords {
 public:
  void put(const T& record) {
    m_records[record.id] = record;
    notify(record.id);
  }
  void remove(const QString& id) {
    m_records.erase(id);
    notify(id);
  }
  std::optional<T> find(const QString& id) const {
    auto it = m_records.find(id);
    if (it == m_records.end()) return std::nullopt;
    return it->second;
  }

  Stream<std::optional<T>> watchById(const QString& id) {
    auto watchers = m_watchers;
    return Stream<std::optional<T>>([this, watchers, id](const StreamSink<std::optional<T>>& sink) {
      auto entry = std::make_shared<Watcher>(Watcher{id, sink});
      watchers->push_back(entry);
      sink.add(find(id));
      std::weak_ptr<std::vector<std::shared_ptr<Watcher>>> weak = watchers;
      return std::function<void()>([weak, entry] {
        if (auto list = weak.lock()) std::erase(*list, entry);
      });
    });
  }

 private:
  struct Watcher {
    QString id;
    StreamSink<std::optional<T>> sink;
  };

  void notify(const QString& id) {
    const auto current = find(id);
    const auto snapshot = *m_watchers;  // a listener may cancel while we walk
    for (const auto& w : snapshot) {
      if (w->id == id) w->sink.add(current);
    }
  }

  std::map<QString, T> m_records;
  std::shared_ptr<std::vector<std::shared_ptr<Watcher>>> m_watchers =
      std::make_shared<std::vector<std::shared_ptr<Watcher>>>();
};

// Makes `family` read its records from `store`, which outlives the scope's
// use of it.
template <typename T>
void installRecords(ProviderScope& scope, const ProviderFamily<StreamValue<std::optional<T>>, QString>& family,
                    InMemoryRecords<T>& store) {
  scope.overrideFamily(family, [&store](ProviderRef&, const QString& id) {
    return std::make_unique<StreamValue<std::optional<T>>>(store.watchById(id));
  });
}

}  // namespace korvane
