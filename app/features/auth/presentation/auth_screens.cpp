#include "features/auth/presentation/auth_screens.h"

namespace korvane {

LoginScreen::LoginScreen(ProviderScope&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("LoginScreen"), QStringLiteral("/login"), parent) {}

SetupLockScreen::SetupLockScreen(ProviderScope&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("SetupLockScreen"), QStringLiteral("/setup-lock"), parent) {}

LockScreen::LockScreen(ProviderScope&, QWidget* parent)
    : PlaceholderPage(QStringLiteral("LockScreen"), QStringLiteral("/lock"), parent) {}

}  // namespace korvane
