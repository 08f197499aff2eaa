#pragma once

// A notifier holds a state and says when it changes. Widgets connect to
// changed() (watch), handlers connect to it (listen), code calls state() (read).

#include <QObject>

#include <concepts>
#include <utility>

namespace korvane {

class NotifierBase : public QObject {
  Q_OBJECT

 public:
  using QObject::QObject;

 signals:
  void changed();
};

template <typename S>
class Notifier : public NotifierBase {
 public:
  explicit Notifier(S initial = S{}, QObject* parent = nullptr) : NotifierBase(parent), m_state(std::move(initial)) {}

  const S& state() const { return m_state; }

 protected:
  // Emits changed() unless the new state equals the old one.
  void setState(S next) {
    if constexpr (std::equality_comparable<S>) {
      if (next == m_state) return;
    }
    m_state = std::move(next);
    emit changed();
  }

 private:
  S m_state;
};

}  // namespace korvane
