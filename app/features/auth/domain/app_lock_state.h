#pragma once

namespace korvane {

// The PIN lock, in this order: not known yet, no PIN set, waiting for the PIN,
// open.
enum class AppLockState { loading, needsSetup, locked, unlocked };

}  // namespace korvane
