// The conversion type, the signed effect of a conversion, and the mappings of
// a conversion to and from its row, its partial rows and its payload text.

#include "features/conversions/data/conversion_model.h"

#include <gtest/gtest.h>

namespace korvane {
namespace {

// Checks the mappings on plain values, with no database behind them: row to record, record to the
// partial rows for an insert and an update, and record to payload text. The mapping tests start
// from this one row, whose date, creation and update times fall on three different days, so that
// two swapped fields would show. It also holds a server id and a version, which the partial rows
// must leave out. The type is kept as a text key in rows and payloads and as a ConversionType in
// the record.
ConversionRow storedRow() {
  ConversionRow row;
  row.id = "cv1";
  row.serverId = "srv-5";
  row.projectId = "p1";
  row.type = "buy_usd";
  row.amountUsd = 100;
  row.amountSyp = 1500000;
  row.rate = 15000;
  row.date = QDateTime(QDate(2024, 4, 20), QTime(12, 0));
  row.note = "من الخادم";
  row.createdAt = QDateTime(QDate(2024, 4, 21), QTime(8, 0));
  row.updatedAt = QDateTime(QDate(2024, 4, 22), QTime(8, 0));
  row.version = 2;
  return row;
}

TEST(ConversionType, KeysAndLabelsAndAnyOtherKeyIsASale) {
  EXPECT_EQ(ConversionType::sellUsd.key(), "sell_usd");
  EXPECT_EQ(ConversionType::buyUsd.key(), "buy_usd");
  EXPECT_EQ(ConversionType::sellUsd.label(), "تصريف دولار");
  EXPECT_EQ(ConversionType::buyUsd.label(), "شراء دولار");
  EXPECT_EQ(ConversionType::values()[0], ConversionType::sellUsd);
  // The key is compared exactly: another case, a trailing blank, a shortened key or the label
  // itself all miss. A miss is read as a sale and raises no error, so a new kind of conversion
  // would pass for one until it is given its own key.
  const struct {
    const char* key;
    ConversionType expected;
  } cases[] = {{"sell_usd", ConversionType::sellUsd},  {"buy_usd", ConversionType::buyUsd},
               {"BUY_USD", ConversionType::sellUsd},   {"buy_usd ", ConversionType::sellUsd},
               {"buy", ConversionType::sellUsd},       {"", ConversionType::sellUsd},
               {"شراء دولار", ConversionType::sellUsd}};
  for (const auto& c : cases) {
    EXPECT_EQ(ConversionType::fromKey(QString::fromUtf8(c.key)), c.expected) << c.key;
  }
}

TEST(ConversionEffect, ABuyAddsDollarsAndTakesPoundsASaleTheOpposite) {
  // The stored amounts are positive for both types, and the sign comes from the type when effect()
  // is called. Changing the type on the same object is therefore enough to turn {100, -1500000}
  // into {-100, 1500000}.
  Conversion c{.amountUsd = 100, .amountSyp = 1500000, .rate = 15000};
  c.type = ConversionType::buyUsd;
  EXPECT_EQ(c.effect().usd, 100);
  EXPECT_EQ(c.effect().syp, -1500000);
  c.type = ConversionType::sellUsd;
  EXPECT_EQ(c.effect().usd, -100);
  EXPECT_EQ(c.effect().syp, 1500000);
}

TEST(ConversionModel, FromRowTakesEveryFieldAndReadsTheTypeKey) {
  const Conversion c = ConversionModel::fromRow(storedRow());
  // Comparing whole records catches a field that fromRow forgets, which would be left at its
  // default.
  EXPECT_EQ(c, (Conversion{.id = "cv1",
                           .projectId = "p1",
                           .type = ConversionType::buyUsd,
                           .amountUsd = 100,
                           .amountSyp = 1500000,
                           .rate = 15000,
                           .date = storedRow().date,
                           .note = QStringLiteral("من الخادم"),
                           .createdAt = storedRow().createdAt,
                           .updatedAt = storedRow().updatedAt}));
  ConversionRow other = storedRow();
  // A row with an unknown type still maps to a record.
  other.type = "exchange";
  EXPECT_EQ(ConversionModel::fromRow(other).type, ConversionType::sellUsd);
}

TEST(ConversionModel, CompanionsWriteTheRecordAndLeaveSyncColumnsAlone) {
  Conversion c = ConversionModel::fromRow(storedRow());
  c.note.reset();
  const ConversionsTableCompanion insert = ConversionModel::toInsertCompanion(c);
  // A column that is not present is left out of the statement, which is different from writing
  // null into it. These three therefore keep what the table gives them.
  EXPECT_FALSE(insert.serverId.isPresent());
  EXPECT_FALSE(insert.isDeleted.isPresent());
  EXPECT_FALSE(insert.version.isPresent());
  EXPECT_EQ(insert.projectId.value(), "p1");
  EXPECT_EQ(insert.type.value(), "buy_usd");
  EXPECT_EQ(insert.amountUsd.value(), 100);
  EXPECT_EQ(insert.amountSyp.value(), 1500000);
  EXPECT_EQ(insert.rate.value(), 15000);
  // The missing note is handed over as null.
  EXPECT_TRUE(insert.note.isNull());
  EXPECT_EQ(insert.createdAt.value(), c.createdAt);

  const ConversionsTableCompanion update = ConversionModel::toUpdateCompanion(ConversionModel::fromRow(storedRow()));
  // An update must not name the project or the creation time, since it would overwrite what was
  // stored when the record was added.
  for (bool absent : {!update.serverId.isPresent(), !update.projectId.isPresent(), !update.createdAt.isPresent(),
                      !update.isDeleted.isPresent(), !update.version.isPresent()}) {
    EXPECT_TRUE(absent);
  }
  for (bool present :
       {update.id.isPresent(), update.type.isPresent(), update.amountUsd.isPresent(), update.amountSyp.isPresent(),
        update.rate.isPresent(), update.date.isPresent(), update.note.isPresent(), update.updatedAt.isPresent()}) {
    EXPECT_TRUE(present);
  }
  // Here the note has text and must travel with the update.
  EXPECT_EQ(update.note.value(), "من الخادم");
  // Clearing a note has to write null; leaving the column out would keep the old text in the row.
  EXPECT_TRUE(ConversionModel::toUpdateCompanion(c).note.isNull());
}

TEST(ConversionModel, PayloadKeysInOrderWithFourDecimalNumbers) {
  Conversion c = ConversionModel::fromRow(storedRow());
  // The payload is compared as text, so the order of the keys counts as well. Amounts and the rate
  // are quoted strings with four decimals, and the date carries milliseconds but no time zone.
  EXPECT_EQ(ConversionModel::toJson(c),
            QStringLiteral(R"({"id":"cv1","project_id":"p1","type":"buy_usd","amount_usd":"100.0000",)"
                           R"("amount_syp":"1500000.0000","rate":"15000.0000","date":"2024-04-20T12:00:00.000",)"
                           R"("note":"من الخادم"})"));
  // Awkward values for the second text: 19987.54321 is cut to 19987.5432 by rounding, 13.325 is
  // padded to 13.3250, and 3:04:05 and 6 ms gets its leading zeros as 03:04:05.006. The missing
  // note becomes a bare null, not an empty string.
  c.type = ConversionType::sellUsd;
  c.amountUsd = 1500;
  c.amountSyp = 19987.54321;
  c.rate = 13.325;
  c.date = QDateTime(QDate(2024, 1, 2), QTime(3, 4, 5, 6));
  c.note.reset();
  EXPECT_EQ(ConversionModel::toJson(c),
            QStringLiteral(R"({"id":"cv1","project_id":"p1","type":"sell_usd","amount_usd":"1500.0000",)"
                           R"("amount_syp":"19987.5432","rate":"13.3250","date":"2024-01-02T03:04:05.006",)"
                           R"("note":null})"));
}

}  // namespace
}  // namespace korvane
