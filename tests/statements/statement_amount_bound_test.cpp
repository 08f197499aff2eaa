// The entry bound in the statement item use cases: amounts at the bound are
// saved; a cent beyond it, or a slip such as 10^20, in either currency and
// either sign, is refused as a StatementValidationException with the bound's
// message, and nothing is written or queued.

#include <gtest/gtest.h>

#include "core/utils/amount_bound.h"
#include "features/statements/data/statement_model.h"
#include "features/statements/domain/statement_validation_exception.h"
#include "statements/statement_fixture.h"

namespace korvane::test {
namespace {

QString refusalOf(QFuture<void> future) {
  try {
    await(future);
  } catch (const StatementValidationException& refused) {
    return refused.message();
  } catch (...) {
    return QStringLiteral("<other>");
  }
  return {};
}

class StatementAmountBoundTest : public StatementTest {};

TEST_F(StatementAmountBoundTest, ItemAmountsAreRefusedBeyondTheBoundAndNothingIsWritten) {
  const Statement statement = await(addStatement().call(QStringLiteral("p1"), 5));
  await(addItem().call({.statementId = statement.id, .description = "نقل", .amountUsd = 10, .amountSyp = 20}));
  const StatementItem stored = StatementModel::itemFromRow(itemRows().at(0));

  const QString amount = amountTooLargeMessage();
  const double bound = kMaxEnteredValue;
  const double overBound = 10000000000000.01;
  const struct {
    double usd;
    double syp;
    QString refusal;  // empty: saved
  } cases[] = {
      {bound, -bound, {}}, {overBound, 0, amount}, {0, overBound, amount},
      {-1e20, 0, amount},  {0, 1e20, amount},      {1e300, 1e300, amount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::to_string(c.usd) + " / " + std::to_string(c.syp));
    for (const bool edit : {false, true}) {
      clock.set(clock.now().addSecs(2));
      const auto items = itemRows();
      const auto queued = outbox().size();
      const QString refusal =
          edit ? refusalOf(editItem().call(stored, {.description = "نقل", .amountUsd = c.usd, .amountSyp = c.syp}))
               : refusalOf(addItem().call(
                     {.statementId = statement.id, .description = "نقل", .amountUsd = c.usd, .amountSyp = c.syp}));
      EXPECT_EQ(refusal, c.refusal) << (edit ? "edit" : "add");
      if (c.refusal.isEmpty()) {
        EXPECT_EQ(outbox().size(), queued + 1);
      } else {
        EXPECT_EQ(itemRows(), items);
        EXPECT_EQ(outbox().size(), queued);
      }
    }
  }
  EXPECT_EQ(itemRows().at(0).amountUsd, bound);
  EXPECT_EQ(itemRows().at(0).amountSyp, -bound);
}

}  // namespace
}  // namespace korvane::test
