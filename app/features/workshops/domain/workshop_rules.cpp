/*
 * Holds the checks behind the workshop, contract item and payment writes. Text checks trim first
 * and return the trimmed text, which callers should store in place of the raw input. Tests run in
 * a fixed order and the first failure throws, so the user sees one message at a time.
 */
#include "features/workshops/domain/workshop_rules.h"

#include "core/utils/amount_bound.h"
#include "features/workshops/domain/workshop_validation_exception.h"

namespace korvane::workshopRules {

namespace {

[[noreturn]] void refuse(const QString& message) { throw WorkshopValidationException(message); }

}  // namespace

WorkshopText checkWorkshopText(const QString& name, const QString& category) {
  WorkshopText text{name.trimmed(), category.trimmed()};
  if (text.name.isEmpty()) refuse(WorkshopValidationException::nameRequired());
  if (text.name.size() > kMaxNameLength) refuse(WorkshopValidationException::nameTooLong());
  if (text.category.size() > kMaxCategoryLength) refuse(WorkshopValidationException::categoryTooLong());
  return text;
}

// Name and category must both match to collide: "Ali" with "Wood" collides with "ali" and "wood",
// but not with "ali" and an empty category. An empty skipId skips no workshop, which suits an add.
void requireUniqueWorkshop(const std::vector<Workshop>& live, const WorkshopText& text, const QString& skipId) {
  const QString name = text.name.toLower();
  const QString category = text.category.toLower();
  for (const auto& other : live) {
    if (!skipId.isEmpty() && other.id == skipId) continue;
    if (other.name.toLower() == name && other.category.toLower() == category) {
      refuse(WorkshopValidationException::duplicate());
    }
  }
}

ContractItemText checkContractItemText(const QString& description, const QString& unit, const QStringList& units) {
  ContractItemText text{description.trimmed(), unit.trimmed()};
  if (text.description.isEmpty()) refuse(WorkshopValidationException::descriptionRequired());
  if (text.unit.isEmpty()) refuse(WorkshopValidationException::unitRequired());
  // An empty list of units refuses every unit.
  if (!units.contains(text.unit)) refuse(WorkshopValidationException::unitInvalid());
  return text;
}

void checkPayment(double amount, const QDateTime& date) {
  // Written so that NaN is refused too.
  if (!(amount > 0)) refuse(WorkshopValidationException::amountNotPositive());
  if (!withinEnteredBound(amount)) refuse(amountTooLargeMessage());
  const int year = date.date().year();
  // Both end years pass: 2020 and 2100 are accepted, 2019 and 2101 refused.
  if (!date.isValid() || year < 2020 || year > 2100) refuse(WorkshopValidationException::dateOutOfRange());
}

void checkUnitPrice(double unitPrice, double settledQuantity) {
  if (!withinEnteredBound(unitPrice)) refuse(amountTooLargeMessage());
  // Two values can each be within the bound while their product is not, so the product gets its
  // own test.
  if (!withinEnteredBound(unitPrice * settledQuantity)) refuse(lineTotalTooLargeMessage());
}

void checkSettledQuantity(double quantity, double unitPrice) {
  if (!withinEnteredBound(quantity)) refuse(quantityTooLargeMessage());
  if (!withinEnteredBound(quantity * unitPrice)) refuse(lineTotalTooLargeMessage());
}

// "  paid  " becomes "paid"; a note of spaces alone becomes none.
std::optional<QString> cleanNote(const std::optional<QString>& note) {
  if (!note) return std::nullopt;
  QString trimmed = note->trimmed();
  if (trimmed.isEmpty()) return std::nullopt;
  return trimmed;
}

}  // namespace korvane::workshopRules
