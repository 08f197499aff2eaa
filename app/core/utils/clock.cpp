/*
 * Hands out one shared SystemClock, built on first use; callers do not own it.
 */
#include "core/utils/clock.h"

namespace korvane {

const Clock& systemClock() {
  static const SystemClock kClock;
  return kClock;
}

}  // namespace korvane
