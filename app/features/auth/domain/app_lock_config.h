#pragma once

// The rules of the PIN lock: six digits, which PINs are too easy to guess, and
// how long entry is refused after wrong PINs in a row.

#include <QString>

#include <chrono>
#include <optional>

namespace korvane {

class AppLockConfig {
 public:
  static constexpr int kPinLength = 6;
  // The wrong entry in a row that signs the user out.
  static constexpr int kMaxAttempts = 10;

  // One repeated digit, or a run of "01234567890" or "09876543210". An empty
  // text counts as weak.
  static bool isWeakPin(const QString& pin);

  // The wait after the n-th wrong entry in a row (counting the one just
  // made): none below 5, then 30, 60, 120, 300 and 600 seconds.
  static std::optional<std::chrono::seconds> lockoutFor(int attempts);
};

}  // namespace korvane
