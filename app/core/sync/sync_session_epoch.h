#pragma once

// The session a sync cycle belongs to. Ending the session moves the epoch
// on; every step of a cycle started before checks it, on the UI thread after
// each wait and on the database worker at the start of each write, and stops
// without writing anything more once it has moved.

#include <atomic>
#include <memory>

#include "core/sync/sync_error.h"

namespace korvane {

// The cycle's session ended while it ran; it stops and writes nothing more.
class SyncSessionEnded : public SyncError {
 public:
  SyncSessionEnded() : SyncError(QStringLiteral("انتهت الجلسة أثناء المزامنة")) {}
};

class SyncSessionEpoch {
 public:
  // The epoch now: what a cycle holds on to.
  class Ticket {
   public:
    bool isCurrent() const { return m_counter->load() == m_value; }
    // Throws SyncSessionEnded when the session has ended since the ticket was taken.
    void check() const {
      if (!isCurrent()) throw SyncSessionEnded();
    }

   private:
    friend class SyncSessionEpoch;
    Ticket(std::shared_ptr<std::atomic<quint64>> counter, quint64 value)
        : m_counter(std::move(counter)), m_value(value) {}
    std::shared_ptr<std::atomic<quint64>> m_counter;
    quint64 m_value;
  };

  Ticket current() const { return Ticket(m_counter, m_counter->load()); }
  void advance() { m_counter->fetch_add(1); }

 private:
  std::shared_ptr<std::atomic<quint64>> m_counter = std::make_shared<std::atomic<quint64>>(0);
};

}  // namespace korvane
