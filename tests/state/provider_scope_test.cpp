/*
 * Checks the lifetime rules of ProviderScope through a log of events, and the change signal of
 * Notifier. The sample providers build Service objects that log their creation and destruction,
 * and register dispose callbacks that log too. Most tests read through a scope, then compare the
 * log, so the order of entries is the result under test. The log is shared by the whole program
 * and has to be emptied before each scope test.
 */
#include <gtest/gtest.h>
#include <QSignalSpy>

#include <string>
#include <vector>

#include "core/state/notifier.h"
#include "core/state/provider_scope.h"

using korvane::Notifier;
using korvane::Provider;
using korvane::ProviderFamily;
using korvane::ProviderRef;
using korvane::ProviderScope;

namespace {

// Namespace-wide because the provider constants below write to it from lambdas without captures.
std::vector<std::string> g_log;

struct Service {
  // The message reads the member, since the parameter has already been moved from.
  explicit Service(std::string n) : name(std::move(n)) { g_log.push_back("create " + name); }
  ~Service() { g_log.push_back("destroy " + name); }
  std::string name;
};

// Two callbacks are registered so that their order shows: b runs before a, and both run before the
// service is destroyed.
const Provider<Service> firstProvider{"first", [](ProviderRef& ref) {
                                        ref.onDispose([] { g_log.push_back("dispose first a"); });
                                        ref.onDispose([] { g_log.push_back("dispose first b"); });
                                        return std::make_unique<Service>("first");
                                      }};

const Provider<Service> secondProvider{"second", [](ProviderRef& ref) {
                                         // Reading the first provider during creation means it is
                                         // complete before the second one is. That order lets the
                                         // scope tear down the dependent before what it depends
                                         // on.
                                         auto& first = ref.scope().read(firstProvider);
                                         ref.onDispose([] { g_log.push_back("dispose second"); });
                                         return std::make_unique<Service>("second uses " + first.name);
                                       }};

// The callback copies the id because it runs long after the create call, when the reference passed
// in may be gone.
const ProviderFamily<Service, std::string> itemProvider{
    "item", [](ProviderRef& ref, const std::string& id) {
      ref.onDispose([id] { g_log.push_back("dispose item " + id); });
      return std::make_unique<Service>("item " + id);
    }};

// Clears entries left by the previous test, including those written while its locals were
// destroyed.
class ProviderScopeTest : public ::testing::Test {
 protected:
  void SetUp() override { g_log.clear(); }
};

}  // namespace

TEST_F(ProviderScopeTest, CreatesOnFirstReadAndKeepsTheInstance) {
  ProviderScope scope;
  EXPECT_FALSE(scope.exists(firstProvider));
  EXPECT_TRUE(g_log.empty());
  auto& a = scope.read(firstProvider);
  auto& b = scope.read(firstProvider);
  EXPECT_EQ(&a, &b);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create first"}));
}

// The inner block ends the scope before the log is compared; otherwise the teardown entries would
// not be there yet.
TEST_F(ProviderScopeTest, EndOfScopeDisposesInReverseCreationOrder) {
  {
    ProviderScope scope;
    scope.read(secondProvider);  // creates first, then second
  }
  EXPECT_EQ(g_log, (std::vector<std::string>{"create first", "create second uses first", "dispose second",
                                             "destroy second uses first", "dispose first b", "dispose first a",
                                             "destroy first"}));
}

// Invalidation destroys the instance at once, but only the next read builds another. The log is
// compared while the scope still lives, so it ends with the second "create first".
TEST_F(ProviderScopeTest, InvalidationDisposesAndRebuildsOnNextRead) {
  ProviderScope scope;
  QSignalSpy spy(&scope, &ProviderScope::invalidated);
  auto* before = &scope.read(firstProvider);
  scope.invalidate(firstProvider);
  EXPECT_FALSE(scope.exists(firstProvider));
  EXPECT_EQ(spy.count(), 1);
  scope.read(firstProvider);
  EXPECT_EQ(g_log, (std::vector<std::string>{"create first", "dispose first b", "dispose first a", "destroy first",
                                             "create first"}));
  (void)before;
}

// The handles own the member together: dropping a1 leaves it alive through a2, and dropping a2
// disposes it. Asking for "a" again then builds a new one, while "b" is untouched throughout.
TEST_F(ProviderScopeTest, FamiliesShareByKeyAndDisposeWithTheLastHolder) {
  ProviderScope scope;
  auto a1 = scope.get(itemProvider, std::string("a"));
  auto a2 = scope.get(itemProvider, std::string("a"));
  auto b = scope.get(itemProvider, std::string("b"));
  EXPECT_EQ(a1.get(), a2.get());
  EXPECT_NE(a1.get(), b.get());
  a1.reset();
  EXPECT_TRUE(scope.familyMemberExists(itemProvider, std::string("a")));
  a2.reset();
  EXPECT_FALSE(scope.familyMemberExists(itemProvider, std::string("a")));
  auto again = scope.get(itemProvider, std::string("a"));
  EXPECT_EQ(g_log, (std::vector<std::string>{"create item a", "create item b", "dispose item a", "destroy item a",
                                             "create item a"}));
}

TEST_F(ProviderScopeTest, FamilyHandleMayOutliveTheScope) {
  std::shared_ptr<Service> kept;
  {
    ProviderScope scope;
    kept = scope.get(itemProvider, std::string("x"));
  }
  // The last handle goes after the scope has ended, and the service is destroyed only here.
  kept.reset();
  EXPECT_EQ(g_log.back(), "destroy item x");
}

