/*
 * Judges PINs and wrong-entry counts by fixed tables, keeping no state between calls.
 */
#include "features/auth/domain/app_lock_config.h"

#include <QSet>

namespace korvane {

bool AppLockConfig::isWeakPin(const QString& pin) {
  if (pin.isEmpty()) return true;
  if (QSet<QChar>(pin.begin(), pin.end()).size() == 1) return true;
  // The 0 at both ends lets "012345" and "567890" match in the first run, "098765" and "543210" in
  // the second.
  return QStringLiteral("01234567890").contains(pin) || QStringLiteral("09876543210").contains(pin);
}

std::optional<std::chrono::seconds> AppLockConfig::lockoutFor(int attempts) {
  using std::chrono::seconds;
  switch (attempts) {
    case 5:
      return seconds(30);
    case 6:
      return seconds(60);
    case 7:
      return seconds(120);
    case 8:
      return seconds(300);
    case 9:
      return seconds(600);
    default:
      // Counts above 9 keep the 600 seconds; 4 and below give no wait.
      return attempts > 9 ? std::optional<seconds>(seconds(600)) : std::nullopt;
  }
}

}  // namespace korvane
