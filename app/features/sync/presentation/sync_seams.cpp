#include "features/sync/presentation/sync_seams.h"

#include "features/auth/presentation/auth_notifier.h"

namespace korvane {

InMemorySyncScheduler::InMemorySyncScheduler(AuthNotifier& auth, QObject* parent)
    : SyncScheduler(parent), m_auth(auth) {
  connect(&m_auth, &NotifierBase::changed, this, &InMemorySyncScheduler::follow);
  follow();
}

void InMemorySyncScheduler::follow() {
  const auto& value = m_auth.state().value();
  const bool signedIn = !m_auth.state().isLoading() && value && *value == AuthStatus::authenticated;
  if (signedIn && !m_running) ++m_startCount;
  m_running = signedIn;
}

SyncStatusBanner::SyncStatusBanner(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SyncStatusBanner"));
  setFixedHeight(0);
}

}  // namespace korvane
