#pragma once

// The checks that the supplier, invoice, invoice item and supplier payment
// use cases share. Each throws SupplierValidationException with its fixed
// message.

#include <QDateTime>
#include <QString>

#include <optional>
#include <vector>

#include "features/suppliers/domain/supplier.h"

namespace korvane::supplierRules {

// Lengths in UTF-16 code units, after trimming.
constexpr qsizetype kMaxNameLength = 200;
constexpr qsizetype kMaxMaterialLength = 120;

struct SupplierText {
  QString name;
  QString material;
};

// The trimmed name (required, at most 200) and material (at most 120), in that order.
SupplierText checkSupplierText(const QString& name, const QString& material);

// No live supplier of the project but `skipId` may have the same name and
// material, each compared lower-cased (Arabic letters are left as they are).
void requireUniqueSupplier(const std::vector<Supplier>& live, const SupplierText& text, const QString& skipId = {});

// The calendar year of the date, as the date-time holds it, within 2020..2100.
void checkInvoiceDate(const QDateTime& date);

// The trimmed description of an invoice item; refused when blank.
QString checkItemDescription(const QString& description);

// A payment amount above zero (NaN is refused too) and within the entry bound.
void checkPaymentAmount(double amount);

// An invoice item's quantity, unit price and line total (quantity × price),
// each within the entry bound; zero and negative values pass.
void checkItemFigures(double quantity, double unitPrice);

// The trimmed text; none for a missing or blank one (invoice descriptions,
// payment notes).
std::optional<QString> cleanOptionalText(const std::optional<QString>& text);

}  // namespace korvane::supplierRules
