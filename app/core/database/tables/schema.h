/*
 * Gathers the table headers and presents the schema both as run-time data and as compile-time
 * types. KORVANE_ALL_TABLES and KORVANE_ALL_INDEXES are expanded in schema.cpp into lists, and
 * tableColumns picks from the table list by TableId, so the order of that macro has to agree with
 * the values of the enum. visitEntityTable goes the other way and turns a run-time EntityTable
 * value into a schema type. A new entity table therefore needs its header, a line at the right
 * place in the macro and a case in the switch.
 */
#pragma once

// The whole schema at version 10: thirteen tables and fifteen indexes, in
// the order in which a new file creates them.

#include <string>
#include <vector>

#include "core/database/tables/contract_items_table.h"
#include "core/database/tables/conversions_table.h"
#include "core/database/tables/funder_payments_table.h"
#include "core/database/tables/invoice_items_table.h"
#include "core/database/tables/invoices_table.h"
#include "core/database/tables/pending_operations_table.h"
#include "core/database/tables/projects_table.h"
#include "core/database/tables/statement_items_table.h"
#include "core/database/tables/statements_table.h"
#include "core/database/tables/supplier_payments_table.h"
#include "core/database/tables/suppliers_table.h"
#include "core/database/tables/workshop_payments_table.h"
#include "core/database/tables/workshops_table.h"

// T(TableClassPrefix, getterName) for the thirteen tables, in schema order.
#define KORVANE_ALL_TABLES(T)                \
  T(Projects, projectsTable)                 \
  T(Workshops, workshopsTable)               \
  T(ContractItems, contractItemsTable)       \
  T(WorkshopPayments, workshopPaymentsTable) \
  T(Suppliers, suppliersTable)               \
  T(Invoices, invoicesTable)                 \
  T(InvoiceItems, invoiceItemsTable)         \
  T(SupplierPayments, supplierPaymentsTable) \
  T(FunderPayments, funderPaymentsTable)     \
  T(Conversions, conversionsTable)           \
  T(Statements, statementsTable)             \
  T(StatementItems, statementItemsTable)     \
  T(PendingOperations, pendingOperationsTable)

// I(getterName, "sql_name", "CREATE INDEX …") for the fifteen indexes, in schema order.
#define KORVANE_ALL_INDEXES(I)                                                                                      \
  I(projectsDeletedCreated, "projects_deleted_created",                                                             \
    "CREATE INDEX projects_deleted_created ON projects (is_deleted, created_at)")                                   \
  I(workshopsProjectDeletedCreated, "workshops_project_deleted_created",                                            \
    "CREATE INDEX workshops_project_deleted_created ON workshops (project_id, is_deleted, created_at)")             \
  I(contractItemsWorkshopDeletedCreated, "contract_items_workshop_deleted_created",                                 \
    "CREATE INDEX contract_items_workshop_deleted_created ON contract_items (workshop_id, is_deleted, created_at)") \
  I(workshopPaymentsWorkshopDeletedDate, "workshop_payments_workshop_deleted_date",                                 \
    "CREATE INDEX workshop_payments_workshop_deleted_date ON workshop_payments (workshop_id, is_deleted, date)")    \
  I(workshopPaymentsProjectDeletedDate, "workshop_payments_project_deleted_date",                                   \
    "CREATE INDEX workshop_payments_project_deleted_date ON workshop_payments (project_id, is_deleted, date)")      \
  I(suppliersProjectDeletedCreated, "suppliers_project_deleted_created",                                            \
    "CREATE INDEX suppliers_project_deleted_created ON suppliers (project_id, is_deleted, created_at)")             \
  I(invoicesSupplierDeletedDate, "invoices_supplier_deleted_date",                                                  \
    "CREATE INDEX invoices_supplier_deleted_date ON invoices (supplier_id, is_deleted, date)")                      \
  I(invoiceItemsInvoiceDeletedCreated, "invoice_items_invoice_deleted_created",                                     \
    "CREATE INDEX invoice_items_invoice_deleted_created ON invoice_items (invoice_id, is_deleted, created_at)")     \
  I(supplierPaymentsSupplierDeletedDate, "supplier_payments_supplier_deleted_date",                                 \
    "CREATE INDEX supplier_payments_supplier_deleted_date ON supplier_payments (supplier_id, is_deleted, date)")    \
  I(supplierPaymentsProjectDeletedDate, "supplier_payments_project_deleted_date",                                   \
    "CREATE INDEX supplier_payments_project_deleted_date ON supplier_payments (project_id, is_deleted, date)")      \
  I(funderPaymentsProjectDeletedDate, "funder_payments_project_deleted_date",                                       \
    "CREATE INDEX funder_payments_project_deleted_date ON funder_payments (project_id, is_deleted, date)")          \
  I(conversionsProjectDeletedDate, "conversions_project_deleted_date",                                              \
    "CREATE INDEX conversions_project_deleted_date ON conversions (project_id, is_deleted, date)")                  \
  I(statementsProjectDeletedDate, "statements_project_deleted_date",                                                \
    "CREATE INDEX statements_project_deleted_date ON statements (project_id, is_deleted, date)")                    \
  I(statementItemsStatementDeletedDate, "statement_items_statement_deleted_date",                                   \
    "CREATE INDEX statement_items_statement_deleted_date ON statement_items (statement_id, is_deleted, date)")      \
  I(pendingOperationsStatusCreated, "pending_operations_status_created",                                            \
    "CREATE INDEX pending_operations_status_created ON pending_operations (status, created_at)")

