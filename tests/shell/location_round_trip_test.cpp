// Ids survive a page location unchanged, whatever their characters: placed
// into a location by the path builders, they come back the same from the
// location parser and from route matching.

#include <gtest/gtest.h>

#include <cstddef>
#include <vector>

#include "core/navigation/app_location.h"
#include "core/navigation/route_paths.h"
#include "core/router/route_table.h"

using namespace korvane;

namespace {

// The whole literal, an embedded NUL included.
template <std::size_t N>
QString id(const char16_t (&text)[N]) {
  return QString(reinterpret_cast<const QChar*>(text), N - 1);
}

std::string shown(const QString& text) {
  std::string out;
  for (const QChar c : text) out += QStringLiteral("U+%1 ").arg(c.unicode(), 4, 16, QLatin1Char('0')).toStdString();
  return out;
}

const QString kOddIds[] = {
    id(u"\uFEFF3f2b8c1e-9a4d-4e21-b7c5-0d6e8f1a2b3c"),  // a leading byte-order mark
    id(u"\uFEFF"),
    id(u"\uFEFF\uFEFF"),
    id(u"a\uFEFFb"),
    id(u"\u200F\u202Eمشروع\u202C"),  // direction marks
    id(u"e\u0301 / \u00E9"),         // decomposed and composed: never normalised
    id(u"\U0001F3D7\U0001F477"),     // outside the basic plane
    id(u"\uFFFE\uFFFF\uFDD0"),       // noncharacters
    id(u"%EF%BB%BF"),                // looks encoded already
    id(u"%"),
    id(u"%zz"),
    id(u"a\0b"),
    id(u" \t\n"),
    id(u"+"),
    id(u"."),
    id(u".."),
    id(u"?#&=;"),
    id(u"\\"),
};

TEST(LocationRoundTrip, OddIdsComeBackUnchanged) {
  const std::vector<RouteDef> table = {
      {QStringLiteral("/project/:projectId/workshop/:workshopId/payments"), RouteFrame::workshop, {}, {}},
      {QStringLiteral("/project/:projectId/supplier/:supplierId/invoices/invoice/:invoiceId"),
       RouteFrame::supplier,
       {},
       {}},
      {QStringLiteral("/project/:projectId/statements/:statementId"), RouteFrame::app, {}, {}},
  };
  for (const QString& odd : kOddIds) {
    EXPECT_EQ(RoutePaths::decodeSegment(RoutePaths::encodeSegment(odd)), odd) << shown(odd);
    EXPECT_EQ(AppLocation::parse(RoutePaths::projectOverviewPath(odd)).projectId, odd) << shown(odd);

    // Each id in a place of its own, so that a mix-up shows too.
    const QString other = odd + QStringLiteral("-2");
    const auto workshop = matchRoute(table, RoutePaths::workshopPaymentsPath(odd, other));
    ASSERT_TRUE(workshop) << shown(odd);
    EXPECT_EQ(workshop->params.value(QStringLiteral("projectId")), odd) << shown(odd);
    EXPECT_EQ(workshop->params.value(QStringLiteral("workshopId")), other) << shown(odd);

    const auto invoice = matchRoute(table, RoutePaths::supplierInvoiceDetailPath(other, odd, odd));
    ASSERT_TRUE(invoice) << shown(odd);
    EXPECT_EQ(invoice->params.value(QStringLiteral("projectId")), other) << shown(odd);
    EXPECT_EQ(invoice->params.value(QStringLiteral("supplierId")), odd) << shown(odd);
    EXPECT_EQ(invoice->params.value(QStringLiteral("invoiceId")), odd) << shown(odd);

    const auto statement = matchRoute(table, RoutePaths::projectStatementDetailPath(odd, odd));
    ASSERT_TRUE(statement) << shown(odd);
    EXPECT_EQ(statement->params.value(QStringLiteral("statementId")), odd) << shown(odd);
  }
}

}  // namespace
