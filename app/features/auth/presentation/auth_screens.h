#pragma once

// The pages of "/login", "/setup-lock" and "/lock". They call the sign-in and
// lock notifiers themselves and leave all navigation to the route guard.

#include "features/auth/presentation/lock_screens.h"
#include "features/auth/presentation/login_screen.h"
