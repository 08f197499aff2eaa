/*
 * Normalises and checks what is entered for suppliers, invoices, items and payments, throwing at
 * the first rule broken, so that a caller gets one message at a time and continues only with
 * accepted values.
 */
#include "features/suppliers/domain/supplier_rules.h"

#include "core/utils/amount_bound.h"
#include "features/suppliers/domain/supplier_validation_exception.h"

namespace korvane::supplierRules {

namespace {

[[noreturn]] void refuse(const QString& message) { throw SupplierValidationException(message); }

}  // namespace

SupplierText checkSupplierText(const QString& name, const QString& material) {
  // Trimming comes first, so surrounding blanks neither count towards the limits nor pass as a
  // name.
  SupplierText text{name.trimmed(), material.trimmed()};
  if (text.name.isEmpty()) refuse(SupplierValidationException::nameRequired());
  if (text.name.size() > kMaxNameLength) refuse(SupplierValidationException::nameTooLong());
  if (text.material.size() > kMaxMaterialLength) refuse(SupplierValidationException::materialTooLong());
  return text;
}

void requireUniqueSupplier(const std::vector<Supplier>& live, const SupplierText& text, const QString& skipId) {
  const QString name = text.name.toLower();
  const QString material = text.material.toLower();
  for (const auto& other : live) {
    // An empty skipId exempts nobody, which suits an add; an edit passes its own id so that the
    // supplier does not clash with itself.
    if (!skipId.isEmpty() && other.id == skipId) continue;
    // Both fields must match: "Acme" with "Sand" clashes with "acme" and "sand", but not with
    // "Acme" and "Gravel".
    if (other.name.toLower() == name && other.material.toLower() == material) {
      refuse(SupplierValidationException::duplicate());
    }
  }
}

void checkInvoiceDate(const QDateTime& date) {
  const int year = date.date().year();
  // Both end years pass: 31 December 2100 is accepted, 1 January 2101 is refused.
  if (!date.isValid() || year < 2020 || year > 2100) refuse(SupplierValidationException::dateOutOfRange());
}

QString checkItemDescription(const QString& description) {
  QString trimmed = description.trimmed();
  if (trimmed.isEmpty()) refuse(SupplierValidationException::descriptionRequired());
  return trimmed;
}

void checkPaymentAmount(double amount) {
  // Written as a negation because comparisons with NaN are false; amount <= 0 would let NaN
  // through.
  if (!(amount > 0)) refuse(SupplierValidationException::amountNotPositive());
  if (!withinEnteredBound(amount)) refuse(amountTooLargeMessage());
}

void checkItemFigures(double quantity, double unitPrice) {
  if (!withinEnteredBound(quantity)) refuse(quantityTooLargeMessage());
  if (!withinEnteredBound(unitPrice)) refuse(amountTooLargeMessage());
  // Two figures can each be within the bound while their product is not, so the product is checked
  // as well.
  if (!withinEnteredBound(quantity * unitPrice)) refuse(lineTotalTooLargeMessage());
}

std::optional<QString> cleanOptionalText(const std::optional<QString>& text) {
  if (!text) return std::nullopt;
  QString trimmed = text->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

}  // namespace korvane::supplierRules
