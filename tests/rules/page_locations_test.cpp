/*
 * Checks both directions of page addresses: the RoutePaths builders turn ids into path text, and
 * AppLocation::parse turns the text back into a project id, a section and flags. The first tests
 * pin each direction alone with fixed tables. The later ones feed built paths into the parser and
 * expect the starting id again. That round trip rests on encodeSegment and decodeSegment being
 * exact inverses, since a raw slash in an id would shift the segments after it.
 */
#include <gtest/gtest.h>

#include <optional>

#include "core/navigation/app_location.h"
#include "core/navigation/route_paths.h"
#include "qt_printers.h"

using namespace korvane;

namespace {
QString u(const char* text) { return QString::fromUtf8(text); }
// A null pointer becomes nullopt, so the tables can tell an absent value from an empty one: ""
// would give an engaged, empty string and fail against nullopt.
std::optional<QString> opt(const char* text) { return text ? std::optional<QString>(u(text)) : std::nullopt; }
}  // namespace

TEST(RoutePaths, BuildersTable) {
  // Different letters make swapped arguments visible: with s and i exchanged the invoice path
  // would end in /supplier/I/invoices/invoice/S.
  const QString p = u("P"), w = u("W"), s = u("S"), i = u("I");
  const struct {
    QString built;
    const char* expected;
  } cases[] = {
      {RoutePaths::sectionPath(p, u("conversions")), "/project/P/conversions"},
      {RoutePaths::projectOverviewPath(p), "/project/P/overview"},
      {RoutePaths::projectStatementsPath(p), "/project/P/statements"},
      {RoutePaths::projectStatementDetailPath(p, s), "/project/P/statements/S"},
      {RoutePaths::projectFunderPaymentsPath(p), "/project/P/funder-payments"},
      {RoutePaths::projectAllPaymentsPath(p), "/project/P/all-payments"},
      {RoutePaths::projectWorkshopsPath(p), "/project/P/workshops"},
      {RoutePaths::projectSuppliersPath(p), "/project/P/suppliers"},
      {RoutePaths::workshopSectionPath(p, w, u("contract")), "/project/P/workshop/W/contract"},
      {RoutePaths::workshopContractPath(p, w), "/project/P/workshop/W/contract"},
      {RoutePaths::workshopSettlementPath(p, w), "/project/P/workshop/W/settlement"},
      {RoutePaths::workshopPaymentsPath(p, w), "/project/P/workshop/W/payments"},
      {RoutePaths::supplierSectionPath(p, s, u("payments")), "/project/P/supplier/S/payments"},
      {RoutePaths::supplierInvoicesPath(p, s), "/project/P/supplier/S/invoices"},
      {RoutePaths::supplierPaymentsPath(p, s), "/project/P/supplier/S/payments"},
      {RoutePaths::supplierInvoiceDetailPath(p, s, i), "/project/P/supplier/S/invoices/invoice/I"},
      // UUIDs are placed as they are.
      {RoutePaths::projectOverviewPath(u("3f2b8c1e-9a4d-4e21-b7c5-0d6e8f1a2b3c")),
       "/project/3f2b8c1e-9a4d-4e21-b7c5-0d6e8f1a2b3c/overview"},
  };
  for (const auto& c : cases) EXPECT_EQ(c.built, u(c.expected));
}

