#pragma once

// One incoming record as JSON text through the inbound decoder, with the
// properties every outcome must have: the record is refused with
// InvalidRemoteRecord, or it becomes a complete row whose values are stored
// forms (a known currency label, finite numbers, valid times) and which,
// sent and read back, settles after one round (the second reading equals
// the first). Shared by the libFuzzer target and the seeded test in CI.

#include <QByteArray>
#include <QDateTime>
#include <QJsonDocument>
#include <QJsonObject>

#include <cmath>
#include <string>
#include <type_traits>
#include <variant>

#include "core/constants/app_currency.h"
#include "core/sync/remote_record_codec.h"

namespace korvane::test {

// The row record a complete companion describes.
template <typename Companion>
typename Companion::Schema::Row rowFromCompanion(const Companion& c) {
  typename Companion::Schema::Row row;
  Companion::Schema::forEachField([&](const ColumnSpec&, auto rowMember, auto member) {
    using Field = std::remove_cvref_t<decltype(row.*rowMember)>;
    if constexpr (std::is_same_v<Field, std::remove_cvref_t<decltype((c.*member).value())>>) {
      row.*rowMember = (c.*member).value();
    } else {
      row.*rowMember = (c.*member).toOptional();
    }
  });
  return row;
}

// The row a decoding gives as text, or its refusal.
template <typename Decode>
std::string decodingOutcome(Decode decode) {
  try {
    return std::visit([](const auto& row) { return row.toString().toStdString(); }, decode());
  } catch (const InvalidRemoteRecord& refusal) {
    return "refused: " + refusal.message().toStdString();
  }
}

// Empty when the outcome has every property; else what is wrong.
inline std::string checkInboundRecord(const QByteArray& json) {
  const QDateTime now(QDate(2025, 6, 1), QTime(12, 0), Qt::UTC);
  const QJsonDocument document = QJsonDocument::fromJson(json);
  if (!document.isObject()) return {};
  // The pull's decoding, in one walk over the envelope and its payload, has
  // the outcome of the two steps: the same row or the same refusal.
  const std::string inTwoSteps = decodingOutcome([&] {
    const InboundRecord read = RemoteRecordCodec::readEnvelope(document.object(), now);
    return RemoteRecordCodec::decodeRecord(read.table, read.payload, read.meta);
  });
  const std::string inOne =
      decodingOutcome([&] { return RemoteRecordCodec::decodeEnvelope(InboundEnvelope::read(document.object()), now); });
  if (inOne != inTwoSteps) return "the pull decodes it otherwise: " + inOne + " vs " + inTwoSteps;
  InboundRecord record;
  EntityCompanion decoded;
  try {
    record = RemoteRecordCodec::readEnvelope(document.object(), now);
    decoded = RemoteRecordCodec::decodeRecord(record.table, record.payload, record.meta);
  } catch (const InvalidRemoteRecord&) {
    return {};
  }
  return std::visit(
      [&](const auto& first) -> std::string {
        using Companion = std::remove_cvref_t<decltype(first)>;
        using S = typename Companion::Schema;
        std::string problem;
        bool ordinaryYears = true;
        S::forEachField([&](const ColumnSpec& spec, auto, auto member) {
          const auto& field = first.*member;
          const std::string column = spec.sqlName;
          if (!field.isPresent()) {
            if (column != "server_id" || record.meta.serverId) problem += column + " is absent; ";
            return;
          }
          if (field.isNull() && !spec.nullable) problem += column + " is NULL; ";
          if (!field.hasValue()) return;
          const auto& value = field.value();
          using V = std::remove_cvref_t<decltype(value)>;
          if constexpr (std::is_same_v<V, double>) {
            if (!std::isfinite(value)) problem += column + " is not finite; ";
          } else if constexpr (std::is_same_v<V, QDateTime>) {
            if (!value.isValid()) problem += column + " is not a valid time; ";
            const int year = value.toLocalTime().date().year();
            if (year < 1000 || year > 9999) ordinaryYears = false;
          } else if constexpr (std::is_same_v<V, QString>) {
            if (column == "currency" && value != AppCurrency::usd.label() && value != AppCurrency::syp.label()) {
              problem += "currency label " + value.toStdString() + "; ";
            }
          }
        });
        if (!problem.empty() || !ordinaryYears) return problem;

        // Sent and read back twice: the readings settle after the first round.
        try {
          const auto roundTrip = [&](const Companion& c) {
            const QJsonObject payload =
                QJsonDocument::fromJson(RemoteRecordCodec::encodePayload(rowFromCompanion(c)).toJson()).object();
            return std::get<Companion>(RemoteRecordCodec::decodeRecord(record.table, payload, record.meta));
          };
          const Companion second = roundTrip(first);
          const Companion third = roundTrip(second);
          if (!(second == third))
            return "the readings do not settle: " + second.toString().toStdString() + " vs " +
                   third.toString().toStdString();
        } catch (const std::exception& e) {
          return std::string("a decoded row cannot be sent and read back: ") + e.what();
        }
        return {};
      },
      decoded);
}

}  // namespace korvane::test
