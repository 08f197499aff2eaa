/*
 * Fills the server's record store with a small linked set of records: a project, its funder
 * payments, a workshop and a supplier with an invoice. One local helper writes them, and child
 * records point to their parents by id, so the ids used more than once are constants. The figures
 * agree with each other, so the read models computed from the store give sensible totals.
 */
#include "server_standin/demo_data.h"

#include <QJsonObject>

#include "server_standin/standin_server.h"
#include "server_standin/sync_records.h"

namespace korvane::standin {

namespace {

// These ids are both record keys and link values in other records, such as project_id or
// invoice_id. Changing one through its constant keeps the links intact.
constexpr const char* kProject = "7d1f6a52-3c1e-4b8e-9a51-0c7f1d2b9e01";
constexpr const char* kWorkshop = "2a9c4e11-8f3d-4d6b-b1a2-5e7f9c0d3a02";
constexpr const char* kSupplier = "9b3e7d20-1c4a-4f5e-8d6b-3a2c1e0f7b03";
constexpr const char* kInvoice = "5e2d8c31-6b7a-4e9f-a0c1-7d3b2e1f8c04";

}  // namespace

void seedDemonstrationData(StandinServer& server) {
  SyncRecordStore& records = server.syncRecords();
  // The payload is taken by value so that the id can be added to it. The same id is then the key
  // in the store and a field of the payload, and the two cannot differ.
  auto put = [&records](const char* entity, const QString& id, QJsonObject payload) {
    payload.insert(QStringLiteral("id"), id);
    records.put(entity, id.toStdString(), payload);
  };
  const QString project = QString::fromLatin1(kProject);
  put("projects", project,
      {{"name", QStringLiteral("برج الياسمين")},
       {"client_name", QStringLiteral("شركة الأفق للتطوير العقاري")},
       {"location", QStringLiteral("دمشق — المزة")},
       {"type", QStringLiteral("هيكل وإكساء")},
       {"status", QStringLiteral("نشط")},
       {"start_date", QStringLiteral("2026-03-01")},
       {"budget_usd", 250000},
       {"budget_syp", 150000000},
       {"notes", QStringLiteral("مشروع تجريبي")}});
  // Mixed currencies on purpose of the totals: the project receives 40000 + 30000 = 70000 USD and,
  // separately, 25000000 SYP.
  const struct {
    const char* id;
    double amount;
    const char* currency;
    const char* date;
    const char* note;
  } payments[] = {
      {"c4a1e2f3-0b9d-4c8e-9f7a-6b5d4c3e2f11", 40000, "USD", "2026-03-05", "الدفعة الأولى"},
      {"c4a1e2f3-0b9d-4c8e-9f7a-6b5d4c3e2f12", 25000000, "SYP", "2026-04-10", "دفعة بالليرة"},
      {"c4a1e2f3-0b9d-4c8e-9f7a-6b5d4c3e2f13", 30000, "USD", "2026-05-20", "الدفعة الثانية"},
  };
  for (const auto& p : payments) {
    put("funder_payments", QString::fromLatin1(p.id),
        {{"project_id", project},
         {"amount", p.amount},
         {"currency", QString::fromLatin1(p.currency)},
         {"date", QString::fromLatin1(p.date)},
         {"note", QString::fromUtf8(p.note)}});
  }

  const QString workshop = QString::fromLatin1(kWorkshop);
  put("workshops", workshop,
      {{"project_id", project}, {"name", QStringLiteral("ورشة النجارة")}, {"category", QStringLiteral("نجارة")}});
  // A contract item is linked only to its workshop. At 180 for each of 12 settled doors the line
  // comes to 2160 USD.
  put("contract_items", QStringLiteral("e8b2c1d0-3f4a-4b5c-8d9e-0a1b2c3d4e21"),
      {{"workshop_id", workshop},
       {"description", QStringLiteral("أبواب خشبية داخلية")},
       {"unit", QStringLiteral("باب")},
       {"unit_price", 180},
       {"settled_quantity", 12},
       {"currency", QStringLiteral("USD")}});
  // Both links are needed: the settlement finds payments by workshop_id, the project totals by
  // project_id. After this 1500 the workshop is still owed 2160 - 1500 = 660 USD.
  put("workshop_payments", QStringLiteral("f1e2d3c4-b5a6-4978-8a9b-0c1d2e3f4a31"),
      {{"workshop_id", workshop},
       {"project_id", project},
       {"amount", 1500},
       {"currency", QStringLiteral("USD")},
       {"date", QStringLiteral("2026-05-02")},
       {"note", QStringLiteral("سلفة")}});

  const QString supplier = QString::fromLatin1(kSupplier);
  const QString invoice = QString::fromLatin1(kInvoice);
  put("suppliers", supplier,
      {{"project_id", project}, {"name", QStringLiteral("شركة الحديد الحديثة")}, {"material", QStringLiteral("حديد")}});
  // total_amount equals the single item below, 4 x 9000000 = 36000000. The supplier's due is
  // summed from the items, so keep both in step when changing either.
  put("invoices", invoice,
      {{"supplier_id", supplier},
       {"project_id", project},
       {"description", QStringLiteral("حديد تسليح")},
       {"date", QStringLiteral("2026-04-15")},
       {"currency", QStringLiteral("SYP")},
       {"total_amount", 36000000}});
  // The item has no currency of its own; the amount due is counted in the invoice's currency, here
  // SYP.
  put("invoice_items", QStringLiteral("a7b6c5d4-e3f2-4a1b-9c8d-7e6f5a4b3c41"),
      {{"invoice_id", invoice},
       {"description", QStringLiteral("قضبان حديد 12 مم")},
       {"quantity", 4},
       {"unit_price", 9000000}});
}

}  // namespace korvane::standin