TEST(AppLocation, ParseTable) {
  const struct {
    const char* path;
    const char* projectId;
    const char* section;
    bool isShortcuts;
    bool isHome;
    // Differs from the raw section: workshop and supplier, singular in detail paths, map to the
    // plural list names, a project without a section falls back to overview, and a path without a
    // project has none.
    const char* activeSection;
  } cases[] = {
      {"/", nullptr, nullptr, false, true, nullptr},
      {"", nullptr, nullptr, false, true, nullptr},
      {"/shortcuts", nullptr, nullptr, true, false, nullptr},
      {"/project/P/overview", "P", "overview", false, false, "overview"},
      {"/project/P/statements/S", "P", "statements", false, false, "statements"},
      {"/project/P/workshop/W/settlement", "P", "workshop", false, false, "workshops"},
      {"/project/P/supplier/S/invoices/invoice/I", "P", "supplier", false, false, "suppliers"},
      {"/project/P/conversions", "P", "conversions", false, false, "conversions"},
      {"/project/P", "P", nullptr, false, false, "overview"},
      {"/project/P/", "P", nullptr, false, false, "overview"},
      {"//project//P//funder-payments", "P", "funder-payments", false, false, "funder-payments"},
      {"/project", nullptr, nullptr, false, false, nullptr},
      {"/login", nullptr, nullptr, false, false, nullptr},
      {"/splash", nullptr, nullptr, false, false, nullptr},
      {"/lock", nullptr, nullptr, false, false, nullptr},
      {"/setup-lock", nullptr, nullptr, false, false, nullptr},
      {"/projects/P/overview", nullptr, nullptr, false, false, nullptr},
  };
  for (const auto& c : cases) {
    // Empty segments are skipped, so //project//P//funder-payments parses like the single-slash
    // form, and /project/P/ like /project/P. The first segment must match exactly:
    // /projects/P/overview yields no project.
    const AppLocation location = AppLocation::parse(u(c.path));
    EXPECT_EQ(location.projectId, opt(c.projectId)) << c.path;
    EXPECT_EQ(location.section, opt(c.section)) << c.path;
    EXPECT_EQ(location.isShortcuts, c.isShortcuts) << c.path;
    EXPECT_EQ(location.isHome, c.isHome) << c.path;
    EXPECT_EQ(location.activeSection(), opt(c.activeSection)) << c.path;
  }
}

TEST(AppLocation, InvoiceDetailPathParsesToItsSupplierSection) {
  const AppLocation location = AppLocation::parse(RoutePaths::supplierInvoiceDetailPath(u("P"), u("S"), u("I")));
  EXPECT_EQ(location, (AppLocation{u("P"), u("supplier"), false, false}));
  EXPECT_EQ(location.activeSection(), u("suppliers"));
}

// An id is one segment whatever it holds: it cannot add segments, climb up
// or leave the project, and it reads back as it was.
TEST(RoutePaths, IdsAreEncodedAsOneSegmentAndDecodedWhenParsed) {
  const struct {
    const char* id;
    // Escapes stand for UTF-8 bytes: م is the bytes D9 85 and becomes %D9%85, and a space is %20,
    // not +. Dots are escaped too, so .. cannot act as a parent step. The percent sign itself must
    // be escaped, or an id that reads 50%25 would come back as 50%.
    const char* segment;
  } cases[] = {
      {"a/b", "a%2Fb"},       {"../../login", "%2E%2E%2F%2E%2E%2Flogin"},
      {"..", "%2E%2E"},       {"x?y#z", "x%3Fy%23z"},
      {"50%", "50%25"},       {"مشروع 1", "%D9%85%D8%B4%D8%B1%D9%88%D8%B9%201"},
      {"A-b_c~9", "A-b_c~9"},
  };
  for (const auto& c : cases) {
    const QString id = u(c.id);
    EXPECT_EQ(RoutePaths::encodeSegment(id), u(c.segment)) << c.id;
    // Decodes the table's text rather than the encoder's output, so two mistakes that cancel out
    // would still show.
    EXPECT_EQ(RoutePaths::decodeSegment(u(c.segment)), id) << c.id;

    const QString overview = RoutePaths::projectOverviewPath(id);
    EXPECT_EQ(overview, u("/project/") + u(c.segment) + u("/overview"));
    const AppLocation project = AppLocation::parse(overview);
    EXPECT_EQ(project.projectId, id) << c.id;
    EXPECT_EQ(project.section, u("overview")) << c.id;

    const AppLocation workshop = AppLocation::parse(RoutePaths::workshopPaymentsPath(id, id));
    EXPECT_EQ(workshop.projectId, id) << c.id;
    EXPECT_EQ(workshop.activeSection(), u("workshops")) << c.id;
    // SkipEmptyParts drops the empty part before the leading slash, leaving project, id, workshop,
    // id, payments. An unescaped a/b would give 7 parts instead of 5.
    EXPECT_EQ(RoutePaths::workshopPaymentsPath(id, id).split(u("/"), Qt::SkipEmptyParts).size(), 5) << c.id;
    EXPECT_EQ(RoutePaths::supplierInvoiceDetailPath(id, id, id).split(u("/"), Qt::SkipEmptyParts).size(), 7) << c.id;
    EXPECT_EQ(RoutePaths::projectStatementDetailPath(id, id).split(u("/"), Qt::SkipEmptyParts).size(), 4) << c.id;
  }
}
