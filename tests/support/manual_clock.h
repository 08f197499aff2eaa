#pragma once

// A clock that shows what the test set it to.

#include <QDateTime>

#include <utility>

#include "core/utils/clock.h"

namespace korvane {

class ManualClock final : public Clock {
 public:
  explicit ManualClock(QDateTime now) : m_now(std::move(now)) {}
  QDateTime now() const override { return m_now; }
  void set(QDateTime now) { m_now = std::move(now); }
  void advanceMSecs(qint64 msecs) { m_now = m_now.addMSecs(msecs); }

 private:
  QDateTime m_now;
};

}  // namespace korvane
