#pragma once

// Fakes of the sync seams, installed by override of syncSchedulerProvider and
// syncRejectedMessagesProvider: a scheduler that follows the sign-in state,
// counts its starts and the cycles asked of it, and never runs one; and the
// rejected messages that a test publishes.

#include "core/sync/sync_rejected_messages.h"
#include "core/sync/sync_scheduler.h"
#include "features/auth/domain/auth_notifier.h"

namespace korvane {

class InMemorySyncScheduler : public SyncScheduler {
 public:
  explicit InMemorySyncScheduler(AuthNotifier& auth, QObject* parent = nullptr)
      : SyncScheduler(nullptr, {}, nullptr, parent), m_auth(auth) {
    connect(&m_auth, &NotifierBase::changed, this, [this] { follow(); });
    follow();
  }
  bool isRunning() const override { return m_running; }
  void start() override {}
  void stop() override {}
  QCoro::Task<> syncNow() override {
    ++m_syncNowCount;
    co_return;
  }
  int startCount() const { return m_startCount; }
  int syncNowCount() const { return m_syncNowCount; }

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
  int m_syncNowCount = 0;
};

}  // namespace korvane
