#pragma once

namespace korvane {

// Whether a user is signed in (a session is stored).
enum class AuthStatus { authenticated, unauthenticated };

}  // namespace korvane
