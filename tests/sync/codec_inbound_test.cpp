/*
 * Checks how RemoteRecordCodec turns incoming records into stored rows. One test encodes local
 * rows and applies them to a second database; the others call the codec with hand-written input on
 * the fixture's database and read the rows back. The rule tests are lists of cases run in order
 * against one database, so a case sees what earlier ones stored, and its ids have to be chosen
 * with that in mind. Where a refusal or an untouched outbox matters, the tests also count rows
 * with plain SQL through RawDb.
 */
#include <gtest/gtest.h>

#include <QJsonDocument>

#include <functional>
#include <limits>

#include "database/database_test_util.h"
#include "sync/codec_fixture.h"

using namespace korvane;
using namespace korvane::test;

namespace {

// Goes through the JSON text rather than a ready object, so the round trip includes the writer's
// escaping and number formatting.
QJsonObject parsed(const JsonObjectWriter& writer) { return QJsonDocument::fromJson(writer.toJson()).object(); }

}  // namespace

// Every table: the local row sent and applied on another device gives the
// same row (the family's rows hold what the wire does not carry in the form
// the receiving side rebuilds: an empty statement title, statement periods
// equal to its date, an item dated at its creation, days at local midnight).
TEST_F(CodecTest, ALocalRowSentAndAppliedElsewhereIsTheSameRow) {
  insertFamily();
  // Begins empty, so the first pass inserts its rows and the second one updates them.
  AppDatabase other(path("other.sqlite"));
  const auto sendEveryRow = [&](const char* variant) {
    // Relies on the codec listing parents before their children: each table is applied in a
    // transaction of its own, and a child whose parent had not arrived would break its foreign
    // key.
    for (EntityTable table : RemoteRecordCodec::syncedTables()) {
      // The visitor hands over a tag carrying the table's schema, and the generic lambda is
      // compiled for each row type, so one body serves tables with different columns.
      visitEntityTable(table, [&](auto tag) {
        using Row = typename decltype(tag)::Schema::Row;
        SCOPED_TRACE(std::string(variant) + " " + Row::Schema::kSqlName);
        const auto rows = await(db().run([](Tx& tx) {
          return tx.select<Row>(Sql::fromDeclarations(std::string("SELECT * FROM ") + Row::Schema::kSqlName));
        }));
        // A failure leaves this table's lambda and not the test, so the loop goes on to the next
        // table. It also guards the call of front() below.
        ASSERT_EQ(rows.size(), 1u);
        const Row& local = rows.front();
        const QJsonObject payload = parsed(RemoteRecordCodec::encodePayload(local));
        // These five columns travel beside the payload, as they would in an envelope, and come
        // from the row as it is in this pass.
        const InboundRecordMeta meta{local.createdAt, local.updatedAt, local.isDeleted, local.serverId, local.version};
        const QString name = QString::fromLatin1(Row::Schema::kSqlName);
        await(other.transaction([=](Tx& tx) { RemoteRecordCodec::applyRecord(tx, name, payload, meta); }));
        // Compares the whole row, so a column lost in encoding or in applying shows up here; a row
        // that is missing on the other side compares unequal too.
        EXPECT_EQ(rowOf<Row>(local.id, &other), local);
      });
    }
  };
  sendEveryRow("as inserted");

  // Optional columns that held values become NULL and the other way round,
  // other labels and flags; sent again over the rows the other side holds.
  write([](Tx& tx) {
    // Columns named here are written, with nullopt meaning NULL; columns left out, such as the
    // budgets, keep their values.
    tx.updateById("p1", ProjectsTableCompanion{.clientName = std::nullopt,
                                               .location = "دمشق",
                                               .type = "هيكل",
                                               .status = "نشط",
                                               .startDate = std::nullopt,
                                               .notes = std::nullopt});
    tx.updateById("w1", WorkshopsTableCompanion{.category = ""});
    tx.updateById("c1", ContractItemsTableCompanion{.currency = "دولار"});
    // The server id goes from null to a value and not back: a null one on arrival keeps the stored
    // id, so the two rows would then differ.
    tx.updateById("wp1", WorkshopPaymentsTableCompanion{
                             .serverId = "srv-wp1", .currency = "سوري", .note = "دفعة أولى", .isDeleted = true});
    tx.updateById("i1", InvoicesTableCompanion{.description = "فاتورة", .currency = "دولار"});
    tx.updateById("sp1", SupplierPaymentsTableCompanion{.invoiceId = std::nullopt});
    // Takes the deleted mark away, while the workshop payment above gains one, so the flag has to
    // travel in both directions.
    tx.updateById("fp1", FunderPaymentsTableCompanion{.note = std::nullopt, .isDeleted = false});
    tx.updateById("cv1", ConversionsTableCompanion{.type = "buy_usd", .note = "ملاحظة"});
    tx.updateById("st1", StatementsTableCompanion{.notes = std::nullopt});
    tx.updateById("si1", StatementItemsTableCompanion{.entryType = "expense"});
  });
  // The other side still holds the values of the first pass, so a field that became null or empty
  // and was skipped on update would show as a stale value.
  sendEveryRow("changed");
  other.close();
}

