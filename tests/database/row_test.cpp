/*
 * Checks how stored SQLite values become row structs: defaults, conversions, texts, prefixed and
 * joined reads, failure messages and equality. SetUp puts one row in every table, so a SELECT
 * without a WHERE finds exactly that row. To read a value the table would not normally hold, a
 * query places a literal under a column's name in front of the star; the read takes the first
 * column of that name, and the file stays unchanged.
 */
#include <gtest/gtest.h>

#include <unordered_set>

#include "database_test_util.h"

using namespace korvane;
using namespace korvane::test;

namespace {

class RowTest : public DatabaseTest {
 protected:
  void SetUp() override {
    // Awaited, so the rows are committed before the test body runs, and a failed insert stops the
    // test here.
    await(db().transaction([](Tx& tx) { insertOneRowEverywhere(tx); }));
  }
  template <typename Row>
  Row readOne(Sql sql) {
    // The job copies sql and so does not depend on this call's frame. The query must find a row,
    // because the result is dereferenced unchecked.
    return await(db().run([sql](Tx& tx) { return *tx.selectOne<Row>(sql); }));
  }
  template <typename Row>
  std::string readFailure(Sql sql) {
    return failureOf(db().run([sql](Tx& tx) { return *tx.selectOne<Row>(sql); }));
  }
};

TEST_F(RowTest, EveryTableReadsIntoItsRowWithTheColumnDefaults) {
  // The insert named only id, name, type and the two times; what is checked below comes from
  // column defaults or from NULL.
  auto p = readOne<ProjectRow>("SELECT * FROM projects");
  EXPECT_EQ(p.id, "p1");
  EXPECT_FALSE(p.serverId.has_value());
  EXPECT_EQ(p.status, QStringLiteral("نشط"));
  EXPECT_EQ(p.budgetUsd, 0.0);
  EXPECT_FALSE(p.clientName.has_value());
  EXPECT_FALSE(p.startDate.has_value());
  EXPECT_FALSE(p.isDeleted);
  EXPECT_EQ(p.version, 1);
  EXPECT_EQ(readOne<ContractItemRow>("SELECT * FROM contract_items").currency, QStringLiteral("دولار"));
  EXPECT_EQ(readOne<WorkshopPaymentRow>("SELECT * FROM workshop_payments").amount, 10.0);
  EXPECT_EQ(readOne<WorkshopRow>("SELECT * FROM workshops").projectId, "p1");
  EXPECT_EQ(readOne<SupplierRow>("SELECT * FROM suppliers").material, QStringLiteral("حديد"));
  EXPECT_EQ(readOne<InvoiceRow>("SELECT * FROM invoices").totalAmount, 0.0);
  EXPECT_EQ(readOne<InvoiceItemRow>("SELECT * FROM invoice_items").quantity, 0.0);
  // The invoice id was left out of the insert, so it stays without a value even though an invoice
  // exists.
  EXPECT_FALSE(readOne<SupplierPaymentRow>("SELECT * FROM supplier_payments").invoiceId.has_value());
  EXPECT_EQ(readOne<FunderPaymentRow>("SELECT * FROM funder_payments").amount, 100.0);
  EXPECT_EQ(readOne<ConversionRow>("SELECT * FROM conversions").rate, 13000.0);
  EXPECT_EQ(readOne<StatementRow>("SELECT * FROM statements").executionFeePercent, 0.0);
  EXPECT_EQ(readOne<StatementItemRow>("SELECT * FROM statement_items").entryType, "income");
  auto op = readOne<PendingOperationRow>("SELECT * FROM pending_operations");
  EXPECT_EQ(op.status, "pending");
  EXPECT_EQ(op.attemptCount, 0);
  EXPECT_FALSE(op.lastAttemptAt.has_value());
}

TEST_F(RowTest, ValuesConvertByTheirStorageType) {
  // 1 and 2 read as true, 0 as false; an integer reads as a real; a stored
  // real is cut to its integer part; -1 is one second before the epoch.
  EXPECT_TRUE(readOne<ProjectRow>("SELECT 2 AS is_deleted, * FROM projects").isDeleted);
  EXPECT_TRUE(readOne<ProjectRow>("SELECT 1 AS is_deleted, * FROM projects").isDeleted);
  EXPECT_FALSE(readOne<ProjectRow>("SELECT 0 AS is_deleted, * FROM projects").isDeleted);
  EXPECT_EQ(readOne<ProjectRow>("SELECT 5 AS budget_usd, * FROM projects").budgetUsd, 5.0);
  // Cut, not rounded: 2.7 gives 2 where rounding would give 3.
  EXPECT_EQ(readOne<ProjectRow>("SELECT 2.7 AS version, * FROM projects").version, 2);
  auto early = readOne<ProjectRow>("SELECT -1 AS created_at, * FROM projects");
  // Times are stored in seconds, so -1 becomes -1000 ms.
  EXPECT_EQ(early.createdAt.toMSecsSinceEpoch(), -1000);
  // notes may be null, so NULL gives an empty optional; the same literal in created_at makes the
  // read fail.
  EXPECT_EQ(readOne<ProjectRow>("SELECT NULL AS notes, * FROM projects").notes, std::nullopt);
}

struct BadRead {
  const char* name;
  Sql sql;
  // A part of the expected text, looked up with find, so the rest of the message may change.
  const char* message;
};

TEST_F(RowTest, TextsReadBackExactlyAsWritten) {
  const QString cases[] = {
      QStringLiteral("ورشة الكهرباء"),
      QString::fromUcs4(U"\U0001F600 Ab \U00010348"),                 // outside the Basic Multilingual Plane
      QString(QStringLiteral("a")) + QChar(0) + QStringLiteral("b"),  // an embedded NUL
      QString(),
      QStringLiteral("٫٬ ل.س $"),
  };
  int n = 0;
  for (const auto& text : cases) {
    // Ids run from t1 to t5, because the rows of earlier cases stay in the table.
    const QString id = QStringLiteral("t%1").arg(++n);
    // Captures by value, so the job holds its own copies of id and text.
    await(db().transaction([=](Tx& tx) {
      // The note is wrapped in an optional by hand so that even a null QString is written as a
      // present text and not as NULL. The ASSERT on has_value() below depends on this.
      tx.insert(WorkshopPaymentsTableCompanion::insert({.id = id,
                                                        .workshopId = "w1",
                                                        .projectId = "p1",
                                                        .amount = 1.0,
                                                        .date = at(1700000000),
                                                        .note = std::optional<QString>(text),
                                                        .createdAt = at(1700000000),
                                                        .updatedAt = at(1700000000)}));
    }));
    const auto row = await(db().run(
        [=](Tx& tx) { return *tx.selectOne<WorkshopPaymentRow>("SELECT * FROM workshop_payments WHERE id = ?", id); }));
    ASSERT_TRUE(row.note.has_value());
    // Qt treats a null and an empty QString as equal, so the QString() case passes whichever of
    // the two comes back.
    EXPECT_EQ(*row.note, text) << n;
    // Makes a cut at the embedded NUL easy to see: that text has size 3 and would come back with
    // 1.
    EXPECT_EQ(row.note->size(), text.size()) << n;
  }
}

TEST_F(RowTest, ReadFailsOnNullMissingOrWronglyTypedValues) {
  // A column missing from the result gives the same message as a NULL in it. Types are not coerced
  // from text, so '7' is refused for an integer, and 1e300 fails where 2.7 was cut, because it
  // does not fit 64 bits.
  const std::vector<BadRead> cases = {
      {"null in created_at", "SELECT NULL AS created_at, * FROM projects",
       "Null value in the non-nullable column \"created_at\""},
      {"missing version",
       "SELECT id, server_id, name, client_name, location, type, status, start_date, budget_usd, budget_syp, notes, "
       "created_at, updated_at, is_deleted FROM projects",
       "Null value in the non-nullable column \"version\""},
      {"text in a real", "SELECT 'abc' AS budget_usd, * FROM projects", "holds TEXT where a real number is expected"},
      {"text in an integer", "SELECT '7' AS version, * FROM projects", "holds TEXT where an integer is expected"},
      {"real beyond the integer range", "SELECT 1e300 AS version, * FROM projects",
       "holds REAL where an integer is expected"},
      {"text in a time", "SELECT '2024-01-01' AS created_at, * FROM projects", "holds TEXT where a time"},
      {"real in a time", "SELECT 1.5 AS updated_at, * FROM projects", "holds REAL where a time"},
      {"text in a boolean", "SELECT 'yes' AS is_deleted, * FROM projects", "holds TEXT where a boolean"},
      {"blob in a text", "SELECT x'00' AS name, * FROM projects", "holds BLOB where text"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    try {
      await(db().run([sql = c.sql](Tx& tx) { return *tx.selectOne<ProjectRow>(sql); }));
      // Reached only when the read succeeds; it marks the test as failed but lets the other cases
      // run.
      ADD_FAILURE() << "read did not fail";
    } catch (const RowReadException& e) {
      EXPECT_NE(std::string(e.what()).find(c.message), std::string::npos) << e.what();
    }
  }
}

TEST_F(RowTest, PrefixedColumnsAreReadOnlyWithTheirPrefix) {
  // The result has the workshop's columns under the prefix and one plain id with the value
  // 'other'. The query is static so that the lambda can use it without a capture.
  static const Sql sql =
      Sql("SELECT ") + Tx::columnsAs<WorkshopsSchema>("workshops") + Sql(", 'other' AS id FROM workshops");
  auto result = await(db().run([](Tx& tx) {
    auto cursor = tx.query(sql);
    // The cursor stands before the first row until next() is called.
    EXPECT_TRUE(cursor.next());
    auto prefixed = cursor.read<WorkshopRow>("workshops");
    std::string plainFailure;
    try {
      // Only id exists without a prefix, so this read has to fail on another column.
      cursor.read<WorkshopRow>();
    } catch (const RowReadException& e) {
      plainFailure = e.what();
    }
    return std::make_pair(prefixed, plainFailure);
  }));
  // "w1" and not "other": the prefixed read did not fall back on the plain id.
  EXPECT_EQ(result.first.id, "w1");
  EXPECT_EQ(result.first.name, QStringLiteral("ورشة"));
  // Accepts a message that names server_id or, failing that, project_id, so the test does not fix
  // which missing column is reported first.
  EXPECT_NE(result.second.find("\"server_id\"") == std::string::npos ? result.second.find("\"project_id\"")
                                                                     : result.second.find("\"server_id\""),
            std::string::npos)
      << result.second;
}

TEST_F(RowTest, JoinReadsEachTablesShareAndSeesAMissingOuterSide) {
  // The title condition stands in ON. In a WHERE it would drop the project row, while here the row
  // stays and the statement's columns are NULL, since the only statement has another title.
  static const Sql sql = Sql("SELECT ") + Tx::columnsAs<ProjectsSchema>("p") + Sql(", ") +
                         Tx::columnsAs<StatementsSchema>("s") +
                         Sql(" FROM projects p LEFT JOIN statements s ON s.project_id = p.id AND s.title = 'none'");
  auto joined = await(db().run([](Tx& tx) {
    auto cursor = tx.query(sql);
    EXPECT_TRUE(cursor.next());
    // has() tells whether the outer side was there, without reading a row from its NULLs.
    return std::make_pair(cursor.read<ProjectRow>("p"), cursor.has<StatementRow>("s"));
  }));
  EXPECT_EQ(joined.first.id, "p1");
  EXPECT_FALSE(joined.second);
}

TEST_F(RowTest, ValueEqualityHashAndTextForm) {
  auto a = readOne<WorkshopRow>("SELECT * FROM workshops");
  auto b = readOne<WorkshopRow>("SELECT * FROM workshops");
  EXPECT_EQ(a, b);
  EXPECT_EQ(a.hashCode(), b.hashCode());
  auto c = b;
  c.version = 2;
  EXPECT_NE(a, c);
  // Two entries mean two different hashes: the changed version went into the hash as well as into
  // the comparison.
  std::unordered_set<std::size_t> hashes{a.hashCode(), c.hashCode()};
  EXPECT_EQ(hashes.size(), 2u);

  auto p = readOne<ProjectRow>("SELECT * FROM projects");
  auto q = p;
  // 0.0 and -0.0 compare equal but differ in their bits. A hash over the raw bits would give equal
  // rows different hashes and break unordered containers.
  q.budgetUsd = -0.0;
  p.budgetUsd = 0.0;
  EXPECT_EQ(p, q);
  EXPECT_EQ(p.hashCode(), q.hashCode());

  const QString text = a.toString();
  // A missing optional prints as null. The match ends before the value of name, which is not
  // ASCII.
  EXPECT_TRUE(text.startsWith("WorkshopRow(id: w1, serverId: null, projectId: p1, name: ")) << text.toStdString();
  EXPECT_TRUE(text.endsWith(", isDeleted: false, version: 1)")) << text.toStdString();
  EXPECT_NE(p.toString().indexOf("budgetUsd: 0.0, budgetSyp: 0.0"), -1);
}

}  // namespace
