// The entry bound in the funder payment and conversion use cases: figures at
// the bound are saved; a cent beyond it, or a slip such as 10^20, is refused
// with the bound's message as the feature's own validation exception, and
// nothing is written or queued.

#include <gtest/gtest.h>

#include <functional>

#include "accounts/accounts_fixture.h"
#include "core/utils/amount_bound.h"
#include "features/conversions/data/conversion_model.h"
#include "features/conversions/domain/conversion_validation_exception.h"
#include "features/payments/data/funder_payment_model.h"
#include "features/payments/domain/payment_validation_exception.h"

namespace korvane::test {
namespace {

// The message of a refusal of the feature's own kind, "" for a success, and
// "<other>" for any other failure.
template <typename Refusal>
QString refusalOf(QFuture<void> future) {
  try {
    // Waiting on the future rethrows its failure here. The feature's own exception is caught first
    // and yields its message; anything else becomes a marker that equals neither an empty string
    // nor the bound's message, so a refusal of the wrong kind fails the comparison.
    await(future);
  } catch (const Refusal& refused) {
    return refused.message();
  } catch (...) {
    return QStringLiteral("<other>");
  }
  return {};
}

class AccountAmountBoundTest : public AccountsTest {
 protected:
  // Rows are compared field by field through their own equality, but the outbox by its length
  // alone. A refused edit that changed a stored amount would therefore show up even with the row
  // count unchanged.
  struct Snapshot {
    std::vector<FunderPaymentRow> payments;
    std::vector<ConversionRow> conversions;
    std::size_t queued = 0;
    bool operator==(const Snapshot&) const = default;
  };
  Snapshot snapshot() { return {paymentRows(), conversionRows(), outbox().size()}; }
};

TEST_F(AccountAmountBoundTest, EveryFigureIsRefusedBeyondTheBoundAndNothingIsWritten) {
  // The edit cases need something saved to edit, so one payment and one conversion go in first,
  // well inside the bound and consistent with each other: 100 dollars at 15000 is 1500000 pounds.
  await(addPayment().call({.amount = 100, .currency = AppCurrency::usd, .date = noon, .projectId = kProjectId}));
  const FunderPayment payment = FunderPaymentModel::fromRow(paymentRows().at(0));
  await(addConversion().call({.amountSyp = 1500000,
                              .amountUsd = 100,
                              .date = noon,
                              .projectId = kProjectId,
                              .rate = 15000,
                              .type = ConversionType::sellUsd}));
  const Conversion conversion = ConversionModel::fromRow(conversionRows().at(0));

  const QString amount = amountTooLargeMessage();
  const double bound = kMaxEnteredValue;
  // Doubles near 10^13 lie about 0.002 apart, so the extra cent survives as a distinct value. Near
  // 10^16 the gap is 2 and a cent would vanish.
  const double overBound = 10000000000000.01;
  const auto newPayment = [&](double value) {
    return NewFunderPayment{.amount = value, .currency = AppCurrency::syp, .date = noon, .projectId = kProjectId};
  };
  // The parameters run dollars, pounds, rate, unlike the order of the fields. Taking all three
  // lets a case push one figure over the bound while the others stay at 1, so the refusal can be
  // traced to that figure.
  const auto newConversion = [&](double usd, double syp, double rate) {
    return NewConversion{.amountSyp = syp,
                         .amountUsd = usd,
                         .date = noon,
                         .projectId = kProjectId,
                         .rate = rate,
                         .type = ConversionType::buyUsd};
  };
  const auto change = [&](double usd, double syp, double rate) {
    return ConversionChanges{
        .amountSyp = syp, .amountUsd = usd, .date = noon, .rate = rate, .type = ConversionType::sellUsd};
  };
  using PaymentRefusal = PaymentValidationException;
  using ConversionRefusal = ConversionValidationException;
  // Each call is stored as a function so that it runs inside the loop, after the snapshot for its
  // case. The lambdas capture locals by reference and must not outlive this test body.
  const struct {
    const char* name;
    std::function<QString()> call;
    QString refusal;  // empty: saved
  } cases[] = {
      {"payment add at the bound", [&] { return refusalOf<PaymentRefusal>(addPayment().call(newPayment(bound))); }, {}},
      {"payment add a cent over", [&] { return refusalOf<PaymentRefusal>(addPayment().call(newPayment(overBound))); },
       amount},
      {"payment add 1e20", [&] { return refusalOf<PaymentRefusal>(addPayment().call(newPayment(1e20))); }, amount},
      {"payment edit a cent over",
       [&] { return refusalOf<PaymentRefusal>(editPayment().call(payment, {.amount = overBound, .date = noon})); },
       amount},
      {"payment edit 1e20",
       [&] { return refusalOf<PaymentRefusal>(editPayment().call(payment, {.amount = 1e20, .date = noon})); }, amount},
      {"conversion add at the bound",
       [&] { return refusalOf<ConversionRefusal>(addConversion().call(newConversion(1000, bound, bound / 1000))); },
       {}},
      {"conversion add, dollars a cent over",
       [&] { return refusalOf<ConversionRefusal>(addConversion().call(newConversion(overBound, 1, 1))); }, amount},
      {"conversion add, pounds 1e20",
       [&] { return refusalOf<ConversionRefusal>(addConversion().call(newConversion(1, 1e20, 1))); }, amount},
      {"conversion add, rate a cent over",
       [&] { return refusalOf<ConversionRefusal>(addConversion().call(newConversion(1, 1, overBound))); }, amount},
      {"conversion edit, pounds a cent over",
       [&] { return refusalOf<ConversionRefusal>(editConversion().call(conversion, change(1, overBound, 1))); },
       amount},
      {"conversion edit, rate 1e20",
       [&] { return refusalOf<ConversionRefusal>(editConversion().call(conversion, change(1, 1, 1e20))); }, amount},
      {"conversion edit, dollars 1e20",
       [&] { return refusalOf<ConversionRefusal>(editConversion().call(conversion, change(1e20, 1, 1))); }, amount},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.name);
    clock.set(clock.now().addSecs(2));
    // Taken anew for each case, because the two cases at the bound do save and so change what the
    // following cases start from.
    const Snapshot before = snapshot();
    EXPECT_EQ(c.call(), c.refusal);
    // A save must queue exactly one more entry; a refusal must leave the payments, the conversions
    // and the queue length as they were.
    if (c.refusal.isEmpty()) {
      EXPECT_EQ(outbox().size(), before.queued + 1);
    } else {
      EXPECT_EQ(snapshot(), before);
    }
  }
  // Only one add per feature succeeds in the table, so the last row of each list is the one saved
  // at the bound. The comparison is exact: the figure must come back from storage unrounded. For
  // the conversion the rate was bound / 1000, which keeps 1000 dollars times the rate equal to the
  // pounds while the rate itself stays under the bound.
  EXPECT_EQ(paymentRows().back().amount, bound);
  EXPECT_EQ(conversionRows().back().amountSyp, bound);
  // The positive rule keeps its own message, before the bound's.
  EXPECT_EQ(PaymentValidationException().message(), PaymentValidationException::text());
  EXPECT_EQ(ConversionValidationException().message(), ConversionValidationException::text());
}

}  // namespace
}  // namespace korvane::test
