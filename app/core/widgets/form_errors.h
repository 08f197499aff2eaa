#pragma once

// The per-field error messages of a form. A form inherits it, shows
// errorOf(key) under each field and passes onFieldChanged(key) as the
// field's change callback, so an error vanishes at the first keystroke.
// errorsChanged() is called only when the messages really changed.

#include <QString>

#include <functional>
#include <map>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {

class FormErrors {
 public:
  // Field key and the validator's answer (a message, or none when fine).
  using Check = std::pair<QString, std::optional<QString>>;

  virtual ~FormErrors() = default;

  // Keeps the messages that are present; true when there is none.
  bool validate(const std::vector<Check>& checks);
  std::optional<QString> errorOf(const QString& key) const;
  void clearError(const QString& key);
  // A change callback that clears the key's message, then calls followUp.
  std::function<void(const QString&)> onFieldChanged(const QString& key,
                                                     std::function<void(const QString&)> followUp = {});

  // The messages in the order the checks gave them.
  const std::vector<std::pair<QString, QString>>& errors() const { return m_errors; }

 protected:
  // The form redraws its fields' error texts here.
  virtual void errorsChanged() {}

 private:
  void setErrors(std::vector<std::pair<QString, QString>> next);

  std::vector<std::pair<QString, QString>> m_errors;
};

}  // namespace korvane
