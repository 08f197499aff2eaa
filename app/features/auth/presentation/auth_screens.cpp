#include "features/auth/presentation/auth_screens.h"

#include <QLayout>

namespace korvane {

LoginScreen::LoginScreen(ProviderScope&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("LoginScreen"), QStringLiteral("/login"), parent) {
  // A whole-window page: keep the text off the window edge.
  layout()->setContentsMargins(24, 24, 24, 24);
}

SetupLockScreen::SetupLockScreen(ProviderScope&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("SetupLockScreen"), QStringLiteral("/setup-lock"), parent) {
  // A whole-window page: keep the text off the window edge.
  layout()->setContentsMargins(24, 24, 24, 24);
}

LockScreen::LockScreen(ProviderScope&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("LockScreen"), QStringLiteral("/lock"), parent) {
  // A whole-window page: keep the text off the window edge.
  layout()->setContentsMargins(24, 24, 24, 24);
}

}  // namespace korvane
