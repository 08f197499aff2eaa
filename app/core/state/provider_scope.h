#pragma once

// The composition root: services are created on first read and owned by the
// scope. Keep-alive providers live until the scope ends; families hand out
// shared handles cached by key and are disposed when the last holder lets go;
// invalidation disposes an instance so that the next read builds it anew.
// When the scope ends, what it still owns is disposed in reverse order of
// creation, each instance's dispose callbacks last-registered first.
//
// Tests (and the composition root, for the seams it fills) replace a provider
// or a family before its first read:
//   scope.overrideProvider(authProvider, [](ProviderRef&) { return std::make_unique<FakeAuth>(); });
//   scope.overrideWithValue(channelRegistryProvider, &registry);   // a copy of the value
//   scope.overrideWithInstance(appNavigatorProvider, router);      // not owned by the scope
//   scope.overrideFamily(projectByIdProvider, [&](ProviderRef&, const QString& id) { ... });

#include <QObject>

#include <functional>
#include <map>
#include <memory>
#include <stdexcept>
#include <string>
#include <type_traits>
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
      std::shared_ptr<void> made;
      try {
        if (auto it = m_overrides.find(&provider); it != m_overrides.end()) {
          made = (*std::static_pointer_cast<Make>(it->second))(ref);
        } else {
          made = std::shared_ptr<void>(provider.create(ref).release(), [](void* p) { delete static_cast<T*>(p); });
        }
      } catch (...) {
        entry.building = false;
        runDisposers(entry.disposers);
        m_entries.erase(&provider);
        throw;
      }
      entry.building = false;
      entry.instance = std::move(made);
      entry.sequence = ++m_sequence;
    }
    return *static_cast<T*>(entry.instance.get());
  }

  // Replaces the provider's create function in this scope. Only before the
  // provider is first read: an instance that exists already cannot be swapped.
  template <typename T>
  void overrideProvider(const Provider<T>& provider,
                        std::type_identity_t<std::function<std::unique_ptr<T>(ProviderRef&)>> create) {
    checkNotBuilt(exists(provider), provider.name);
    m_overrides[&provider] = std::make_shared<Make>([create = std::move(create)](ProviderRef& ref) {
      return std::shared_ptr<void>(create(ref).release(), [](void* p) { delete static_cast<T*>(p); });
    });
  }
  // The provider hands out a copy of `value`.
  template <typename T>
  void overrideWithValue(const Provider<T>& provider, std::type_identity_t<T> value) {
    overrideProvider(provider, [value = std::move(value)](ProviderRef&) { return std::make_unique<T>(value); });
  }
  // The provider hands out `instance`, which the caller owns and keeps alive
  // for as long as the scope may hand it out.
  template <typename T, typename Instance>
  void overrideWithInstance(const Provider<T>& provider, Instance& instance) {
    checkNotBuilt(exists(provider), provider.name);
    T* raw = &instance;
    m_overrides[&provider] =
        std::make_shared<Make>([raw](ProviderRef&) { return std::shared_ptr<void>(raw, [](void*) {}); });
  }
  // Replaces a family's create function; only before any member is built.
  template <typename T, typename Key>
  void overrideFamily(const ProviderFamily<T, Key>& family,
                      std::type_identity_t<std::function<std::unique_ptr<T>(ProviderRef&, const Key&)>> create) {
    auto& cache = familyCache<T, Key>(family);
    bool built = false;
    for (const auto& [key, member] : cache) built = built || !member.expired();
    checkNotBuilt(built, family.name);
    m_familyOverrides[&family] =
        std::make_shared<std::function<std::unique_ptr<T>(ProviderRef&, const Key&)>>(std::move(create));
  }
  // Drops an override: a provider that is not built reads its own create
  // function again; a built one keeps its instance until invalidated.
  template <typename T>
  void removeOverride(const Provider<T>& provider) {
    m_overrides.erase(&provider);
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
    std::unique_ptr<T> made;
    if (auto it = m_familyOverrides.find(&family); it != m_familyOverrides.end()) {
      made = (*std::static_pointer_cast<std::function<std::unique_ptr<T>(ProviderRef&, const Key&)>>(it->second))(ref,
                                                                                                                  key);
    } else {
      made = family.create(ref, key);
    }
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

  using Make = std::function<std::shared_ptr<void>(ProviderRef&)>;

  static void checkNotBuilt(bool built, const char* name) {
    if (built)
      throw std::logic_error(std::string("provider is already in use, override it before its first read: ") + name);
  }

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
  std::map<const void*, std::shared_ptr<void>> m_overrides;
  std::map<const void*, std::shared_ptr<void>> m_familyOverrides;
  unsigned long long m_sequence = 0;
  std::shared_ptr<bool> m_alive = std::make_shared<bool>(true);
};

}  // namespace korvane
