#pragma once

// The first value of a stream as a future: listens, takes the first data or
// error event and cancels. A stream that closes without data fails the future.
//
//   auto items = firstValueOf(repository.watchContractItems(workshopId));
//   const std::vector<ContractItem> current = co_await items;

#include <QFuture>
#include <QPromise>

#include <memory>
#include <optional>
#include <stdexcept>
#include <utility>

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

}  // namespace korvane
