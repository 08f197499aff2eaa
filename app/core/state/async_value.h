#pragma once

// The state of something that is loaded asynchronously: loading, data or
// error. Loading again and failing keep the previous value, so that a screen
// can go on showing it.

#include <exception>
#include <optional>
#include <stdexcept>
#include <string>
#include <utility>

#include "core/utils/exception_text.h"

namespace korvane {

template <typename T>
class AsyncValue {
 public:
  enum class Kind { loading, data, error };

  static AsyncValue loading() { return AsyncValue(Kind::loading, std::nullopt, nullptr); }
  static AsyncValue data(T value) { return AsyncValue(Kind::data, std::move(value), nullptr); }
  static AsyncValue error(std::exception_ptr e) { return AsyncValue(Kind::error, std::nullopt, std::move(e)); }

  AsyncValue() : AsyncValue(Kind::loading, std::nullopt, nullptr) {}

  // Loading again, keeping whatever value this one holds.
  AsyncValue toLoading() const { return AsyncValue(Kind::loading, m_value, nullptr); }
  // Failed, keeping whatever value this one holds.
  AsyncValue toError(std::exception_ptr e) const { return AsyncValue(Kind::error, m_value, std::move(e)); }

  Kind kind() const { return m_kind; }
  bool isLoading() const { return m_kind == Kind::loading; }
  bool hasError() const { return m_kind == Kind::error; }
  bool hasValue() const { return m_value.has_value(); }
  // Data, or the previous value during loading or after an error.
  const std::optional<T>& value() const { return m_value; }
  const T& requireValue() const {
    if (m_kind == Kind::error) std::rethrow_exception(m_error);
    if (!m_value) throw std::logic_error("AsyncValue has no value yet");
    return *m_value;
  }
  std::exception_ptr error() const { return m_error; }

  std::string errorText() const {
    if (!m_error) return {};
    return exceptionText(m_error, QStringLiteral("unknown error")).toStdString();
  }

  template <typename D, typename L, typename E>
  auto when(D&& onData, L&& onLoading, E&& onError) const {
    if (m_kind == Kind::error) return onError(m_error);
    if (m_kind == Kind::loading) return onLoading();
    return onData(*m_value);
  }

  bool operator==(const AsyncValue& other) const requires std::equality_comparable<T> {
    return m_kind == other.m_kind && m_value == other.m_value && m_error == other.m_error;
  }

 private:
  AsyncValue(Kind kind, std::optional<T> value, std::exception_ptr e)
      : m_kind(kind), m_value(std::move(value)), m_error(std::move(e)) {}

  Kind m_kind;
  std::optional<T> m_value;
  std::exception_ptr m_error;
};

}  // namespace korvane
