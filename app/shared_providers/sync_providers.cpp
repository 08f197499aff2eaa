/*
 * Keeps a running flag in step with the sign-in state and starts no cycle. The flag is computed on
 * construction and again on each change of the AuthNotifier, which must outlive the scheduler.
 */
#include "shared_providers/sync_providers.h"

#include "shared_providers/auth_providers.h"

namespace korvane {

namespace {

// Running while a user is signed in; there is no sync engine to run yet.
class IdleSyncScheduler : public SyncScheduler {
 public:
  explicit IdleSyncScheduler(AuthNotifier& auth) : m_auth(auth) {
    connect(&m_auth, &NotifierBase::changed, this, [this] { follow(); });
    // The signal tells only of later changes; this call picks up a user already signed in.
    follow();
  }
  bool isRunning() const override { return m_running; }

 private:
  void follow() {
    const auto& value = m_auth.state().value();
    // While loading it is false, even if an earlier authenticated value is still held.
    m_running = !m_auth.state().isLoading() && value && *value == AuthStatus::authenticated;
  }
  AuthNotifier& m_auth;
  bool m_running = false;
};

}  // namespace

const Provider<SyncScheduler> syncSchedulerProvider{
    "syncSchedulerProvider",
    [](ProviderRef& ref) { return std::make_unique<IdleSyncScheduler>(ref.scope().read(authProvider)); }};

const Provider<SyncRejectedMessages> syncRejectedMessagesProvider{
    "syncRejectedMessagesProvider", [](ProviderRef&) { return std::make_unique<SyncRejectedMessages>(); }};

}  // namespace korvane
