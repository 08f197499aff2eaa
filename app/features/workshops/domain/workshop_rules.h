#pragma once

// The checks that the workshop, contract item and workshop payment use cases
// share. Each throws WorkshopValidationException with its fixed message.

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <vector>

#include "features/workshops/domain/workshop.h"

namespace korvane::workshopRules {

// Lengths in UTF-16 code units, after trimming.
constexpr qsizetype kMaxNameLength = 200;
constexpr qsizetype kMaxCategoryLength = 120;

struct WorkshopText {
  QString name;
  QString category;
};

// The trimmed name (required, at most 200) and category (at most 120), in that order.
WorkshopText checkWorkshopText(const QString& name, const QString& category);

// No live workshop of the project but `skipId` may have the same name and
// category, each compared lower-cased.
void requireUniqueWorkshop(const std::vector<Workshop>& live, const WorkshopText& text, const QString& skipId = {});

struct ContractItemText {
  QString description;
  QString unit;
};

// The trimmed description (required) and unit (required, one of `units` exactly), in that order.
ContractItemText checkContractItemText(const QString& description, const QString& unit, const QStringList& units);

// The amount above zero and within the entry bound, then the year of the
// date (as the date-time holds it) within 2020..2100.
void checkPayment(double amount, const QDateTime& date);

// A contract item's unit price within the entry bound, and so the amount
// owed for its measured quantity (quantity × price).
void checkUnitPrice(double unitPrice, double settledQuantity);

// A measured quantity within the entry bound, and so the amount owed at the
// item's unit price (quantity × price).
void checkSettledQuantity(double quantity, double unitPrice);

// The trimmed note; none for a missing or blank one.
std::optional<QString> cleanNote(const std::optional<QString>& note);

}  // namespace korvane::workshopRules
