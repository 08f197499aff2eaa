// The entry bound in the workshop forms, typed as a person types: a figure at
// 10,000,000,000,000 is saved; a cent beyond it, or 10^20, shows the bound's
// message under its field, the form stays open, and nothing is saved or
// queued. A measured item's amount owed (quantity × price) is bounded too.

#include <functional>

#include "core/utils/amount_bound.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/meta/data/meta_providers.h"
#include "features/workshops/presentation/contract_item_modal_form.h"
#include "features/workshops/presentation/settle_quantity_modal_form.h"
#include "features/workshops/presentation/workshop_payment_modal_form.h"
#include "workshop_ui_fixture.h"

namespace korvane::test {
namespace {

// Drives the payment, contract item and settled quantity forms through one table of typed figures
// and compares the database before and after each save. Each form is wrapped in a small record of
// functions that open it, find its buttons, tell whether it has closed and read its stored figure,
// so a single loop serves them all. The cases share one database and run in order: a form's
// refused figures come first and its accepted one last, since an accepted figure changes what is
// stored.
class WorkshopAmountBoundTest : public WorkshopUiTest {
 protected:
  // The three typed texts of every field and what each gives.
  static constexpr const char* kAtBound = "10000000000000";
  // Doubles near 10^13 lie about 0.002 apart, so the extra cent is not rounded away and the figure
  // really is above the bound.
  static constexpr const char* kCentOver = "10000000000000.01";
  // Also larger than a qint64 can hold (about 9.2 × 10^18), so the refusal has to come before any
  // conversion to a 64-bit integer.
  static constexpr const char* k1e20 = "100000000000000000000";

