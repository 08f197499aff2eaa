#pragma once

// Fakes of the sync seams, installed by override of syncSchedulerProvider and
// syncRejectedMessagesProvider: a scheduler that follows the sign-in state and
// counts its starts, and the rejected messages that a test publishes.

#include "features/auth/domain/auth_notifier.h"
#include "features/sync/domain/sync_scheduler.h"

namespace korvane {

class InMemorySyncScheduler : public SyncScheduler {
 public:
  explicit InMemorySyncScheduler(AuthNotifier& auth, QObject* parent = nullptr) : SyncScheduler(parent), m_auth(auth) {
    connect(&m_auth, &NotifierBase::changed, this, [this] { follow(); });
    follow();
  }
  bool isRunning() const override { return m_running; }
  int startCount() const { return m_startCount; }

 private:
  void follow() {
    const auto& value = m_auth.state().value();
    const bool signedIn = !m_auth.state().isLoading() && value && *value == AuthStatus::authenticated;
    if (signedIn && !m_running) ++m_startCount;
    m_running = signedIn;
  }
  AuthNotifier& m_auth;
  bool m_running = false;
  int m_startCount = 0;
};

}  // namespace korvane
