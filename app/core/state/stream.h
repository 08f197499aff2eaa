#pragma once

// A cold, single-subscription stream of values. Nothing runs until the stream
// is listened to; the producer then pushes data and error events, and at most
// one done event, into a sink. Errors do not end the stream. Cancelling is
// synchronous: after cancel() returns no further event reaches the listener.

#include <exception>
#include <functional>
#include <memory>
#include <stdexcept>
#include <utility>
#include <vector>

namespace korvane {

class StreamStateError : public std::logic_error {
 public:
  using std::logic_error::logic_error;
};

// Ends a listen: cancel() or destruction cancels; cancelling twice is harmless.
class Subscription {
 public:
  Subscription() = default;
  explicit Subscription(std::function<void()> cancel) : m_cancel(std::move(cancel)) {}
  Subscription(const Subscription&) = delete;
  Subscription& operator=(const Subscription&) = delete;
  Subscription(Subscription&& other) noexcept : m_cancel(std::exchange(other.m_cancel, nullptr)) {}
  Subscription& operator=(Subscription&& other) noexcept {
    if (this != &other) {
      cancel();
      m_cancel = std::exchange(other.m_cancel, nullptr);
    }
    return *this;
  }
  ~Subscription() { cancel(); }

  void cancel() {
    if (auto fn = std::exchange(m_cancel, nullptr)) fn();
  }
  bool isActive() const { return static_cast<bool>(m_cancel); }

 private:
  std::function<void()> m_cancel;
};

template <typename T>
class StreamSink;

namespace detail {

template <typename T>
struct StreamListener {
  std::function<void(const T&)> onData;
  std::function<void(std::exception_ptr)> onError;
  std::function<void()> onDone;
  bool active = true;
  std::function<void()> cancelProducer;
};

}  // namespace detail

// What a producer writes to. Events after done or after cancel are dropped.
template <typename T>
class StreamSink {
 public:
  explicit StreamSink(std::shared_ptr<detail::StreamListener<T>> listener) : m_listener(std::move(listener)) {}

  void add(const T& value) const {
    auto l = m_listener;
    if (l->active && l->onData) l->onData(value);
  }
  void addError(std::exception_ptr error) const {
    auto l = m_listener;
    if (l->active && l->onError) l->onError(std::move(error));
  }
  template <typename E>
  void addError(E error) const {
    addError(std::make_exception_ptr(std::move(error)));
  }
  void close() const {
    auto l = m_listener;
    if (!l->active) return;
    l->active = false;
    if (l->onDone) l->onDone();
    // The producer has finished; release its resources.
    if (auto fn = std::exchange(l->cancelProducer, nullptr)) fn();
  }
  bool isActive() const { return m_listener->active; }

 private:
  std::shared_ptr<detail::StreamListener<T>> m_listener;
};

template <typename T>
class Stream {
 public:
  using DataHandler = std::function<void(const T&)>;
  using ErrorHandler = std::function<void(std::exception_ptr)>;
  using DoneHandler = std::function<void()>;
  // Starts producing into the sink; returns what stops it (may be empty).
  using Producer = std::function<std::function<void()>(const StreamSink<T>&)>;

  Stream() = default;
  explicit Stream(Producer producer) : m_state(std::make_shared<State>()) { m_state->producer = std::move(producer); }

  bool isValid() const { return static_cast<bool>(m_state); }

  // A stream may be listened to once; copies share that one listen.
  [[nodiscard]] Subscription listen(DataHandler onData, ErrorHandler onError = {}, DoneHandler onDone = {}) const {
    if (!m_state) throw StreamStateError("Stream is empty");
    if (m_state->listened) throw StreamStateError("Stream has already been listened to");
    m_state->listened = true;
    auto listener = std::make_shared<detail::StreamListener<T>>();
    listener->onData = std::move(onData);
    listener->onError = std::move(onError);
    listener->onDone = std::move(onDone);
    auto producer = std::move(m_state->producer);
    m_state->producer = nullptr;
    StreamSink<T> sink(listener);
    auto stop = producer(sink);
    if (listener->active) {
      listener->cancelProducer = std::move(stop);
    } else if (stop) {
      stop();  // it finished while starting
    }
    return Subscription([listener] {
      listener->active = false;
      if (auto fn = std::exchange(listener->cancelProducer, nullptr)) fn();
    });
  }

  bool isListened() const { return m_state && m_state->listened; }

  // A stream of one value, then done.
  static Stream value(T v) {
    return Stream([v = std::move(v)](const StreamSink<T>& sink) {
      sink.add(v);
      sink.close();
      return std::function<void()>{};
    });
  }
  static Stream fromValues(std::vector<T> values) {
    return Stream([values = std::move(values)](const StreamSink<T>& sink) {
      for (const auto& v : values) {
        if (!sink.isActive()) break;
        sink.add(v);
      }
      sink.close();
      return std::function<void()>{};
    });
  }
  static Stream error(std::exception_ptr e) {
    return Stream([e](const StreamSink<T>& sink) {
      sink.addError(e);
      sink.close();
      return std::function<void()>{};
    });
  }

  template <typename F, typename R = std::invoke_result_t<F, const T&>>
  Stream<R> map(F fn) const {
    auto source = *this;
    return Stream<R>([source, fn = std::move(fn)](const StreamSink<R>& sink) {
      auto sub = std::make_shared<Subscription>(source.listen(
          [sink, fn](const T& v) {
            // A throwing mapper becomes an error event, as a listener would see it.
            std::exception_ptr failure;
            try {
              sink.add(fn(v));
            } catch (...) {
              failure = std::current_exception();
            }
            if (failure) sink.addError(failure);
          },
          [sink](std::exception_ptr e) { sink.addError(e); }, [sink] { sink.close(); }));
      return std::function<void()>([sub] { sub->cancel(); });
    });
  }

 private:
  struct State {
    Producer producer;
    bool listened = false;
  };
  std::shared_ptr<State> m_state;
};

}  // namespace korvane
