#pragma once

// A JSON writer that keeps members in the order they are added.
//
// QJsonObject sorts its keys and writes 10.0 as "10"; payloads queued for the
// server and JSON kept on disk have a fixed key order, so they are written here.
// Values are encoded when added; an object or array is a finished piece of text.

#include <QByteArray>
#include <QJsonValue>
#include <QString>

#include <cstdint>
#include <optional>
#include <utility>
#include <vector>

namespace korvane {

class JsonArrayWriter;

// One JSON value already written as text.
class JsonText {
 public:
  static JsonText null();
  static JsonText boolean(bool value);
  static JsonText integer(std::int64_t value);
  // Finite numbers only: NaN and infinities have no JSON form (throws std::domain_error).
  static JsonText number(double value);
  static JsonText string(const QString& value);
  // A value read with QJsonDocument, written back (objects come out in QJsonObject's key order).
  static JsonText fromQJson(const QJsonValue& value);

  const QByteArray& text() const { return m_text; }

 private:
  explicit JsonText(QByteArray text) : m_text(std::move(text)) {}
  friend class JsonObjectWriter;
  friend class JsonArrayWriter;
  QByteArray m_text;
};

class JsonObjectWriter {
 public:
  JsonObjectWriter& add(const QString& key, const JsonText& value);
  JsonObjectWriter& add(const QString& key, const QString& value) { return add(key, JsonText::string(value)); }
  JsonObjectWriter& add(const QString& key, const char* value) {
    return add(key, JsonText::string(QString::fromUtf8(value)));
  }
  JsonObjectWriter& add(const QString& key, bool value) { return add(key, JsonText::boolean(value)); }
  JsonObjectWriter& add(const QString& key, int value) { return add(key, JsonText::integer(value)); }
  JsonObjectWriter& add(const QString& key, std::int64_t value) { return add(key, JsonText::integer(value)); }
  JsonObjectWriter& add(const QString& key, double value) { return add(key, JsonText::number(value)); }
  JsonObjectWriter& add(const QString& key, std::nullptr_t) { return add(key, JsonText::null()); }
  // JSON null when the value is absent.
  JsonObjectWriter& add(const QString& key, const std::optional<QString>& value);
  JsonObjectWriter& add(const QString& key, const std::optional<double>& value);
  JsonObjectWriter& add(const QString& key, const JsonObjectWriter& value);
  JsonObjectWriter& add(const QString& key, const JsonArrayWriter& value);

  bool isEmpty() const { return m_members.empty(); }
  JsonText toJsonText() const;
  // Compact UTF-8 text, as sent and stored.
  QByteArray toJson() const { return toJsonText().text(); }
  QString toString() const { return QString::fromUtf8(toJson()); }

 private:
  std::vector<std::pair<QString, QByteArray>> m_members;
};

class JsonArrayWriter {
 public:
  JsonArrayWriter& append(const JsonText& value);
  JsonArrayWriter& append(const JsonObjectWriter& value) { return append(value.toJsonText()); }
  JsonArrayWriter& append(const JsonArrayWriter& value) { return append(value.toJsonText()); }
  JsonArrayWriter& append(const QString& value) { return append(JsonText::string(value)); }

  bool isEmpty() const { return m_items.empty(); }
  JsonText toJsonText() const;
  QByteArray toJson() const { return toJsonText().text(); }

 private:
  std::vector<QByteArray> m_items;
};

}  // namespace korvane
