#pragma once

// A figure that the server computes (totals, breakdowns, summaries of the
// records every device has pushed). One notifier per figure:
//   - it fetches on creation and again on every RefreshTrigger::refreshNow;
//   - a generation counter drops an answer that a newer fetch has overtaken,
//     so a late answer never overwrites a newer one;
//   - an optional gate runs before each fetch and throws when the server
//     cannot have the figure yet (the record was never pushed): no request is
//     sent and the state becomes that failure without a value, so screens
//     show their local figure;
//   - a failed fetch either keeps the last value (the screens go on showing
//     the server's figure) or drops it (they fall back to the local one).
// Screens read state().value(): present from the first successful answer on.
//
//   auto figure = std::make_unique<ServerFigure<Totals>>(
//       trigger, [&source] { return source.fetchTotals(); }, nullptr, ServerFigureFailure::keepLastValue);

#include <QObject>
#include <QPointer>
#include <QString>

#include <exception>
#include <functional>
#include <utility>

#include <qcoro/qcorotask.h>

#include "core/state/async_value.h"
#include "core/state/notifier.h"
#include "core/state/refresh_trigger.h"

namespace korvane {

enum class ServerFigureFailure { keepLastValue, dropValue };

// Thrown by a gate: the figure cannot exist on the server yet; `reason` is
// the failure the state then holds.
struct ServerFigureGateClosed {
  std::exception_ptr reason;
};

template <typename T>
class ServerFigure : public Notifier<AsyncValue<T>> {
 public:
  // Neither function may be a coroutine lambda with captures: the captures
  // would die with this object while the coroutine still runs. Return the
  // task of a member or free coroutine instead.
  using Fetch = std::function<QCoro::Task<T>()>;
  using Gate = std::function<QCoro::Task<void>()>;

  ServerFigure(RefreshTrigger* trigger, Fetch fetch, Gate gate = nullptr,
               ServerFigureFailure onFailure = ServerFigureFailure::keepLastValue)
      : m_fetch(std::move(fetch)), m_gate(std::move(gate)), m_onFailure(onFailure) {
    if (trigger != nullptr) QObject::connect(trigger, &RefreshTrigger::refreshNow, this, [this] { refresh(); });
    refresh();
  }

  // Fetches again; an answer still on its way is dropped when it comes.
  void refresh() {
    const int generation = ++m_generation;
    this->setState(this->state().toLoading());
    run(generation);
  }

  // How many fetches have been started (gated ones included).
  int generation() const { return m_generation; }

 private:
  QCoro::Task<> run(int generation) {
    const QPointer<QObject> self(this);
    try {
      if (m_gate) {
        auto gate = m_gate();
        co_await gate;
        if (!self || generation != m_generation) co_return;
      }
      auto fetch = m_fetch();
      T value = co_await fetch;
      if (!self || generation != m_generation) co_return;
      this->setState(AsyncValue<T>::data(std::move(value)));
    } catch (const ServerFigureGateClosed& closed) {
      if (!self || generation != m_generation) co_return;
      this->setState(AsyncValue<T>::error(closed.reason));
    } catch (...) {
      if (!self || generation != m_generation) co_return;
      const std::exception_ptr error = std::current_exception();
      this->setState(m_onFailure == ServerFigureFailure::keepLastValue ? this->state().toError(error)
                                                                       : AsyncValue<T>::error(error));
    }
  }

  Fetch m_fetch;
  Gate m_gate;
  ServerFigureFailure m_onFailure;
  int m_generation = 0;
};

// The choice rule of a figure listed per record (the cards): the server's
// entry for `id` once the server has answered with one (kept through later
// failures), else the local entry, else a zero figure. Both maps are keyed by
// record id (QMap or std::map).
template <typename Figure, typename ServerMap, typename LocalMap, typename FromServer>
Figure preferServerEntry(const AsyncValue<ServerMap>& server, const AsyncValue<LocalMap>& local, const QString& id,
                         FromServer fromServer) {
  if (const auto& listed = server.value()) {
    if (const auto found = listed->find(id); found != listed->end()) return fromServer(*found);
  }
  if (const auto& figures = local.value()) {
    if (const auto found = figures->find(id); found != figures->end()) return found->second;
  }
  return Figure{};
}

}  // namespace korvane