namespace korvane {

// Holds plain pointers to the string literals of KORVANE_ALL_INDEXES, so copies are cheap and
// nothing has to be freed. For the first index, getterName is "projectsDeletedCreated", made from
// the macro argument by the # operator.
struct IndexSpec {
  const char* getterName;
  // The macro list writes this name twice, here and inside the statement, and nothing compares the
  // two, so change them together. allSchemaEntities uses this one as the name of the entity.
  const char* sqlName;
  const char* statement;  // the CREATE INDEX statement, without IF NOT EXISTS
};

// A table or an index of the schema, with the statement that creates it.
struct SchemaEntity {
  enum class Kind { table, index };
  Kind kind;
  std::string name;
  std::string createStatement;
  // A view that owns nothing: it points at the storage behind the schema's columns(), which has to
  // outlive every copy of the entity. allSchemaEntities gives an index an empty span.
  std::span<const ColumnSpec> columns;  // tables only
  // Compares identity and not definition: two entities with the same kind and name are equal even
  // when their statements or columns differ. A table and an index of the same name are different
  // entities.
  bool operator==(const SchemaEntity& o) const { return kind == o.kind && name == o.name; }
};

// Stands for the layout that the two macro lists and the column macros describe, so the number and
// those declarations belong together.
inline constexpr int kSchemaVersion = 10;

// Holds 13 tables followed by 15 indexes, 28 entries. Running the statements from front to back
// therefore finds each table in place before an index on it is created.
const std::vector<SchemaEntity>& allSchemaEntities();
// The position of an entry is the numeric value of its TableId. Inserting a table in the middle of
// the macro without doing the same in the enum would make tableColumns return the columns of
// another table.
const std::vector<SchemaEntity>& allTables();
const std::vector<IndexSpec>& allIndexes();
// The declared columns of a table (13 tables), by id.
std::span<const ColumnSpec> tableColumns(TableId table);

// Calls f(SchemaTag) with the schema of an entity table, for code that works
// on whichever of the twelve tables a name selected (the sync codec).
template <typename S>
struct SchemaTag {
  using Schema = S;
};
// The chosen case depends on a run-time value, so f is instantiated for all twelve schemas and has
// to compile with each one. decltype(auto) deduces a single return type, which means that f must
// return the same type for each tag; a reference is passed through as a reference. The tag is an
// empty object, and f gets the schema through its Schema alias.
template <typename F>
decltype(auto) visitEntityTable(EntityTable table, F&& f) {
  // There is no default label, so a compiler that warns about unhandled enumerators can point out
  // a new EntityTable value that has no case here.
  switch (table) {
    case EntityTable::projects:
      return f(SchemaTag<ProjectsSchema>{});
    case EntityTable::workshops:
      return f(SchemaTag<WorkshopsSchema>{});
    case EntityTable::contractItems:
      return f(SchemaTag<ContractItemsSchema>{});
    case EntityTable::workshopPayments:
      return f(SchemaTag<WorkshopPaymentsSchema>{});
    case EntityTable::suppliers:
      return f(SchemaTag<SuppliersSchema>{});
    case EntityTable::invoices:
      return f(SchemaTag<InvoicesSchema>{});
    case EntityTable::invoiceItems:
      return f(SchemaTag<InvoiceItemsSchema>{});
    case EntityTable::supplierPayments:
      return f(SchemaTag<SupplierPaymentsSchema>{});
    case EntityTable::funderPayments:
      return f(SchemaTag<FunderPaymentsSchema>{});
    case EntityTable::conversions:
      return f(SchemaTag<ConversionsSchema>{});
    case EntityTable::statements:
      return f(SchemaTag<StatementsSchema>{});
    case EntityTable::statementItems:
      return f(SchemaTag<StatementItemsSchema>{});
  }
  // Reached only by a value that matches no case, for example an integer cast to EntityTable. It
  // gives that path a return value, and f then works on the projects schema.
  return f(SchemaTag<ProjectsSchema>{});
}

}  // namespace korvane
