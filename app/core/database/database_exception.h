#pragma once

// Failures of the database layer. They pass through DAOs and transactions
// unchanged, so a caller can tell an SQLite error from a refused companion.

#include <QString>

#include <stdexcept>
#include <string>

namespace korvane {

// An SQLite statement or the connection failed; code is SQLite's extended
// code. The failures a person can meet (the file cannot be read, its folder
// is read-only, the disk is full, another program holds the file locked, the
// file is damaged) read as an Arabic message first, the English detail of
// SQLite on the next line for support; the others keep the detail alone.
class DatabaseException : public std::runtime_error {
 public:
  DatabaseException(const std::string& detail, int code = 0)
      : std::runtime_error(withUserMessage(userMessageFor(code), detail)), m_code(code), m_detail(detail) {}
  int code() const { return m_code; }
  // SQLite's own words and what was being done.
  const std::string& detail() const { return m_detail; }

  // The Arabic message for an SQLite code; empty for codes that are faults of
  // the program or of the data rather than of the file.
  static std::string userMessageFor(int code);

 protected:
  struct Composed {};
  DatabaseException(Composed, const std::string& message, const std::string& detail, int code)
      : std::runtime_error(message), m_code(code), m_detail(detail) {}
  static std::string withUserMessage(const std::string& userMessage, const std::string& detail) {
    return userMessage.empty() ? detail : userMessage + "\n" + detail;
  }

 private:
  int m_code;
  std::string m_detail;
};

// The file could not be opened, failed its integrity check or could not be
// brought to the current schema. It is refused for the run and never written
// to; the message names the file and says so.
class DatabaseFileException : public DatabaseException {
 public:
  DatabaseFileException(const std::string& path, const std::string& detail, int code);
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
