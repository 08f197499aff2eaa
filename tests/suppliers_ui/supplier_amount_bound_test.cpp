// The entry bound in the supplier forms, typed as a person types: a figure at
// 10,000,000,000,000 is saved; a cent beyond it, or 10^20, shows the bound's
// message under its field, the form stays open, and nothing is saved or
// queued. An invoice item's line total (quantity × price) is bounded too.

#include <gtest/gtest.h>

#include "core/utils/amount_bound.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/suppliers/presentation/invoice_item_modal_form.h"
#include "features/suppliers/presentation/supplier_payment_modal_form.h"
#include "supplier_ui_fixture.h"

namespace korvane::test {
namespace {

class SupplierAmountBoundTest : public SupplierUiTest {
 protected:
  // The three counts are taken before and after each save. A refused figure must leave all of them
  // unchanged, which covers the record itself and the operation queued for it.
  qint64 outboxCount() { return count("SELECT COUNT(*) FROM pending_operations"); }
  qint64 itemCount() { return count("SELECT COUNT(*) FROM invoice_items"); }
  qint64 paymentCount() { return count("SELECT COUNT(*) FROM supplier_payments"); }
};

TEST_F(SupplierAmountBoundTest, EveryFieldRefusesAFigureBeyondTheBoundUnderItself) {
  start();
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"));
  const QString invoiceId = addInvoice(QStringLiteral("حديد"), AppCurrency::syp);
  go(QStringLiteral("/project/P1/supplier/S1/payments"));

  const QString amount = amountTooLargeMessage();
  const QString quantity = quantityTooLargeMessage();
  const QString total = lineTotalTooLargeMessage();
  enum class Field { paymentAmount, itemQuantity, itemPrice };
  // A payment case leaves quantityText empty and types priceText as its amount. Some cases pass
  // each field's own bound and fail on the product: 2 × 5,000,000,000,000.01 is 0.02 over, and
  // 1000 × 100,000,000,000 is ten times the bound. A quantity of 10^20 at price 0 has a total of 0
  // and is still refused for itself.
  const struct {
    Field field;
    const char* quantityText;  // the invoice item's other fields
    const char* priceText;
    std::optional<QString> error;  // none: saved
  } cases[] = {
      {Field::paymentAmount, "", "10000000000000.01", amount},
      {Field::paymentAmount, "", "100000000000000000000", amount},
      {Field::paymentAmount, "", "10000000000000", std::nullopt},
      {Field::itemQuantity, "10000000000000.01", "1", quantity},
      {Field::itemQuantity, "100000000000000000000", "0", quantity},
      {Field::itemPrice, "1", "10000000000000.01", amount},
      {Field::itemPrice, "1", "100000000000000000000", amount},
      {Field::itemPrice, "2", "5000000000000.01", total},
      {Field::itemPrice, "1000", "100000000000", total},
      {Field::itemPrice, "1", "10000000000000", std::nullopt},
      {Field::itemQuantity, "10000000000000", "1", std::nullopt},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(std::string(c.quantityText) + " / " + c.priceText);
    // Counted anew for each case, because the cases that save raise the numbers for those after
    // them.
    const qint64 queued = outboxCount();
    const qint64 items = itemCount();
    const qint64 payments = paymentCount();
    AppNumberField* field = nullptr;
    ModalActions* actions = nullptr;
    if (c.field == Field::paymentAmount) {
      SupplierPaymentModalForm::open(h->page(), scope(), kProject, kSupplier, std::nullopt);
      ASSERT_TRUE(waitFor([&] {
        auto* form = find<SupplierPaymentModalForm>();
        return form != nullptr && form->amountField() != nullptr;
      }));
      auto* form = find<SupplierPaymentModalForm>();
      // A currency is chosen so that the amount alone decides whether the form saves.
      pick(form->currencyField()->comboBox(), 2);
      h->settle();
      retype(form->amountField()->lineEdit(), QString::fromLatin1(c.priceText));
      field = form->amountField();
      actions = form->actions();
    } else {
      InvoiceItemModalForm::open(h->page(), scope(), invoiceId, std::nullopt);
      ASSERT_TRUE(waitFor([&] { return find<InvoiceItemModalForm>() != nullptr; }));
      auto* form = find<InvoiceItemModalForm>();
      retype(form->descriptionField()->lineEdit(), QStringLiteral("قضبان"));
      retype(form->quantityField()->lineEdit(), QString::fromLatin1(c.quantityText));
      retype(form->priceField()->lineEdit(), QString::fromLatin1(c.priceText));
      // An item whose line total is too large shows that message under the price, so those cases
      // name itemPrice as their field.
      field = c.field == Field::itemQuantity ? form->quantityField() : form->priceField();
      actions = form->actions();
    }
    save(actions);
    if (c.error) {
      EXPECT_EQ(field->errorText(), c.error);
      if (c.error == total) shotAt(QStringLiteral("invoice_item_total_too_large"));
      // Pending database work is finished before counting, so that a late write would be noticed.
      settleDb();
      EXPECT_EQ(outboxCount(), queued);
      EXPECT_EQ(itemCount(), items);
      EXPECT_EQ(paymentCount(), payments);
      // A refused form stays open. It is closed by hand, and waited for, so that the next case
      // finds its own form and not this one.
      AppModal::close(field, QVariant());
      ASSERT_TRUE(waitFor([&] { return find<ModalFrame>() == nullptr; }));
    } else {
      ASSERT_TRUE(waitFor([&] { return find<ModalFrame>() == nullptr; }));
      // Only growth is required, so the check does not depend on how many operations one save
      // queues.
      EXPECT_GT(outboxCount(), queued);
    }
  }
  EXPECT_EQ(count("SELECT COUNT(*) FROM supplier_payments WHERE amount = 10000000000000"), 1);
  // The two saved items are 1 × 10,000,000,000,000 and the same factors the other way round.
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoice_items WHERE quantity * unit_price = 10000000000000"), 2);
  // Both items belong to the one seeded invoice, whose total is therefore twice the bound: the
  // limit holds for each line, not for the sum of the lines.
  EXPECT_EQ(count("SELECT COUNT(*) FROM invoices WHERE total_amount = 20000000000000"), 1);
}

}  // namespace
}  // namespace korvane::test
