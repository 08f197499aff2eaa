#pragma once

// Failures of the database layer. They pass through DAOs and transactions
// unchanged, so a caller can tell an SQLite error from a refused companion.

#include <QString>

#include <stdexcept>
#include <string>

namespace korvane {

// An SQLite statement or the connection failed; code is SQLite's extended code.
class DatabaseException : public std::runtime_error {
 public:
  DatabaseException(const std::string& message, int code = 0) : std::runtime_error(message), m_code(code) {}
  int code() const { return m_code; }

 private:
  int m_code;
};

// A stored row could not be read into its record (NULL in a NOT NULL column,
// a value of the wrong storage type, a missing column).
class RowReadException : public DatabaseException {
 public:
  using DatabaseException::DatabaseException;
};

// The file carries a schema newer than this build understands; it is left as is.
class DatabaseVersionException : public DatabaseException {
 public:
  DatabaseVersionException(const std::string& message, int storedVersion)
      : DatabaseException(message), m_storedVersion(storedVersion) {}
  int storedVersion() const { return m_storedVersion; }

 private:
  int m_storedVersion;
};

// A companion was refused by the write validation; nothing was written.
class InvalidDataException : public std::runtime_error {
 public:
  explicit InvalidDataException(const std::string& message) : std::runtime_error(message) {}
  // The failure as text: its kind, ": " and the message.
  std::string toString() const { return std::string("InvalidDataException: ") + what(); }
};

}  // namespace korvane
