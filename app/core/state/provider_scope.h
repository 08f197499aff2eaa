#pragma once

// The composition root: services are created on first read and owned by the
// scope. Keep-alive providers live until the scope ends; families hand out
// shared handles cached by key and are disposed when the last holder lets go;
// invalidation disposes an instance so that the next read builds it anew.
// When the scope ends, what it still owns is disposed in reverse order of
// creation, each instance's dispose callbacks last-registered first.

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <string>
#include <typeindex>
#include <utility>
#include <vector>

namespace korvane {

class ProviderScope;

// Handed to a provider's create function.
class ProviderRef {
 public:
  ProviderRef(ProviderScope& scope, std::vector<std::function<void()>>& disposers)
      : m_scope(scope), m_disposers(disposers) {}
  ProviderScope& scope() const { return m_scope; }
  // Runs when this instance is disposed.
  void onDispose(std::function<void()> fn) const { m_disposers.push_back(std::move(fn)); }

 private:
  ProviderScope& m_scope;
  std::vector<std::function<void()>>& m_disposers;
};

template <typename T>
struct Provider {
  const char* name;
  std::function<std::unique_ptr<T>(ProviderRef&)> create;
};

template <typename T, typename Key>
struct ProviderFamily {
  const char* name;
  std::function<std::unique_ptr<T>(ProviderRef&, const Key&)> create;
};

class ProviderScope : public QObject {
  Q_OBJECT

 public:
  ProviderScope() = default;
  ~ProviderScope() override;
  ProviderScope(const ProviderScope&) = delete;
  ProviderScope& operator=(const ProviderScope&) = delete;

  template <typename T>
  T& read(const Provider<T>& provider) {
    auto& entry = m_entries[&provider];
    if (!entry.instance) {
      if (entry.building) throw std::logic_error(std::string("provider depends on itself: ") + provider.name);
      entry.building = true;
      ProviderRef ref(*this, entry.disposers);
      std::unique_ptr<T> made;
      try {
        made = provider.create(ref);
      } catch (...) {
        entry.building = false;
        runDisposers(entry.disposers);
        m_entries.erase(&provider);
        throw;
      }
      entry.building = false;
      entry.instance = std::shared_ptr<void>(made.release(), [](void* p) { delete static_cast<T*>(p); });
      entry.sequence = ++m_sequence;
    }
    return *static_cast<T*>(entry.instance.get());
  }

  template <typename T>
  bool exists(const Provider<T>& provider) const {
    auto it = m_entries.find(&provider);
    return it != m_entries.end() && it->second.instance;
  }

  // Disposes the current instance; the next read builds a new one. Listeners
  // of rebuilt() learn that readers should read again.
  template <typename T>
  void invalidate(const Provider<T>& provider) {
    auto it = m_entries.find(&provider);
    if (it == m_entries.end()) return;
    Entry entry = std::move(it->second);
    m_entries.erase(it);
    disposeEntry(entry);
    emit invalidated(&provider);
  }

  // A shared handle to the family member for key; built on first request,
  // disposed when the last handle is released.
  template <typename T, typename Key>
  std::shared_ptr<T> get(const ProviderFamily<T, Key>& family, const Key& key) {
    auto& cache = familyCache<T, Key>(family);
    if (auto it = cache.find(key); it != cache.end()) {
      if (auto existing = it->second.lock()) return existing;
    }
    auto disposers = std::make_shared<std::vector<std::function<void()>>>();
    ProviderRef ref(*this, *disposers);
    std::unique_ptr<T> made = family.create(ref, key);
    std::weak_ptr<bool> alive = m_alive;
    auto* cachePtr = &cache;
    std::shared_ptr<T> handle(made.release(), [disposers, alive, cachePtr, key](T* p) {
      runDisposers(*disposers);
      delete p;
      if (!alive.expired()) {
        auto it = cachePtr->find(key);
        if (it != cachePtr->end() && it->second.expired()) cachePtr->erase(it);
      }
    });
    cache[key] = handle;
    return handle;
  }

  template <typename T, typename Key>
  bool familyMemberExists(const ProviderFamily<T, Key>& family, const Key& key) {
    auto& cache = familyCache<T, Key>(family);
    auto it = cache.find(key);
    return it != cache.end() && !it->second.expired();
  }

 signals:
  void invalidated(const void* provider);

 private:
  struct Entry {
    std::shared_ptr<void> instance;
    std::vector<std::function<void()>> disposers;
    unsigned long long sequence = 0;
    bool building = false;
  };

  static void runDisposers(std::vector<std::function<void()>>& disposers) {
    for (auto it = disposers.rbegin(); it != disposers.rend(); ++it) {
      if (*it) (*it)();
    }
    disposers.clear();
  }
  static void disposeEntry(Entry& entry) {
    runDisposers(entry.disposers);
    entry.instance.reset();
  }

  template <typename T, typename Key>
  std::map<Key, std::weak_ptr<T>>& familyCache(const ProviderFamily<T, Key>& family) {
    auto& slot = m_families[&family];
    if (!slot) slot = std::make_shared<std::map<Key, std::weak_ptr<T>>>();
    return *std::static_pointer_cast<std::map<Key, std::weak_ptr<T>>>(slot);
  }

  std::map<const void*, Entry> m_entries;
  std::map<const void*, std::shared_ptr<void>> m_families;
  unsigned long long m_sequence = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvane
