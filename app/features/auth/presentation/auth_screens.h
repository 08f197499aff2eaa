#pragma once

// The pages of "/login", "/setup-lock" and "/lock". Until the sign-in and
// PIN-lock features are built they are placeholder pages that name their
// route.

#include "core/widgets/placeholder_page.h"

namespace korvane {

class ProviderScope;

class LoginScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  explicit LoginScreen(ProviderScope& scope, QWidget* parent = nullptr);
};

class SetupLockScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  explicit SetupLockScreen(ProviderScope& scope, QWidget* parent = nullptr);
};

class LockScreen : public PlaceholderPage {
  Q_OBJECT
 public:
  explicit LockScreen(ProviderScope& scope, QWidget* parent = nullptr);
};

}  // namespace korvane