// The envelopes store their records under different ids, so the leftovers of one case cannot
// satisfy the check of another. The row w-stored is there beforehand, because its case is about
// what an update keeps.
TEST_F(CodecTest, EnvelopeFallbacksGiveTheRowsDescribed) {
  write([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    WorkshopsTableCompanion stored = workshopInsert("w-stored", "p1");
    tx.insert(stored);
    // Only the server id is set in this companion, so the update leaves the rest of the row alone.
    WorkshopsTableCompanion withServerId;
    withServerId.serverId = "srv-old";
    tx.updateById("w-stored", withServerId);
  });
  const QDateTime jan1 = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  // The case of w7 expects exactly this instant for 00:00:00.999999: the fraction is cut off,
  // where rounding would give 00:00:01.
  const QDateTime jan2 = QDateTime(QDate(2024, 1, 2), QTime(0, 0), Qt::UTC);
  // A pair of fields without braces, to be joined into a larger object.
  const QByteArray times = R"("created_at":"2024-01-01T00:00:00Z","updated_at":"2024-01-02T00:00:00Z")";
  // Dereferences the result without a check, so call it only for a row that exists; the loop below
  // makes sure the envelope was applied before a check runs.
  const auto workshop = [&](const char* id) { return *rowOf<WorkshopRow>(id); };
  const struct {
    const char* name;
    QByteArray envelope;
    std::function<void()> check;
  } cases[] = {
      {"\"record\" when there is no \"payload\"",
       R"({"entity":"workshops","id":"w1","record":{"id":"w1","project_id":"p1","name":"من record","category":null},)" +
           times + "}",
       [&] {
         // The envelope has no server id, version or deleted flag, which gives null, 0 and false;
         // the null category becomes an empty text.
         const auto w = workshop("w1");
         EXPECT_EQ(w.name, "من record");
         EXPECT_EQ(w.category, "");
         EXPECT_EQ(w.createdAt, jan1);
         EXPECT_EQ(w.updatedAt, jan2);
         EXPECT_EQ(w.serverId, std::nullopt);
         EXPECT_EQ(w.version, 0);
         EXPECT_FALSE(w.isDeleted);
       }},
      {"\"record\" when \"payload\" is null",
       R"({"entity":"workshops","id":"w2","payload":null,"record":{"project_id":"p1","name":"ب","category":"ج"}})",
       [&] { EXPECT_EQ(workshop("w2").name, "ب"); }},
      {"\"payload\" before \"record\"",
       R"({"entity":"workshops","id":"w3","payload":{"project_id":"p1","name":"من payload","category":""},)"
       R"("record":{"project_id":"p1","name":"من record","category":""}})",
       [&] { EXPECT_EQ(workshop("w3").name, "من payload"); }},
      {"the payload's id before the envelope's",
       R"({"entity":"workshops","id":"w-envelope","payload":{"id":"w4","project_id":"p1","name":"ن","category":""}})",
       [&] {
         // Both ids are looked up, so a row stored under the wrong one of the two would be
         // noticed.
         EXPECT_TRUE(rowOf<WorkshopRow>("w4"));
         EXPECT_FALSE(rowOf<WorkshopRow>("w-envelope"));
       }},
      {"the envelope's id for a null payload id",
       R"({"entity":"workshops","id":"w5","payload":{"id":null,"project_id":"p1","name":"ن","category":""}})",
       [&] { EXPECT_TRUE(rowOf<WorkshopRow>("w5")); }},
      {"unreadable and missing times are now",
       R"({"entity":"workshops","id":"w6","created_at":"أمس","payload":{"project_id":"p1","name":"ن","category":""}})",
       [&] {
         // The creation time is a word that is no date and the update time is absent. Both become
         // the kNow that applyEnvelope passes in, not the time of the machine.
         EXPECT_EQ(workshop("w6").createdAt, kNow);
         EXPECT_EQ(workshop("w6").updatedAt, kNow);
       }},
      {"a six-digit fraction never rounds into the next second",
       R"({"entity":"workshops","id":"w7","updated_at":"2024-01-02T00:00:00.999999Z",)"
       R"("payload":{"project_id":"p1","name":"ن","category":""}})",
       [&] { EXPECT_EQ(workshop("w7").updatedAt, jan2); }},
      {"the envelope's server id and version before the payload's",
       R"({"entity":"workshops","id":"w8","server_id":"srv-env","version":7,)"
       R"("payload":{"project_id":"p1","name":"ن","category":"","server_id":"srv-pay","version":2}})",
       [&] {
         // The two sources hold different values, 7 and 2 for the version, so the result tells
         // which one was read.
         EXPECT_EQ(workshop("w8").serverId, "srv-env");
         EXPECT_EQ(workshop("w8").version, 7);
       }},
      {"the payload's server id and version when the envelope's are null",
       R"({"entity":"workshops","id":"w9","server_id":null,"version":null,)"
       R"("payload":{"project_id":"p1","name":"ن","category":"","server_id":"srv-pay","version":4.9}})",
       [&] {
         EXPECT_EQ(workshop("w9").serverId, "srv-pay");
         // A fractional version is cut to its whole part: 4.9 gives 4.
         EXPECT_EQ(workshop("w9").version, 4);
       }},
      {"a null server id keeps the one stored",
       R"({"entity":"workshops","id":"w-stored","server_id":null,"version":3,)"
       R"("payload":{"project_id":"p1","name":"بعد السحب","category":""}})",
       [&] {
         // Name and version come from the record while the server id written in the setup
         // survives: a null here means "not given", not "erase".
         EXPECT_EQ(workshop("w-stored").name, "بعد السحب");
         EXPECT_EQ(workshop("w-stored").serverId, "srv-old");
         EXPECT_EQ(workshop("w-stored").version, 3);
       }},
      {"a deleted record is stored deleted",
       R"({"entity":"workshops","id":"w10","is_deleted":true,"payload":{"project_id":"p1","name":"ن","category":""}})",
       [&] { EXPECT_TRUE(workshop("w10").isDeleted); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // Ends the test on a failure, since the check that follows would dereference a row that was
    // not stored.
    ASSERT_EQ(applyEnvelope(c.envelope), "");
    c.check();
  }
}

TEST_F(CodecTest, EnvelopesThatBreakARuleAreRefusedAndWriteNothing) {
  write([](Tx& tx) { tx.insert(projectInsert("p1")); });
  // A complete payload, so a case built on it fails for what stands around it and not for a field
  // inside.
  const QByteArray workshop = R"("payload":{"id":"w1","project_id":"p1","name":"ن","category":""})";
  // The expected failure is a fragment of the message. A bad entity or a payload of the wrong kind
  // is reported with the entity's value, even null or 5; a bad field is reported with its name in
  // quotes.
  const struct {
    const char* name;
    QByteArray envelope;
    const char* failure;
  } cases[] = {
      {"a table outside the twelve", R"({"entity":"users",)" + workshop + "}", "سجل وارد غير صالح: users"},
      {"a name that differs in case", R"({"entity":"Workshops",)" + workshop + "}", "سجل وارد غير صالح: Workshops"},
      {"no entity", "{" + workshop + "}", "سجل وارد غير صالح: null"},
      {"an entity that is not a text", R"({"entity":5,)" + workshop + "}", "سجل وارد غير صالح: 5"},
      {"a payload that is not an object", R"({"entity":"workshops","id":"w1","payload":"w1"})",
       "سجل وارد غير صالح: workshops"},
      {"is_deleted as a number", R"({"entity":"workshops","is_deleted":1,)" + workshop + "}", "\"is_deleted\""},
      {"server_id as a number", R"({"entity":"workshops","server_id":12,)" + workshop + "}", "\"server_id\""},
      {"version as a text", R"({"entity":"workshops","version":"3",)" + workshop + "}", "\"version\""},
      {"a version beyond the integers", R"({"entity":"workshops","version":1e300,)" + workshop + "}", "\"version\""},
      {"no id anywhere", R"({"entity":"workshops","payload":{"project_id":"p1","name":"ن","category":""}})", "\"id\""},
      {"an id that is a number", R"({"entity":"workshops","payload":{"id":7,"project_id":"p1","name":"ن"}})", "\"id\""},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    // An accepted envelope returns an empty text, in which find gives npos, so acceptance fails
    // here too. The second call runs just when the expectation fails, to print the message.
    EXPECT_NE(applyEnvelope(c.envelope).find(c.failure), std::string::npos) << applyEnvelope(c.envelope);
  }
  // Counted once after all the cases, so a row left by any one of them would be found; the second
  // count shows that no operation was queued either.
  RawDb raw(dbPath());
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM workshops"), "0");
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM pending_operations"), "0");
}

TEST_F(CodecTest, PayloadRulesPerTable) {
  write([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    // Parent of the payments below, and also the stored row that a refused update has to leave
    // unchanged.
    tx.insert(workshopInsert("w-kept", "p1"));
  });
  // Wraps each payload in the same envelope, with a fixed creation time and no other metadata, so
  // that cases differ in table and payload alone.
  const auto apply = [&](const char* entity, const QByteArray& payload) {
    return applyEnvelope(R"({"entity":")" + QByteArray(entity) + R"(","created_at":"2024-01-01T00:00:00Z","payload":)" +
                         payload + "}");
  };
  // The same instant as the text in apply, for the item that has no date of its own.
  const QDateTime created = QDateTime(QDate(2024, 1, 1), QTime(0, 0), Qt::UTC);
  // The fields that the payment cases do not vary; each case adds its own id and date.
  const QByteArray payment = R"("workshop_id":"w-kept","project_id":"p1","amount":1)";
  const struct {
    const char* name;
    const char* entity;
    QByteArray payload;
    const char* failure;  // empty: applies
    std::function<void()> check;
  } cases[] = {
      {"a statement's \"note\" is its notes; its date fills both periods", "statements",
       R"({"id":"st1","project_id":"p1","date":"2024-03-05","note":"ملاحظة"})", "",
       [&] {
         // No title and no periods are sent: the title becomes empty, and both periods take the
         // statement's date.
         const auto st = *rowOf<StatementRow>("st1");
         EXPECT_EQ(st.notes, "ملاحظة");
         EXPECT_EQ(st.title, "");
         EXPECT_EQ(st.periodFrom, kDay);
         EXPECT_EQ(st.periodTo, kDay);
         EXPECT_EQ(st.date, kDay);
       }},
      {"\"notes\" before \"note\", given periods kept", "statements",
       R"({"id":"st2","project_id":"p1","date":"2024-03-05","notes":"أ","note":"ب","title":"كشف",)"
       R"("period_from":"2024-02-01","period_to":"2024-02-29"})",
       "",
       [&] {
         // Both spellings are sent with different texts, which shows the one preferred. The period
         // ends on 29 February, a real day in 2024, so it is stored as given.
         const auto st = *rowOf<StatementRow>("st2");
         EXPECT_EQ(st.notes, "أ");
         EXPECT_EQ(st.title, "كشف");
         EXPECT_EQ(st.periodFrom, localAt(2024, 2, 1));
         EXPECT_EQ(st.periodTo, localAt(2024, 2, 29));
       }},
      {"a statement without a date", "statements", R"({"id":"st3","project_id":"p1"})", "\"date\"", [] {}},
      {"a null workshop category is empty", "workshops", R"({"id":"w1","project_id":"p1","name":"ن","category":null})",
       "", [&] { EXPECT_EQ(rowOf<WorkshopRow>("w1")->category, ""); }},
      {"a null workshop name fails and the stored row stays", "workshops",
       R"({"id":"w-kept","project_id":"p1","name":null,"category":"أ"})", "\"name\"",
       [&] { EXPECT_EQ(rowOf<WorkshopRow>("w-kept")->name, "ورشة"); }},
      {"a name that is a number fails", "workshops", R"({"id":"w2","project_id":"p1","name":5})", "\"name\"",
       [&] { EXPECT_FALSE(rowOf<WorkshopRow>("w2")); }},
      {"a note that is a number fails", "workshop_payments",
       R"({"id":"wp0",)" + payment + R"(,"date":"2024-03-05","note":5})", "\"note\"", [] {}},
      {"a payment date that is empty fails", "workshop_payments", R"({"id":"wp1",)" + payment + R"(,"date":""})",
       "\"date\"", [&] { EXPECT_FALSE(rowOf<WorkshopPaymentRow>("wp1")); }},
      {"a date alone is local midnight", "workshop_payments",
       R"({"id":"wp2",)" + payment + R"(,"date":"2024-03-05","note":null})", "",
       [&] {
         // Local midnight of 5 March is 21:00 UTC on the 4th. Read as UTC, the date would become
         // 03:00 here and differ from kDay.
         EXPECT_EQ(rowOf<WorkshopPaymentRow>("wp2")->date, kDay);
         EXPECT_EQ(rowOf<WorkshopPaymentRow>("wp2")->note, std::nullopt);
       }},
      {"currency SYP", "workshop_payments", R"({"id":"wp3",)" + payment + R"(,"date":"2024-03-05","currency":"SYP"})",
       "", [&] { EXPECT_EQ(rowOf<WorkshopPaymentRow>("wp3")->currency, "سوري"); }},
      {"any other currency is dollars", "workshop_payments",
       R"({"id":"wp4",)" + payment + R"(,"date":"2024-03-05","currency":"syp"})", "",
       [&] { EXPECT_EQ(rowOf<WorkshopPaymentRow>("wp4")->currency, "دولار"); }},
      {"no currency is dollars", "workshop_payments", R"({"id":"wp5",)" + payment + R"(,"date":"2024-03-05"})", "",
       [&] { EXPECT_EQ(rowOf<WorkshopPaymentRow>("wp5")->currency, "دولار"); }},
      {"a text amount with a thousands comma", "funder_payments",
       R"({"id":"fp1","project_id":"p1","amount":" 1,500.5 ","date":"2024-03-05"})", "",
       [&] { EXPECT_EQ(rowOf<FunderPaymentRow>("fp1")->amount, 1500.5); }},
      {"a text amount that is no number is 0", "funder_payments",
       R"({"id":"fp2","project_id":"p1","amount":"كثير","date":"2024-03-05"})", "",
       [&] { EXPECT_EQ(rowOf<FunderPaymentRow>("fp2")->amount, 0.0); }},
      // Figures beyond the entry bound are the server's: read as they come.
      {"an amount beyond the entry bound is stored as sent", "funder_payments",
       R"({"id":"fp3","project_id":"p1","amount":1e300,"date":"2024-03-05"})", "",
       [&] { EXPECT_EQ(rowOf<FunderPaymentRow>("fp3")->amount, 1e300); }},
      {"the largest double is stored as sent", "funder_payments",
       R"({"id":"fp4","project_id":"p1","amount":"1.7976931348623157e308","date":"2024-03-05"})", "",
       [&] { EXPECT_EQ(rowOf<FunderPaymentRow>("fp4")->amount, std::numeric_limits<double>::max()); }},
      {"an amount beyond every double is no figure: 0", "funder_payments",
       R"({"id":"fp5","project_id":"p1","amount":"1e400","date":"2024-03-05"})", "",
       [&] { EXPECT_EQ(rowOf<FunderPaymentRow>("fp5")->amount, 0.0); }},
      {"huge conversion figures of either sign are stored as sent", "conversions",
       R"({"id":"cv2","project_id":"p1","type":"buy_usd","amount_usd":1e300,"amount_syp":-1e300,"rate":1e308,)"
       R"("date":"2024-03-05"})",
       "",
       [&] {
         // Both the size and the sign survive: 1e300 stays positive, its negative stays negative,
         // and neither is clamped or replaced by 0.
         const auto cv = *rowOf<ConversionRow>("cv2");
         EXPECT_EQ(cv.amountUsd, 1e300);
         EXPECT_EQ(cv.amountSyp, -1e300);
         EXPECT_EQ(cv.rate, 1e308);
       }},
      {"numbers that are missing or null are 0", "conversions",
       R"({"id":"cv1","project_id":"p1","type":"buy_usd","amount_usd":null,"date":"2024-03-05"})", "",
       [&] {
         // One figure is null and the other two are absent; all three end as 0 and the record
         // still applies.
         const auto cv = *rowOf<ConversionRow>("cv1");
         EXPECT_EQ(cv.amountUsd, 0.0);
         EXPECT_EQ(cv.amountSyp, 0.0);
         EXPECT_EQ(cv.rate, 0.0);
       }},
      {"a statement item without a date takes the payload's created_at", "statement_items",
       R"({"id":"si1","statement_id":"st1","description":"ب","entry_type":"expense",)"
       R"("created_at":"2024-02-10T08:00:00Z"})",
       "",
       [&] { EXPECT_EQ(rowOf<StatementItemRow>("si1")->date, QDateTime(QDate(2024, 2, 10), QTime(8, 0), Qt::UTC)); }},
      {"else the envelope's creation time", "statement_items",
       R"({"id":"si2","statement_id":"st1","description":"ب","entry_type":"expense"})", "",
       [&] { EXPECT_EQ(rowOf<StatementItemRow>("si2")->date, created); }},
      {"a project without a readable start date has none", "projects",
       R"({"id":"p2","name":"م","type":"هيكل","status":"نشط","start_date":"قريباً","client_name":null})", "",
       [&] {
         // An unreadable date, an explicit null and a missing key are three ways to have no value,
         // and all end as NULL.
         const auto p = *rowOf<ProjectRow>("p2");
         EXPECT_EQ(p.startDate, std::nullopt);
         EXPECT_EQ(p.clientName, std::nullopt);
         EXPECT_EQ(p.location, std::nullopt);
       }},
      {"project type and status are stored as sent", "projects",
       R"({"id":"p3","name":"م","type":"نوع جديد","status":"مؤرشف"})", "",
       [&] {
         // Labels the program may not know are kept, unlike the currency, where "syp" above is
         // turned into dollars.
         EXPECT_EQ(rowOf<ProjectRow>("p3")->type, "نوع جديد");
         EXPECT_EQ(rowOf<ProjectRow>("p3")->status, "مؤرشف");
       }},
      {"a project status that is missing fails", "projects", R"({"id":"p4","name":"م","type":"هيكل"})", "\"status\"",
       [&] { EXPECT_FALSE(rowOf<ProjectRow>("p4")); }},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const std::string failure = apply(c.entity, c.payload);
    // Looks at the first character: an empty text means that the record must apply.
    if (*c.failure) {
      // A success gives an empty text, in which nothing is found, so a record accepted by mistake
      // fails here.
      EXPECT_NE(failure.find(c.failure), std::string::npos) << failure;
    } else {
      EXPECT_EQ(failure, "");
    }
    // Runs after a refusal as well, where it can confirm that no row appeared or that the stored
    // one kept its old values.
    c.check();
  }
}

TEST_F(CodecTest, AnIncomingRowIsUpdatedInPlace) {
  write([](Tx& tx) {
    tx.insert(projectInsert("p1"));
    // The child is what makes a replaced parent detectable, since its foreign key points at the
    // project.
    tx.insert(workshopInsert("w1", "p1"));
  });
  RawDb raw(dbPath());
  // Noted before the record is applied and compared afterwards: an update in place leaves SQLite's
  // rowid as it was.
  const std::string rowid = raw.value("SELECT rowid FROM projects WHERE id = 'p1'");
  const QJsonObject payload =
      QJsonDocument::fromJson(R"({"id":"p1","name":"اسم الخادم","type":"إكساء","status":"منتهي","budget_usd":5})")
          .object();
  // Given directly, with no envelope to read, so the stored server id, version and creation time
  // must be exactly these.
  const InboundRecordMeta meta{kCreated, kUpdated, false, QString("srv-p1"), 9};
  // Foreign keys on: a delete and re-insert of the parent would be refused.
  write([=](Tx& tx) { RemoteRecordCodec::applyRecord(tx, u"projects", payload, meta); });
  const auto p = *rowOf<ProjectRow>("p1");
  EXPECT_EQ(p.name, "اسم الخادم");
  EXPECT_EQ(p.status, "منتهي");
  EXPECT_EQ(p.budgetUsd, 5.0);
  // The payload has no budget_syp and no notes, and an update treats them as an insert does: 0 for
  // the figure and NULL for the text.
  EXPECT_EQ(p.budgetSyp, 0.0);
  EXPECT_EQ(p.notes, std::nullopt);
  EXPECT_EQ(p.serverId, "srv-p1");
  EXPECT_EQ(p.version, 9);
  EXPECT_EQ(p.createdAt, kCreated);
  EXPECT_EQ(raw.value("SELECT rowid FROM projects WHERE id = 'p1'"), rowid);
  EXPECT_TRUE(rowOf<WorkshopRow>("w1"));
  // A pulled change that queued an operation would be sent back to the server it came from.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM pending_operations"), "0");
}

TEST_F(CodecTest, ApplyRecordRefusesATableOutsideTheTwelve) {
  const QJsonObject payload = QJsonDocument::fromJson(R"({"id":"x"})").object();
  const InboundRecordMeta meta{kCreated, kUpdated, false, std::nullopt, std::nullopt};
  // An existing table that is not synced, SQLite's own catalogue, a synced name followed by more
  // SQL, and an empty name: a name must match a synced table exactly.
  for (const char* table : {"pending_operations", "sqlite_master", "projects; DROP TABLE projects", ""}) {
    const QString name = QString::fromUtf8(table);
    EXPECT_NE(failureOf(db().transaction([=](Tx& tx) {
                RemoteRecordCodec::applyRecord(tx, name, payload, meta);
              })).find("سجل وارد غير صالح"),
              std::string::npos)
        << table;
  }
  RawDb raw(dbPath());
  // The query itself needs the projects table, so it shows that the table is still there as well
  // as that nothing was inserted.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM projects"), "0");
}

TEST_F(CodecTest, ServerMetaSetsOnlyWhatIsPresent) {
  // The payment wp1 starts with no server id, kUpdated as its time and version 1, which is what
  // the first case expects to find again.
  insertFamily();
  const QDateTime serverTime = QDateTime(QDate(2024, 5, 1), QTime(9, 0), Qt::UTC);
  // Empty braces mean an absent value. The cases share one payment and build on each other: the
  // version goes from 1 to 5 and then to 6, and the last case must find what the third one left.
  const struct {
    const char* name;
    const char* table;
    std::optional<QString> serverId;
    std::optional<QDateTime> updatedAt;
    std::optional<qint64> version;
    bool known;
    std::optional<QString> expectedServerId;
    QDateTime expectedUpdatedAt;
    qint64 expectedVersion;
  } cases[] = {
      {"nothing present writes nothing", "workshop_payments", {}, {}, {}, true, std::nullopt, kUpdated, 1},
      {"only a version", "workshop_payments", {}, {}, 5, true, std::nullopt, kUpdated, 5},
      {"all three", "workshop_payments", QString("srv-wp1"), serverTime, 6, true, QString("srv-wp1"), serverTime, 6},
      {"a table outside the twelve", "users", QString("x"), serverTime, 7, false, QString("srv-wp1"), serverTime, 6},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    const QString table = QString::fromLatin1(c.table);
    // The result tells whether the table is a synced one, not whether anything was written: the
    // first case gives true with nothing to set.
    EXPECT_EQ(write([=](Tx& tx) {
                return RemoteRecordCodec::applyServerMeta(tx, table, "wp1", c.serverId, c.updatedAt, c.version);
              }),
              c.known);
    const auto row = *rowOf<WorkshopPaymentRow>("wp1");
    EXPECT_EQ(row.serverId, c.expectedServerId);
    EXPECT_EQ(row.updatedAt, c.expectedUpdatedAt);
    EXPECT_EQ(row.version, c.expectedVersion);
    // The amount from insertFamily is still there, so the update stays within the metadata
    // columns.
    EXPECT_EQ(row.amount, 250.0);
  }
  // A missing row changes nothing and is no failure.
  write([](Tx& tx) { RemoteRecordCodec::applyServerMeta(tx, u"projects", "gone", QString("s"), {}, 2); });
}

TEST_F(CodecTest, InvoiceTotalChangesOnlyTheTotal) {
  insertFamily();
  const auto before = *rowOf<InvoiceRow>("i1");
  // The figure is stored as given and not worked out from the invoice's item, which comes to 3
  // times 30000.
  write([](Tx& tx) { RemoteRecordCodec::applyInvoiceTotal(tx, "i1", 1234.5); });
  // Comparing the whole row also pins updatedAt and version, which a new total must leave as they
  // were.
  auto expected = before;
  expected.totalAmount = 1234.5;
  EXPECT_EQ(rowOf<InvoiceRow>("i1"), expected);
  RawDb raw(dbPath());
  // As with a pulled record, nothing is queued for sending.
  EXPECT_EQ(raw.value("SELECT COUNT(*) FROM pending_operations"), "0");
}
