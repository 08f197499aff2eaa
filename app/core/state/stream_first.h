#pragma once

// Waiting for a live list's current value, as a future:
// - firstValueOf(stream): listens, takes the first data or error event and
//   cancels. A stream that closes without data fails the future.
// - currentValueOf(value): the current value of a watched live value (a
//   notifier of AsyncValue, such as a StreamValue): at once when it has one,
//   else when its first answer comes; its error fails the future instead.
//   The caller keeps the value alive until the future settles.
//
//   auto items = firstValueOf(repository.watchContractItems(workshopId));
//   const std::vector<ContractItem> current = co_await items;
//   auto payments = currentValueOf(scope.get(workshopPaymentsProvider, id));

#include <QFuture>
#include <QPromise>

#include <memory>
#include <optional>
#include <stdexcept>
#include <type_traits>
#include <utility>

#include "core/state/notifier.h"
#include "core/state/stream.h"

namespace korvane {

template <typename T>
QFuture<T> firstValueOf(Stream<T> stream) {
  struct Pending {
    QPromise<T> promise;
    bool settled = false;
    std::optional<Subscription> subscription;
    // Ends the listen; the subscription is moved out first so that the
    // listener's own captures let go of it.
    void settle() {
      settled = true;
      promise.finish();
      if (auto held = std::exchange(subscription, std::nullopt)) held->cancel();
    }
  };
  auto pending = std::make_shared<Pending>();
  pending->promise.start();
  QFuture<T> future = pending->promise.future();
  Subscription subscription = stream.listen(
      [pending](const T& value) {
        if (pending->settled) return;
        pending->promise.addResult(value);
        pending->settle();
      },
      [pending](std::exception_ptr error) {
        if (pending->settled) return;
        pending->promise.setException(error);
        pending->settle();
      },
      [pending] {
        if (pending->settled) return;
        pending->promise.setException(std::make_exception_ptr(std::runtime_error("the stream closed without a value")));
        pending->settle();
      });
  // An event delivered during listen() has settled it already.
  if (!pending->settled) pending->subscription.emplace(std::move(subscription));
  return future;
}

template <typename Source>
auto currentValueOf(const std::shared_ptr<Source>& source) {
  using T = typename std::decay_t<decltype(source->state().value())>::value_type;
  auto promise = std::make_shared<QPromise<T>>();
  promise->start();
  QFuture<T> future = promise->future();
  auto settled = [promise](const auto& state) {
    if (state.hasError()) {
      promise->setException(state.error());
    } else if (state.hasValue() && !state.isLoading()) {
      promise->addResult(*state.value());
    } else {
      return false;
    }
    promise->finish();
    return true;
  };
  if (settled(source->state())) return future;
  auto connection = std::make_shared<QMetaObject::Connection>();
  Source* raw = source.get();
  *connection = QObject::connect(raw, &NotifierBase::changed, raw, [raw, settled, connection] {
    if (settled(raw->state())) QObject::disconnect(*connection);
  });
  return future;
}

}  // namespace korvane