  qint64 outboxCount() { return count("SELECT COUNT(*) FROM pending_operations"); }
  // Gives an empty string when the unit list is empty.
  QString firstUnit() { return scope().read(metaEnumsProvider).state().contractUnits.value(0); }
};

TEST_F(WorkshopAmountBoundTest, EveryFieldRefusesAFigureBeyondTheBoundUnderItself) {
  start();
  seedBase();
  // Measured at 2 units: its price may be at most half the bound.
  const ContractItem measured = seedItem("m", "بلاط", firstUnit(), 10, AppCurrency::usd, 2, 1);
  // At 1,000 a unit: its quantity may be at most the bound / 1,000.
  const ContractItem priced = seedItem("p", "دهان", firstUnit(), 1000, AppCurrency::syp, 0, 2);

  // The functions look the form up again on each call, because each case opens a new one. They
  // capture the test's locals by reference, so a Form must not outlive the test body.
  struct Form {
    const char* name;
    // Opens the form, fills every other field, and gives the field under test.
    std::function<AppNumberField*()> open;
    std::function<ModalActions*()> actions;
    std::function<bool()> closed;
    // The stored figure after a save.
    std::function<double()> stored;
  };
  const Form payment{"workshop payment",
                     [&] {
                       WorkshopPaymentModalForm::open(h->window.get(), scope(), "p1", QStringLiteral("w1"),
                                                      std::nullopt);
                       auto* form = waitFor<WorkshopPaymentModalForm>();
                       // The payment form can be on screen before its actions exist, and the loop
                       // clicks the save button without checking for null.
                       waitUntil([&] { return form->actions() != nullptr; });
                       choose(form->currencyField(), 2);
                       return form->amountField();
                     },
                     [&] { return find<WorkshopPaymentModalForm>()->actions(); },
                     [&] { return find<WorkshopPaymentModalForm>() == nullptr; },
                     [&] {
                       // With no payment stored this reads 0, so a refused figure must leave it at
                       // 0 and the accepted one becomes the maximum.
                       return await(db().run([](Tx& tx) {
                                return tx.scalar<double>("SELECT COALESCE(MAX(amount), 0) FROM workshop_payments");
                              }))
                           .value_or(0);
                     }};
  const Form newItem{
      "contract item price",
      [&] {
        ContractItemModalForm::open(h->window.get(), scope(), "w1", std::nullopt);
        auto* form = waitFor<ContractItemModalForm>();
        retype(form->descriptionField()->lineEdit(), "سقف");
        choose(form->unitField(), 1);
        choose(form->currencyField(), 2);
        return form->priceField();
      },
      [&] { return find<ContractItemModalForm>()->actions(); },
      [&] { return find<ContractItemModalForm>() == nullptr; },
      [&] {
        return await(db().run([](Tx& tx) {
                 // Finds the new item by the description typed in open. The two seeded items have
                 // other descriptions, so the result is 0 until the form has saved.
                 return tx.scalar<double>("SELECT unit_price FROM contract_items WHERE description = 'سقف'");
               }))
            .value_or(0);
      }};
  const Form measuredItem{
      "measured item's price",
      [&] {
        // Opens the seeded item for editing, so its quantity of 2 takes part in the total.
        ContractItemModalForm::open(h->window.get(), scope(), "w1", measured);
        return waitFor<ContractItemModalForm>()->priceField();
      },
      [&] { return find<ContractItemModalForm>()->actions(); },
      [&] { return find<ContractItemModalForm>() == nullptr; },
      [&] { return selectOne<ContractItemRow>("SELECT * FROM contract_items WHERE id = ?", "m")->unitPrice; }};
  const Form quantity{
      "settled quantity",
      [&] {
        SettleQuantityModalForm::open(h->window.get(), scope(), priced);
        return waitFor<SettleQuantityModalForm>()->quantityField();
      },
      [&] { return find<SettleQuantityModalForm>()->actions(); },
      [&] { return find<SettleQuantityModalForm>() == nullptr; },
      [&] { return selectOne<ContractItemRow>("SELECT * FROM contract_items WHERE id = ?", "p")->settledQuantity; }};

  const QString amount = amountTooLargeMessage();
  const QString total = lineTotalTooLargeMessage();
  // The total's message appears only while the field's own figure is within the bound. For the
  // measured item, 5,000,000,000,000.01 × 2 = 10,000,000,000,000.02 is refused for its total,
  // while a price that is itself a cent over gets the amount message. For the quantity,
  // 10,000,000,000 × 1,000 is exactly the bound and is saved.
  const struct {
    const Form& form;
    const char* typed;
    std::optional<QString> error;  // none: saved as typed
  } cases[] = {
      {payment, kCentOver, amount},
      {payment, k1e20, amount},
      {payment, kAtBound, std::nullopt},
      {newItem, kCentOver, amount},
      {newItem, k1e20, amount},
      {newItem, kAtBound, std::nullopt},
      {measuredItem, "5000000000000.01", total},
      {measuredItem, kCentOver, amount},
      {measuredItem, k1e20, amount},
      {measuredItem, "5000000000000", std::nullopt},
      {quantity, "10000000000.01", total},
      {quantity, kCentOver, quantityTooLargeMessage()},
      {quantity, k1e20, quantityTooLargeMessage()},
      {quantity, "10000000000", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.form.name) + " " + c.typed);
    // Both readings are taken before the form opens, so they hold whatever the earlier cases
    // saved.
    const qint64 queued = outboxCount();
    const double before = c.form.stored();
    AppNumberField* field = c.form.open();
    ASSERT_NE(field, nullptr);
    retype(field->lineEdit(), QString::fromLatin1(c.typed));
    QTest::mouseClick(c.form.actions()->saveButton(), Qt::LeftButton);
    settle();
    if (c.error) {
      EXPECT_EQ(field->errorText(), c.error);
      EXPECT_FALSE(c.form.closed());
      // Compares addresses, not text: the case holds a reference to the form record and the very
      // pointer stored in k1e20.
      if (&c.form == &payment && c.typed == k1e20) shotOf("workshop_payment_amount_too_large_1280x720");
      if (&c.form == &quantity && c.error == total) shotOf("settle_quantity_total_too_large_1280x720");
      settle();
      EXPECT_EQ(outboxCount(), queued);
      EXPECT_EQ(c.form.stored(), before);
      // A refused form stays open, so it is closed without a result here. Otherwise the next case
      // could find this one by its type.
      AppModal::close(field, QVariant());
      ASSERT_TRUE(waitUntil([&] { return c.form.closed(); }));
    } else {
      ASSERT_TRUE(waitUntil([&] { return c.form.closed(); }));
      // Exact equality is fair here, as the accepted figures are whole numbers that a double holds
      // without rounding.
      EXPECT_EQ(c.form.stored(), parseNumber(QString::fromLatin1(c.typed)).value());
      EXPECT_EQ(outboxCount(), queued + 1);
    }
  }
}

}  // namespace
}  // namespace korvane::test
