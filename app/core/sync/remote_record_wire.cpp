// The wire forms of records: payloads of local rows, incoming envelopes
// and payloads read into rows, and the protocol's times. Pure functions of
// their arguments; remote_record_codec.cpp puts them to work on the database.

#include "core/sync/remote_record_codec.h"

#include <QJsonArray>
#include <QJsonDocument>

#include <array>
#include <cmath>
#include <iterator>
#include <string>
#include <type_traits>
#include <vector>

#include "core/constants/app_currency.h"
#include "core/database/entity_table_access.h"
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

// The position of the declared column `column` among the table's columns.
template <typename S>
int columnIndex(std::string_view column) {
  int index = 0, found = -1;
  S::forEachField([&](const ColumnSpec& spec, auto, auto) {
    if (found < 0 && column == spec.sqlName) found = index;
    ++index;
  });
  if (found < 0) descriptionDoesNotFit(column);
  return found;
}

// Calls f(spec, rowMember, companionMember) for the column at `index`: an
// integer compared per column, not a name.
template <typename S, typename F>
void withColumnAt(int index, F&& f) {
  int at = 0;
  S::forEachField([&](const ColumnSpec& spec, auto rowMember, auto companionMember) {
    if (at++ == index) f(spec, rowMember, companionMember);
  });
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

// Fills one column of an incoming row by its description, from the
// payload's values under its key (first) and its fallback key.
template <typename V>
void decodeField(const WireField& field, const ColumnSpec& spec, Value<V>& target, const QJsonValue& first,
                 const QJsonValue& fallback, const InboundRecordMeta& meta) {
  switch (field.form) {
    case WireForm::text:
      if constexpr (std::is_same_v<V, QString>) {
        const QJsonValue& value = isMissing(first) && !field.inFallback.empty() ? fallback : first;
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
        if (!time && !field.inFallback.empty()) time = storedTime(fallback);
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

// The keys a table's payload is read under, each once, and where each wire
// field finds its values among them.
struct PayloadKeys {
  static constexpr std::size_t kMax = 24;
  std::vector<std::string_view> keys;
  struct Field {
    int column = -1;  // position among the declared columns
    int first = -1, fallback = -1;
  };
  std::vector<Field> fields;  // one per wire field, in their order
  int id = -1, serverId = -1, version = -1;

  int slot(std::string_view key) {
    if (key.empty()) return -1;
    for (std::size_t i = 0; i < keys.size(); ++i) {
      if (keys[i] == key) return int(i);
    }
    keys.push_back(key);
    if (keys.size() > kMax) throw std::logic_error("a wire description reads too many keys");
    return int(keys.size() - 1);
  }
};

template <typename S>
PayloadKeys makePayloadKeys(EntityTable table) {
  PayloadKeys made;
  made.id = made.slot("id");
  made.serverId = made.slot("server_id");
  made.version = made.slot("version");
  for (const WireField& field : wireFields(table)) {
    PayloadKeys::Field f;
    if (field.rule != WireRule::notRead) {
      f.column = columnIndex<S>(field.column);
      f.first = made.slot(field.inKey);
      f.fallback = made.slot(field.inFallback);
    }
    made.fields.push_back(f);
  }
  return made;
}

const PayloadKeys& payloadKeys(EntityTable table) {
  static const std::array<PayloadKeys, kEntityTableCount> kKeys = [] {
    std::array<PayloadKeys, kEntityTableCount> all;
    for (int i = 0; i < kEntityTableCount; ++i) {
      const auto table = static_cast<EntityTable>(i);
      all[std::size_t(i)] =
          visitEntityTable(table, [&](auto tag) { return makePayloadKeys<typename decltype(tag)::Schema>(table); });
    }
    return all;
  }();
  return kKeys[static_cast<std::size_t>(table)];
}

// A payload's values under its table's keys, found by one walk over the
// object: one search per key costs more (Qt compares the stored keys
// through several layers for each search). A key it lacks stays undefined.
struct PayloadValues {
  const PayloadKeys& keys;
  std::array<QJsonValue, PayloadKeys::kMax> values;

  PayloadValues(EntityTable table, const QJsonObject& payload) : keys(payloadKeys(table)) {
    const std::size_t count = keys.keys.size();
    for (std::size_t i = 0; i < count; ++i) values[i] = QJsonValue(QJsonValue::Undefined);
    for (auto it = payload.constBegin(), end = payload.constEnd(); it != end; ++it) {
      const QString key = it.key();
      for (std::size_t i = 0; i < count; ++i) {
        if (key == latin1(keys.keys[i])) {
          values[i] = it.value();
          break;
        }
      }
    }
  }
  const QJsonValue& at(int slot) const {
    static const QJsonValue kUndefined(QJsonValue::Undefined);
    return slot < 0 ? kUndefined : values[std::size_t(slot)];
  }
};

template <typename S>
typename S::Companion decodeAs(EntityTable table, const PayloadValues& payload, const InboundRecordMeta& meta) {
  if (!meta.createdAt.isValid() || !meta.updatedAt.isValid()) {
    throw std::invalid_argument("an incoming record needs valid creation and update times");
  }
  typename S::Companion row;
  const auto fields = wireFields(table);
  for (std::size_t i = 0; i < fields.size(); ++i) {
    const WireField& field = fields[i];
    if (field.rule == WireRule::notRead) continue;
    const PayloadKeys::Field& at = payload.keys.fields[i];
    withColumnAt<S>(at.column, [&](const ColumnSpec& spec, auto, auto member) {
      decodeField(field, spec, row.*member, payload.at(at.first), payload.at(at.fallback), meta);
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
    const auto version = truncatedInteger(coerceNumber(payload.at(payload.keys.version)));
    if (!version) refuse("version", "ليس رقم إصدار صالحاً");
    row.version = *version;
  }
  return row;
}

EntityCompanion decodeValues(EntityTable table, const PayloadValues& payload, const InboundRecordMeta& meta) {
  return visitEntityTable(table, [&](auto tag) -> EntityCompanion {
    return decodeAs<typename decltype(tag)::Schema>(table, payload, meta);
  });
}

QString entityText(const QJsonValue& entity) {
  if (entity.isString()) return entity.toString();
  if (isMissing(entity)) return QStringLiteral("null");
  const QByteArray array = QJsonDocument(QJsonArray{entity}).toJson(QJsonDocument::Compact);
  return QString::fromUtf8(array.mid(1, array.size() - 2));
}

// The envelope's value, else the payload's.
const QJsonValue& envelopeOrPayload(const QJsonValue& envelope, const QJsonValue& payload) {
  return isMissing(envelope) ? payload : envelope;
}

// The table an envelope names, or the refusal of an invalid record.
EntityTable tableOf(const InboundEnvelope& envelope) {
  const auto table = envelope.entity.isString() ? entityTableFromName(envelope.entity.toString()) : std::nullopt;
  if (!table || !envelope.body().isObject()) {
    throw InvalidRemoteRecord(RemoteRecordCodec::invalidRecordMessage(entityText(envelope.entity)));
  }
  return *table;
}

// The meta of an envelope, given the payload's server id and version.
InboundRecordMeta readMeta(const InboundEnvelope& envelope, const QJsonValue& payloadServerId,
                           const QJsonValue& payloadVersion, const QDateTime& now) {
  InboundRecordMeta meta;
  meta.createdAt = storedTime(envelope.createdAt).value_or(now);
  meta.updatedAt = storedTime(envelope.updatedAt).value_or(now);

  if (envelope.isDeleted.isBool()) {
    meta.isDeleted = envelope.isDeleted.toBool();
  } else if (!isMissing(envelope.isDeleted)) {
    refuse("is_deleted", "يجب أن يكون true أو false");
  }

  const QJsonValue& serverId = envelopeOrPayload(envelope.serverId, payloadServerId);
  if (serverId.isString()) {
    meta.serverId = serverId.toString();
  } else if (!isMissing(serverId)) {
    refuse("server_id", "يجب أن يكون نصاً");
  }

  const QJsonValue& version = envelopeOrPayload(envelope.version, payloadVersion);
  if (version.isDouble()) {
    meta.version = truncatedInteger(version.toDouble());
    if (!meta.version) refuse("version", "ليس رقم إصدار صالحاً");
  } else if (!isMissing(version)) {
    refuse("version", "يجب أن يكون رقماً");
  }
  return meta;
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

InboundEnvelope InboundEnvelope::read(const QJsonObject& envelope) {
  InboundEnvelope out;
  QJsonValue* const targets[] = {&out.entity,    &out.payload,   &out.record,   &out.id,     &out.createdAt,
                                 &out.updatedAt, &out.isDeleted, &out.serverId, &out.version};
  static constexpr std::string_view kKeys[] = {"entity",     "payload",    "record",    "id",     "created_at",
                                               "updated_at", "is_deleted", "server_id", "version"};
  static_assert(std::size(kKeys) == sizeof(targets) / sizeof(targets[0]));
  for (QJsonValue* target : targets) *target = QJsonValue(QJsonValue::Undefined);
  for (auto it = envelope.constBegin(), end = envelope.constEnd(); it != end; ++it) {
    const QString key = it.key();
    for (std::size_t i = 0; i < std::size(kKeys); ++i) {
      if (key == latin1(kKeys[i])) {
        *targets[i] = it.value();
        break;
      }
    }
  }
  return out;
}

InboundRecord RemoteRecordCodec::readEnvelope(const QJsonObject& envelope, const QDateTime& now) {
  const InboundEnvelope read = InboundEnvelope::read(envelope);
  InboundRecord record{tableOf(read), read.body().toObject(), {}};
  if (isMissing(record.payload.value(QLatin1String("id")))) record.payload.insert(QLatin1String("id"), read.id);
  record.meta = readMeta(read, record.payload.value(QLatin1String("server_id")),
                         record.payload.value(QLatin1String("version")), now);
  return record;
}

EntityCompanion RemoteRecordCodec::decodeRecord(EntityTable table, const QJsonObject& payload,
                                                const InboundRecordMeta& meta) {
  return decodeValues(table, PayloadValues(table, payload), meta);
}

EntityCompanion RemoteRecordCodec::decodeEnvelope(const InboundEnvelope& envelope, const QDateTime& now) {
  const EntityTable table = tableOf(envelope);
  PayloadValues payload(table, envelope.body().toObject());
  // The envelope's id stands in for a payload without one, as readEnvelope
  // puts it in; the payload itself is left as it is.
  const int id = payload.keys.id;
  if (isMissing(payload.values[std::size_t(id)])) payload.values[std::size_t(id)] = envelope.id;
  const InboundRecordMeta meta =
      readMeta(envelope, payload.at(payload.keys.serverId), payload.at(payload.keys.version), now);
  return decodeValues(table, payload, meta);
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
