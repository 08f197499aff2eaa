// The wire forms of records: payloads of local rows, incoming envelopes
// and payloads read into rows, and the protocol's times. Pure functions of
// their arguments; remote_record_codec.cpp puts them to work on the database.

#include "core/sync/remote_record_codec.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <cmath>
#include <string>
#include <type_traits>

#include "core/constants/app_currency.h"
#include "core/sync/wire_tables.h"
#include "core/sync/wire_time.h"
#include "core/utils/number_format.h"

namespace korvane {

namespace {

QLatin1String latin1(std::string_view text) { return QLatin1String(text.data(), qsizetype(text.size())); }

[[noreturn]] void descriptionDoesNotFit(std::string_view column) {
  throw std::logic_error("the wire description of column " + std::string(column) + " does not fit its declaration");
}

// Calls f(spec, rowMember, companionMember) for the declared column `column`.
template <typename S, typename F>
void withColumn(std::string_view column, F&& f) {
  bool found = false;
  S::forEachField([&](const ColumnSpec& spec, auto rowMember, auto companionMember) {
    if (!found && column == spec.sqlName) {
      found = true;
      f(spec, rowMember, companionMember);
    }
  });
  if (!found) descriptionDoesNotFit(column);
}

// One column's value in its wire form.
template <typename T>
JsonText outboundValue(const WireField& field, const T& value) {
  switch (field.form) {
    case WireForm::text:
      if constexpr (std::is_same_v<T, QString>) return JsonText::string(value);
      if constexpr (std::is_same_v<T, std::optional<QString>>) {
        return value ? JsonText::string(*value) : JsonText::null();
      }
      break;
    case WireForm::number:
      if constexpr (std::is_same_v<T, double>) return JsonText::number(value);
      break;
    case WireForm::currency:
      if constexpr (std::is_same_v<T, QString>) return JsonText::string(AppCurrency::fromLabel(value).code());
      break;
    case WireForm::day:
      if constexpr (std::is_same_v<T, QDateTime>) return JsonText::string(formatWireDay(value));
      if constexpr (std::is_same_v<T, std::optional<QDateTime>>) {
        return value ? JsonText::string(formatWireDay(*value)) : JsonText::null();
      }
      break;
    case WireForm::instant:
      if constexpr (std::is_same_v<T, QDateTime>) return JsonText::string(formatWireTimestamp(value));
      break;
  }
  descriptionDoesNotFit(field.column);
}

QString fieldMessage(std::string_view key, const char* what) {
  return QStringLiteral("الحقل \"") + latin1(key) + QStringLiteral("\" ") + QString::fromUtf8(what);
}

[[noreturn]] void refuse(std::string_view key, const char* what) { throw InvalidRemoteRecord(fieldMessage(key, what)); }

bool isMissing(const QJsonValue& value) { return value.isNull() || value.isUndefined(); }

// A wire time as it is stored: the instant only, so a time with a zone stays
// in UTC and never goes through the local time zone (the time-zone rules
// would be consulted twice per time, on the way in and on the way to seconds).
std::optional<QDateTime> storedTime(const QJsonValue& value) {
  if (!value.isString()) return std::nullopt;
  const QString text = value.toString();
  if (text.isEmpty()) return std::nullopt;
  return parseIsoDateTime(text);
}

// A JSON number truncated to an integer; none when it has no integer form.
std::optional<qint64> truncatedInteger(double value) {
  if (!std::isfinite(value)) return std::nullopt;
  const double whole = std::trunc(value);
  // 2^63 is the first double above the integer range.
  if (whole >= 9223372036854775808.0 || whole < -9223372036854775808.0) return std::nullopt;
  return static_cast<qint64>(whole);
}

// NULL for an optional column that the record leaves empty.
template <typename V>
void storeNull(const WireField& field, const ColumnSpec& spec, Value<V>& target) {
  if (!spec.nullable) descriptionDoesNotFit(field.column);
  target = Value<V>::null();
}

// Fills one column of an incoming row from the payload by its description.
template <typename V>
void decodeField(const WireField& field, const ColumnSpec& spec, Value<V>& target, const QJsonObject& payload,
                 const InboundRecordMeta& meta) {
  const QJsonValue first = payload.value(latin1(field.inKey));
  switch (field.form) {
    case WireForm::text:
      if constexpr (std::is_same_v<V, QString>) {
        QJsonValue value = first;
        if (isMissing(value) && !field.inFallback.empty()) value = payload.value(latin1(field.inFallback));
        if (value.isString()) {
          target = value.toString();
          return;
        }
        if (!isMissing(value)) refuse(field.inKey, "يجب أن يكون نصاً");
        switch (field.rule) {
          case WireRule::optional:
            storeNull(field, spec, target);
            return;
          case WireRule::emptyWhenNull:
            target = QString();
            return;
          default:
            refuse(field.inKey, "مطلوب ويجب أن يكون نصاً");
        }
      }
      break;
    case WireForm::number:
      if constexpr (std::is_same_v<V, double>) {
        target = coerceNumber(first);
        return;
      }
      break;
    case WireForm::currency:
      if constexpr (std::is_same_v<V, QString>) {
        const bool syp = first.isString() && first.toString() == AppCurrency::syp.code();
        target = (syp ? AppCurrency::syp : AppCurrency::usd).label();
        return;
      }
      break;
    case WireForm::day:
      if constexpr (std::is_same_v<V, QDateTime>) {
        auto time = storedTime(first);
        if (!time && !field.inFallback.empty()) time = storedTime(payload.value(latin1(field.inFallback)));
        if (time) {
          target = *time;
          return;
        }
        switch (field.rule) {
          case WireRule::optional:
            storeNull(field, spec, target);
            return;
          case WireRule::creationFallback:
            target = meta.createdAt;
            return;
          default:
            refuse(field.inKey, "مطلوب ويجب أن يكون تاريخاً صالحاً");
        }
      }
      break;
    case WireForm::instant:
      break;
  }
  descriptionDoesNotFit(field.column);
}

template <typename S>
typename S::Companion decodeAs(EntityTable table, const QJsonObject& payload, const InboundRecordMeta& meta) {
  if (!meta.createdAt.isValid() || !meta.updatedAt.isValid()) {
    throw std::invalid_argument("an incoming record needs valid creation and update times");
  }
  typename S::Companion row;
  for (const WireField& field : wireFields(table)) {
    if (field.rule == WireRule::notRead) continue;
    withColumn<S>(field.column, [&](const ColumnSpec& spec, auto, auto member) {
      decodeField(field, spec, row.*member, payload, meta);
    });
  }
  // Without a server id the column is left out: a new row gets NULL and a
  // stored row keeps the id it has, so a later local delete is still sent.
  if (meta.serverId) row.serverId = *meta.serverId;
  row.createdAt = meta.createdAt;
  row.updatedAt = meta.updatedAt;
  row.isDeleted = meta.isDeleted;
  if (meta.version) {
    row.version = *meta.version;
  } else {
    const auto version = truncatedInteger(coerceNumber(payload.value(QLatin1String("version"))));
    if (!version) refuse("version", "ليس رقم إصدار صالحاً");
    row.version = *version;
  }
  return row;
}

QString entityText(const QJsonValue& entity) {
  if (entity.isString()) return entity.toString();
  if (isMissing(entity)) return QStringLiteral("null");
  const QByteArray array = QJsonDocument(QJsonArray{entity}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The envelope's value of key, else the payload's.
QJsonValue envelopeOrPayload(const QJsonObject& envelope, const QJsonObject& payload, QLatin1String key) {
  const QJsonValue value = envelope.value(key);
  return isMissing(value) ? payload.value(key) : value;
}

}  // namespace

const std::vector<EntityTable>& RemoteRecordCodec::syncedTables() {
  static const std::vector<EntityTable> kTables = [] {
    std::vector<EntityTable> tables;
    for (int i = 0; i < kEntityTableCount; ++i) tables.push_back(static_cast<EntityTable>(i));
    return tables;
  }();
  return kTables;
}

template <typename Row>
JsonObjectWriter RemoteRecordCodec::encodePayload(const Row& row) {
  using S = typename Row::Schema;
  JsonObjectWriter payload;
  for (const WireField& field : wireFields(static_cast<EntityTable>(S::kTableId))) {
    if (field.outKey.empty()) continue;
    withColumn<S>(field.column, [&](const ColumnSpec&, auto rowMember, auto) {
      payload.add(QString(latin1(field.outKey)), outboundValue(field, row.*rowMember));
    });
  }
  return payload;
}

JsonObjectWriter RemoteRecordCodec::encodeDeletePayload(const QString& id) {
  JsonObjectWriter payload;
  payload.add(QStringLiteral("id"), id);
  return payload;
}

InboundRecord RemoteRecordCodec::readEnvelope(const QJsonObject& envelope, const QDateTime& now) {
  const QJsonValue entity = envelope.value(QLatin1String("entity"));
  const auto table = entity.isString() ? entityTableFromName(entity.toString()) : std::nullopt;
  QJsonValue payloadValue = envelope.value(QLatin1String("payload"));
  if (isMissing(payloadValue)) payloadValue = envelope.value(QLatin1String("record"));
  if (!table || !payloadValue.isObject()) throw InvalidRemoteRecord(invalidRecordMessage(entityText(entity)));

  InboundRecord record{*table, payloadValue.toObject(), {}};
  if (isMissing(record.payload.value(QLatin1String("id")))) {
    record.payload.insert(QLatin1String("id"), envelope.value(QLatin1String("id")));
  }
  auto& meta = record.meta;
  meta.createdAt = storedTime(envelope.value(QLatin1String("created_at"))).value_or(now);
  meta.updatedAt = storedTime(envelope.value(QLatin1String("updated_at"))).value_or(now);

  const QJsonValue deleted = envelope.value(QLatin1String("is_deleted"));
  if (deleted.isBool()) {
    meta.isDeleted = deleted.toBool();
  } else if (!isMissing(deleted)) {
    refuse("is_deleted", "يجب أن يكون true أو false");
  }

  const QJsonValue serverId = envelopeOrPayload(envelope, record.payload, QLatin1String("server_id"));
  if (serverId.isString()) {
    meta.serverId = serverId.toString();
  } else if (!isMissing(serverId)) {
    refuse("server_id", "يجب أن يكون نصاً");
  }

  const QJsonValue version = envelopeOrPayload(envelope, record.payload, QLatin1String("version"));
  if (version.isDouble()) {
    meta.version = truncatedInteger(version.toDouble());
    if (!meta.version) refuse("version", "ليس رقم إصدار صالحاً");
  } else if (!isMissing(version)) {
    refuse("version", "يجب أن يكون رقماً");
  }
  return record;
}

EntityCompanion RemoteRecordCodec::decodeRecord(EntityTable table, const QJsonObject& payload,
                                                const InboundRecordMeta& meta) {
  return visitEntityTable(table, [&](auto tag) -> EntityCompanion {
    return decodeAs<typename decltype(tag)::Schema>(table, payload, meta);
  });
}

QString RemoteRecordCodec::invalidRecordMessage(QStringView entity) {
  return QStringLiteral("سجل وارد غير صالح: ") + entity.toString();
}

QString RemoteRecordCodec::toWireTimestamp(const QDateTime& time) { return formatWireTimestamp(time); }

std::optional<QDateTime> RemoteRecordCodec::parseTimestamp(const QJsonValue& value) {
  const auto time = storedTime(value);
  if (!time) return std::nullopt;
  return time->toLocalTime();
}

template JsonObjectWriter RemoteRecordCodec::encodePayload(const ProjectRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const WorkshopRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const ContractItemRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const WorkshopPaymentRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const SupplierRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const InvoiceRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const InvoiceItemRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const SupplierPaymentRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const FunderPaymentRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const ConversionRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const StatementRow&);
template JsonObjectWriter RemoteRecordCodec::encodePayload(const StatementItemRow&);

}  // namespace korvane
