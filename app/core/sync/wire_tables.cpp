/*
 * Describes each synced table as a constant array of WireField rows, which wireFields() finds by
 * using the EntityTable value as an index. The helpers same(), sentOnly() and readOnly() express a
 * row's direction by leaving the unused key empty. Row order matters: the rows that are sent stand
 * first, in sending order, and the read-only ones follow.
 */
#include "core/sync/wire_tables.h"

#include <array>

namespace korvane {

namespace {

using F = WireForm;
using R = WireRule;

// A column sent and read under its own name.
constexpr WireField same(std::string_view column, WireForm form, WireRule rule = R::required) {
  // One name serves as column, outgoing key and incoming key, with no fallback: same("unit",
  // F::text) gives {"unit", text, "unit", "unit", {}, required}.
  return {column, form, column, column, {}, rule};
}
// A column that is only sent (times the envelope carries inbound).
constexpr WireField sentOnly(std::string_view column, WireForm form) {
  return {column, form, column, {}, {}, R::notRead};
}
// A column that is only read, from key, else from fallback.
constexpr WireField readOnly(std::string_view column, WireForm form, std::string_view key, std::string_view fallback,
                             WireRule rule) {
  // The empty outgoing key keeps the column out of sent records.
  return {column, form, {}, key, fallback, rule};
}

// Shared as the first row of every table, so "id" is sent first and a record without a usable one
// fails.
constexpr WireField kId = same("id", F::text);

constexpr WireField kProjects[] = {
    kId,
    same("name", F::text),
    same("client_name", F::text, R::optional),
    same("location", F::text, R::optional),
    same("type", F::text),
    same("status", F::text),
    same("start_date", F::day, R::optional),
    same("budget_usd", F::number),
    same("budget_syp", F::number),
    same("notes", F::text, R::optional),
    sentOnly("created_at", F::instant),
    sentOnly("updated_at", F::instant),
};

// A null category is stored as "", whereas a null in an optional column such as the projects'
// location is stored as NULL.
constexpr WireField kWorkshops[] = {
    kId,
    same("project_id", F::text),
    same("name", F::text),
    same("category", F::text, R::emptyWhenNull),
    sentOnly("created_at", F::instant),
    sentOnly("updated_at", F::instant),
};

// Neither unit_price nor settled_quantity can fail a record, although both are marked required.
// The same goes for currency: an unfamiliar code such as "EUR" is stored as dollars.
constexpr WireField kContractItems[] = {
    kId,
    same("workshop_id", F::text),
    same("description", F::text),
    same("unit", F::text),
    same("unit_price", F::number),
    same("currency", F::currency),
    same("settled_quantity", F::number),
};

// The date travels as a day alone, so a time of day stored with a payment does not reach the
// server.
constexpr WireField kWorkshopPayments[] = {
    kId,
    same("workshop_id", F::text),
    same("project_id", F::text),
    same("amount", F::number),
    same("currency", F::currency),
    same("date", F::day),
    same("note", F::text, R::optional),
};

constexpr WireField kSuppliers[] = {
    kId,
    same("project_id", F::text),
    same("name", F::text),
    same("material", F::text, R::emptyWhenNull),
};

constexpr WireField kInvoices[] = {
    kId,
    same("supplier_id", F::text),
    same("project_id", F::text),
    same("date", F::day),
    same("currency", F::currency),
    same("total_amount", F::number),
    same("description", F::text, R::optional),
};

constexpr WireField kInvoiceItems[] = {
    kId,
    same("invoice_id", F::text),
    same("description", F::text),
    same("quantity", F::number),
    same("unit_price", F::number),
};

// A payment may stand without an invoice: a null or missing invoice_id stores NULL, while
// kInvoiceItems requires one.
constexpr WireField kSupplierPayments[] = {
    kId,
    same("supplier_id", F::text),
    same("project_id", F::text),
    same("invoice_id", F::text, R::optional),
    same("amount", F::number),
    same("currency", F::currency),
    same("date", F::day),
    same("note", F::text, R::optional),
};

constexpr WireField kFunderPayments[] = {
    kId,
    same("project_id", F::text),
    same("amount", F::number),
    same("currency", F::currency),
    same("date", F::day),
    same("note", F::text, R::optional),
};

// Both amounts and the rate travel as separate values; none is derived from the others here.
constexpr WireField kConversions[] = {
    kId,
    same("project_id", F::text),
    same("type", F::text),
    same("amount_usd", F::number),
    same("amount_syp", F::number),
    same("rate", F::number),
    same("date", F::day),
    same("note", F::text, R::optional),
};

// The text goes out as "note" but is looked up as "notes" first. The title and the period are
// never sent. A record with only "date": "2024-03-05" gets that day as both period_from and
// period_to.
constexpr WireField kStatements[] = {
    kId,
    same("project_id", F::text),
    same("date", F::day),
    same("execution_fee_percent", F::number),
    // The column is "notes"; the wire key is "note", and a record may carry either.
    {"notes", F::text, "note", "notes", "note", R::optional},
    readOnly("title", F::text, "title", {}, R::emptyWhenNull),
    readOnly("period_from", F::day, "period_from", "date", R::required),
    readOnly("period_to", F::day, "period_to", "date", R::required),
};

// The date is never sent. On reading, "date" is tried first, then "created_at", and finally the
// record's creation time is used, so a missing date does not fail the item.
constexpr WireField kStatementItems[] = {
    kId,
    same("statement_id", F::text),
    same("description", F::text),
    same("entry_type", F::text),
    same("amount_usd", F::number),
    same("amount_syp", F::number),
    readOnly("date", F::day, "date", "created_at", R::creationFallback),
};

// The order must match the EntityTable enumerators, because the position is the only link between
// a table and its fields. Two swapped entries would still compile, and an omitted last one would
// leave an empty span.
constexpr std::array<std::span<const WireField>, kEntityTableCount> kTables = {
    kProjects,     kWorkshops,        kContractItems,  kWorkshopPayments, kSuppliers,  kInvoices,
    kInvoiceItems, kSupplierPayments, kFunderPayments, kConversions,      kStatements, kStatementItems,
};

}  // namespace

// The index is not range-checked, so table must be a real table's enumerator. The span views
// constant data and stays valid for the whole run.
std::span<const WireField> wireFields(EntityTable table) { return kTables[static_cast<std::size_t>(table)]; }

}  // namespace korvane
