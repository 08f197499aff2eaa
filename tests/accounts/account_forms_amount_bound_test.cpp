// The entry bound in the funder payment and conversion forms, typed as a
// person types: a figure at 10,000,000,000,000 is saved; a cent beyond it, or
// 10^20, shows the bound's message under its field, the form stays open, and
// nothing is saved or queued. The rate calculator's own figure is bounded as
// if typed.

#include <gtest/gtest.h>

#include <QPointer>

#include "accounts/page_fixture.h"
#include "core/utils/amount_bound.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/modal_actions.h"
#include "features/conversions/presentation/conversion_modal_form.h"
#include "features/conversions/presentation/conversions_screen.h"
#include "features/payments/presentation/funder_payment_modal_form.h"

namespace korvane::test {
namespace {

// Opens each modal form over a seeded project, types into it, presses Save and then looks at three
// things: the error under a field, the table's row count and the outbox count. Both tests walk a
// table of typed texts and read the counts before a form is opened, so a row left by an earlier
// case does no harm. A saved form is expected to go away by itself. A refused one stays open and
// has to be closed by the test before the next case looks its own form up by type.
class AccountFormsAmountBoundTest : public PageTest {
 protected:
  // Gives -1 when the query yields no value; COUNT(*) is never negative, so the two cannot be
  // confused.
  qint64 rowCount(Sql sql) {
    return await(db().run([sql](Tx& tx) { return tx.scalar<qint64>(sql); })).value_or(-1);
  }
  // Closes the modal around the given widget with an empty result and waits until no ModalFrame is
  // left under the window. The ASSERT leaves this helper alone, not the test that called it.
  void closeForm(QWidget* inside) {
    AppModal::close(inside, QVariant());
    ASSERT_TRUE(settleUntil([&] { return window->findChild<ModalFrame*>() == nullptr; }));
  }
};

TEST_F(AccountFormsAmountBoundTest, TheFunderPaymentAmountIsRefusedBeyondTheBound) {
  seedProject();
  auto* screen = open<ConversionsScreen>();
  // The saved case stands last and is the sole one to add a row, which lets the check after the
  // loop read the amount without a WHERE clause.
  const struct {
    const char* typed;
    std::optional<QString> error;  // none: saved
  } cases[] = {{"10000000000000.01", amountTooLargeMessage()},
               {"100000000000000000000", amountTooLargeMessage()},
               {"10,000,000,000,000", std::nullopt}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const int queued = outboxCount();
    const qint64 saved = rowCount("SELECT COUNT(*) FROM funder_payments");
    FunderPaymentModalForm::open(screen, *scope, QStringLiteral("p1"), std::nullopt);
    settle();
    auto* f = form<FunderPaymentModalForm>();
    ASSERT_NE(f, nullptr);
    // QComboBox sends activated for a user's choice, not for an index set from code, so the signal
    // is emitted by hand to reach whatever listens for a choice.
    emit f->currencyField()->comboBox()->activated(2);
    retype(f->amountField()->lineEdit(), QString::fromLatin1(c.typed));
    QTest::mouseClick(f->actions()->saveButton(), Qt::LeftButton);
    settle();
    if (c.error) {
      EXPECT_EQ(f->amountField()->errorText(), c.error);
      // Picks one refused case for the picture: 10^20 is 21 characters long, while
      // 10000000000000.01 has 17.
      if (QByteArray(c.typed).size() > 20) shot(window.get(), "funder_payment_amount_too_large_1280x720");
      // One more turn before counting, so that a write started by the click in spite of the error
      // would be seen.
      settle();
      EXPECT_EQ(outboxCount(), queued);
      EXPECT_EQ(rowCount("SELECT COUNT(*) FROM funder_payments"), saved);
      closeForm(f);
    } else {
      ASSERT_TRUE(settleUntil([&] { return form<FunderPaymentModalForm>() == nullptr; }));
      EXPECT_EQ(outboxCount(), queued + 1);
      EXPECT_EQ(rowCount("SELECT COUNT(*) FROM funder_payments"), saved + 1);
    }
  }
  // 10^13 is a whole number a double holds exactly, so plain equality works. It also shows that
  // the typed grouping commas did not change the value.
  EXPECT_EQ(await(db().run([](Tx& tx) { return tx.scalar<double>("SELECT amount FROM funder_payments"); })),
            kMaxEnteredValue);
}

TEST_F(AccountFormsAmountBoundTest, EveryConversionFigureIsRefusedBeyondTheBound) {
  seedProject();
  auto* screen = open<ConversionsScreen>();
  // Names the field expected to carry the message, which need not be one that was typed into: the
  // calculator can push a figure over the bound too.
  enum class Field { rate, usd, syp };
  const QString amount = amountTooLargeMessage();
  const struct {
    Field field;  // where the error must show
    const char* rate;
    const char* usd;  // typed after the rate; "" leaves what the calculator filled
    const char* syp;
    std::optional<QString> error;  // none: saved
  } cases[] = {
      {Field::rate, "10000000000000.01", "1", "", amount},
      {Field::rate, "100000000000000000000", "1", "", amount},
      {Field::usd, "1", "10000000000000.01", "", amount},
      {Field::usd, "1", "100000000000000000000", "", amount},
      {Field::syp, "1", "", "10000000000000.01", amount},
      {Field::syp, "1", "", "100000000000000000000", amount},
      // The calculator's dollars × rate beyond the bound.
      {Field::syp, "15000", "1000000000000", "", amount},
      {Field::rate, "10000000000000", "1", "", std::nullopt},
      {Field::syp, "1", "", "10000000000000", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.rate) + " / " + c.usd + " / " + c.syp);
    const int queued = outboxCount();
    const qint64 saved = rowCount("SELECT COUNT(*) FROM conversions");
    ConversionModalForm::open(screen, *scope, QStringLiteral("p1"), std::nullopt);
    settle();
    auto* f = form<ConversionModalForm>();
    ASSERT_NE(f, nullptr);
    // The rate goes in first because the calculator needs it: dollars typed afterwards fill the
    // pounds, and pounds typed afterwards fill the dollars. With rate 1, typing 10000000000000
    // pounds fills the same number of dollars, both exactly at the bound, and the form saves.
    typeText(f->rateField()->lineEdit(), QString::fromLatin1(c.rate));
    // An empty text is skipped rather than typed, since typing would count as an edit and could
    // disturb the calculated figure. In the 15000 case 10^12 dollars become 1.5 × 10^16 pounds
    // with the pounds field untouched.
    if (*c.usd) typeText(f->usdField()->lineEdit(), QString::fromLatin1(c.usd));
    if (*c.syp) typeText(f->sypField()->lineEdit(), QString::fromLatin1(c.syp));
    // Read before the click, because a form that saves is gone by the time the failure message
    // needs these texts.
    const QString shown = f->rateField()->text() + u'|' + f->usdField()->text() + u'|' + f->sypField()->text();
    // QPointer turns null when the form is deleted, so a case that was saved by mistake stops at
    // the ASSERT below instead of reading a dead widget.
    QPointer<ConversionModalForm> alive(f);
    QTest::mouseClick(f->actions()->saveButton(), Qt::LeftButton);
    settle();
    if (c.error) {
      ASSERT_TRUE(alive) << "saved: " << shown.toStdString();
      AppNumberField* field = c.field == Field::rate  ? f->rateField()
                              : c.field == Field::usd ? f->usdField()
                                                      : f->sypField();
      EXPECT_EQ(field->errorText(), c.error);
      // The rate 15000 occurs in the calculated case alone, so one picture is taken.
      if (QByteArray(c.rate) == "15000") shot(window.get(), "conversion_calculated_too_large_1280x720");
      settle();
      EXPECT_EQ(outboxCount(), queued);
      EXPECT_EQ(rowCount("SELECT COUNT(*) FROM conversions"), saved);
      closeForm(f);
    } else {
      ASSERT_TRUE(settleUntil([&] { return form<ConversionModalForm>() == nullptr; }));
      EXPECT_EQ(outboxCount(), queued + 1);
      EXPECT_EQ(rowCount("SELECT COUNT(*) FROM conversions"), saved + 1);
    }
  }
}

}  // namespace
}  // namespace korvane::test
