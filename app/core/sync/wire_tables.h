#pragma once

// The wire record of each synced table, as data: which column travels under
// which key, in what form, in what order, and how an incoming record fills a
// column. RemoteRecordCodec reads these descriptions; nothing else in the
// codec knows a table.

#include <QString>

#include <span>
#include <string_view>

#include "core/database/table_set.h"

namespace korvane {

// The form of a value on the wire.
enum class WireForm {
  text,      // a JSON string (or null for a NULL column)
  number,    // a JSON number out; coerceNumber in
  currency,  // the code ("USD", "SYP") out; "SYP" -> "سوري", anything else -> "دولار" in
  day,       // the local calendar day out ("2024-03-05", no time); any ISO 8601 time in
  instant,   // UTC with milliseconds and "Z" out; never read from the payload
};

// How an incoming record fills the column.
enum class WireRule {
  required,          // missing or unusable fails the record (numbers and currencies never fail)
  optional,          // null (or missing) stores NULL
  emptyWhenNull,     // texts: null (or missing) stores ""
  creationFallback,  // times: none found stores the record's creation time
  notRead,           // the column is not taken from the payload
};

struct WireField {
  std::string_view column;  // the SQL column
  WireForm form;
  std::string_view outKey;           // key sent; empty: never sent
  std::string_view inKey;            // key read; empty: not read (notRead)
  std::string_view inFallback = {};  // key read when inKey gives nothing
  WireRule rule = WireRule::required;
};

// The fields of one table: those sent come first, in the order they are sent.
std::span<const WireField> wireFields(EntityTable table);

}  // namespace korvane