TEST_F(ProviderScopeTest, FailedCreateLeavesNothingBehind) {
  // Static so that the lambda can count without a capture: attempt 0 throws after registering its
  // callback, and attempt 1 succeeds.
  static int attempts = 0;
  static const Provider<Service> flaky{"flaky", [](ProviderRef& ref) -> std::unique_ptr<Service> {
                                         ref.onDispose([] { g_log.push_back("dispose flaky"); });
                                         if (attempts++ == 0) throw std::runtime_error("first try fails");
                                         return std::make_unique<Service>("flaky");
                                       }};
  ProviderScope scope;
  EXPECT_THROW(scope.read(flaky), std::runtime_error);
  EXPECT_FALSE(scope.exists(flaky));
  EXPECT_EQ(scope.read(flaky).name, "flaky");
}

TEST_F(ProviderScopeTest, OverrideReplacesTheCreateFunctionAndDependentsReadTheReplacement) {
  ProviderScope scope;
  scope.overrideProvider(firstProvider, [](ProviderRef& ref) {
    ref.onDispose([] { g_log.push_back("dispose fake"); });
    return std::make_unique<Service>("fake");
  });
  EXPECT_EQ(scope.read(secondProvider).name, "second uses fake");
  // Only the first provider is rebuilt. The log shows no destroy entry for the second, so a
  // dependent that is already built stays as it is.
  scope.invalidate(firstProvider);  // rebuilt by the override again
  EXPECT_EQ(scope.read(firstProvider).name, "fake");
  EXPECT_EQ(g_log, (std::vector<std::string>{"create fake", "create second uses fake", "dispose fake", "destroy fake",
                                             "create fake"}));
}

TEST_F(ProviderScopeTest, OverrideWithValueAndWithAnInstanceTheScopeDoesNotOwn) {
  const Provider<std::string> path{"path", [](ProviderRef&) { return std::make_unique<std::string>("documents"); }};
  // Declared before the scope's block, so it outlives the scope that only borrows it.
  Service mine("mine");
  {
    ProviderScope scope;
    scope.overrideWithValue(path, std::string("/tmp/x"));
    scope.overrideWithInstance(firstProvider, mine);
    EXPECT_EQ(scope.read(path), "/tmp/x");
    EXPECT_EQ(&scope.read(firstProvider), &mine);
    EXPECT_EQ(scope.read(secondProvider).name, "second uses mine");
  }
  EXPECT_EQ(mine.name, "mine");  // not destroyed with the scope
  // The last entry belongs to the service the scope built itself; "destroy mine" is logged only
  // when this test returns.
  EXPECT_EQ(g_log.back(), "destroy second uses mine");
}

TEST_F(ProviderScopeTest, OverridingAProviderAlreadyReadIsRefused) {
  ProviderScope scope;
  scope.read(firstProvider);
  EXPECT_THROW(scope.overrideProvider(firstProvider, [](ProviderRef&) { return std::make_unique<Service>("late"); }),
               std::logic_error);
  EXPECT_EQ(scope.read(firstProvider).name, "first");
  // The handle is kept so that a member is alive when the family override is tried.
  auto member = scope.get(itemProvider, std::string("a"));
  EXPECT_THROW(scope.overrideFamily(itemProvider,
                                    [](ProviderRef&, const std::string&) { return std::make_unique<Service>("late"); }),
               std::logic_error);
}

TEST_F(ProviderScopeTest, FamilyOverrideBuildsEveryMember) {
  ProviderScope scope;
  scope.overrideFamily(itemProvider, [](ProviderRef& ref, const std::string& id) {
    ref.onDispose([id] { g_log.push_back("dispose fake " + id); });
    return std::make_unique<Service>("fake " + id);
  });
  auto a = scope.get(itemProvider, std::string("a"));
  EXPECT_EQ(a->name, "fake a");
  // The temporary handle is gone at the end of this statement, which leaves a as the last holder
  // for the reset below.
  EXPECT_EQ(scope.get(itemProvider, std::string("a")), a);
  a.reset();
  EXPECT_FALSE(scope.familyMemberExists(itemProvider, std::string("a")));
  EXPECT_EQ(g_log, (std::vector<std::string>{"create fake a", "dispose fake a", "destroy fake a"}));
}

TEST_F(ProviderScopeTest, RemovedOverrideLetsTheNextBuildUseTheProvidersOwnCreate) {
  ProviderScope scope;
  scope.overrideProvider(firstProvider, [](ProviderRef&) { return std::make_unique<Service>("fake"); });
  EXPECT_EQ(scope.read(firstProvider).name, "fake");
  // The fake instance has to go as well as the override, or the read would still find it.
  scope.invalidate(firstProvider);
  scope.removeOverride(firstProvider);
  EXPECT_EQ(scope.read(firstProvider).name, "first");
}

namespace {
// Makes setState callable from the test.
class Counter : public Notifier<int> {
 public:
  void set(int v) { setState(v); }
};
}  // namespace

TEST(Notifier, EmitsOnlyOnChange) {
  Counter counter;
  QSignalSpy spy(&counter, &korvane::NotifierBase::changed);
  // The state starts at 0, so this emits nothing. Then 2 emits, the repeated 2 does not and 3
  // does, which makes two signals.
  counter.set(0);
  counter.set(2);
  counter.set(2);
  counter.set(3);
  EXPECT_EQ(spy.count(), 2);
  EXPECT_EQ(counter.state(), 3);
}
