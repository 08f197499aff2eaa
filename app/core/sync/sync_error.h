#pragma once

// A failure of the sync layer that carries its Arabic text; what() holds the
// same text in UTF-8 for the console and the report's failure lines.

#include <QString>

#include <stdexcept>

namespace korvane {

class SyncError : public std::runtime_error {
 public:
  explicit SyncError(const QString& message) : std::runtime_error(message.toStdString()), m_message(message) {}
  const QString& message() const { return m_message; }

 private:
  QString m_message;
};

}  // namespace korvane
