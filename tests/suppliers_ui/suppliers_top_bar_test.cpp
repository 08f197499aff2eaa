// The suppliers list's top bar on a wide window: once the project has a
// supplier, "+ مورد جديد" and the whole search box are in sight, whether the
// supplier was there when the page opened or came while it was shown.

#include "core/widgets/page_top_bar.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/search_box.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "suppliers_ui/supplier_ui_fixture.h"

namespace korvane::test {
namespace {

class SuppliersTopBarTest : public SupplierUiTest {
 protected:
  SuppliersListScreen* list() { return qobject_cast<SuppliersListScreen*>(h->page()); }
  bool hasCard() { return list() != nullptr && list()->findChild<ProjItemCard*>() != nullptr; }

  // Wholly inside the window, shown, and not cut by any holder on the way.
  ::testing::AssertionResult inSight(const QWidget* part) {
    if (part == nullptr) return ::testing::AssertionFailure() << "missing";
    if (!part->isVisible()) return ::testing::AssertionFailure() << "hidden";
    const QWidget* window = h->window.get();
    for (const QWidget* w = part; w != window; w = w->parentWidget()) {
      if (!w->parentWidget()->rect().contains(w->geometry())) {
        return ::testing::AssertionFailure()
               << w->objectName().toStdString() << " cut by " << w->parentWidget()->objectName().toStdString();
      }
    }
    return ::testing::AssertionSuccess();
  }
};

TEST_F(SuppliersTopBarTest, AddButtonAndSearchBoxInSightAtEveryWideWidth) {
  for (const int width : {820, 1280, 1920}) {
    for (const bool supplierFirst : {true, false}) {
      start(QSize(width, 800));
      seedProject();
      if (supplierFirst) seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"), 1);
      go(QStringLiteral("/project/P1/suppliers"));
      ASSERT_NE(list(), nullptr);
      if (!supplierFirst) {
        // The first supplier comes while the page is shown.
        ASSERT_TRUE(waitFor([&] { return list()->findChild<QWidget*>("noSuppliers") != nullptr; }));
        seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"), 1);
      }
      ASSERT_TRUE(waitFor([&] { return hasCard(); })) << width;
      settleDb();
      AppButton* add = list()->findChild<AppButton*>("addSupplierButton");
      SearchBox* search = list()->searchBox();
      EXPECT_TRUE(inSight(add)) << width << (supplierFirst ? " supplier first" : " supplier later");
      EXPECT_TRUE(inSight(search)) << width << (supplierFirst ? " supplier first" : " supplier later");
      EXPECT_GE(search->width(), 220) << width;
      ASSERT_NE(add, nullptr);
      EXPECT_GE(add->width(), add->sizeHint().width()) << width;
      if (!supplierFirst) shotAt(QStringLiteral("suppliers_top_bar"));
      h.reset();
    }
  }
}

}  // namespace
}  // namespace korvane::test
