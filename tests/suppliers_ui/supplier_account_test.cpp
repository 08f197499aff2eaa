// The supplier's account report (built from small fixtures, read back with
// pdftotext and rendered with pdftoppm), its export from the supplier frame,
// the CSV files of the invoices and payments tabs, and the sync badges of
// the supplier pages.

#include <QFile>
#include <QLineEdit>
#include <QRegularExpression>
#include <QTemporaryDir>

#include "core/navigation/route_paths.h"
#include "core/utils/number_format.h"
#include "core/widgets/app_table.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/page_top_bar.h"
#include "core/widgets/search_box.h"
#include "export/export_test_support.h"
#include "export/pdf_report_check.h"
#include "features/suppliers/presentation/invoice_detail_screen.h"
#include "features/suppliers/presentation/pdf/supplier_account_report.h"
#include "features/suppliers/presentation/supplier_screens.h"
#include "features/suppliers/presentation/supplier_shell.h"
#include "features/sync/presentation/sync_pending_badge.h"
#include "shared_providers/channel_registry_provider.h"
#include "suppliers_ui/supplier_ui_fixture.h"

namespace korvane::test {
namespace {

// The letters of each line of the document's text.
QStringList pdfLines(const QString& pdf) {
  // pdftotext's -layout option keeps the cells of one table row on one output line, and "-" sends
  // the text to standard output, so an entry of this list can be checked as a whole row. Lines
  // left empty by letters() are dropped, so an index counts kept lines only.
  QStringList lines;
  for (const QString& line : runTool("pdftotext", {"-layout", pdf, "-"}).split(u'\n')) {
    const QString kept = letters(line);
    if (!kept.isEmpty()) lines << kept;
  }
  return lines;
}

// A summary's SYP cell as pdftotext gives it: the sign comes out first.
QString sypCell(const QString& number) { return letters(QStringLiteral("ل.س") + number); }

// Returns the first line that holds the text, or -1 when there is none. The wanted text goes
// through letters() just as pdfLines() did with the page, so both sides are compared in the same
// form. Assert that the result is not negative before using it as an index.
int lineIndex(const QStringList& lines, const QString& text) {
  const QString wanted = letters(text);
  for (int i = 0; i < lines.size(); ++i)
    if (lines[i].contains(wanted)) return i;
  return -1;
}

// The total is given directly here, with no items behind it, so the report tests need no database.
// A missing description stays nullopt, which lets the tests see the wording the report puts in its
// place.
Invoice invoice(const QString& id, QDateTime date, AppCurrency currency, double total,
                std::optional<QString> description = std::nullopt) {
  return {.id = id, .date = date, .currency = currency, .totalAmount = total, .description = description};
}

SupplierPayment payment(const QString& id, QDateTime date, AppCurrency currency, double amount,
                        std::optional<QString> note = std::nullopt) {
  return {.id = id, .amount = amount, .currency = currency, .date = date, .note = note};
}

// Builds the report in two parts, as buildReportBytes() takes them: the frame at once, the content
// from a callback. The callback captures copies of both lists, so it does not depend on the
// caller's references. The returned path is what pdfLines() and pdfPages() read.
QString writeReport(const QList<Invoice>& invoices, const QList<SupplierPayment>& payments, const QTemporaryDir& dir,
                    const QString& name) {
  const Supplier supplier{.id = "S1", .name = "مؤسسة الحديد", .material = "حديد"};
  const QByteArray bytes =
      await(buildReportBytes(supplierAccountReportFrame("برج الياسمين", supplier),
                             [invoices, payments] { return supplierAccountReportContent(invoices, payments); }));
  return writePdf(dir, bytes, name);
}

TEST(SupplierAccountReportTest, MovementsAreNewestDayFirstWithInvoicesBeforePaymentsOnOneDay) {
  // The payment was stored earlier on the same day than the invoice.
  const QList<Invoice> invoices{invoice("i1", noon(2024, 3, 5), AppCurrency::usd, 500, QString("قضبان 12 مم")),
                                invoice("i2", noon(2024, 3, 1), AppCurrency::syp, 100000)};
  const QList<SupplierPayment> payments{payment("p1", QDateTime(QDate(2024, 3, 5), QTime(8, 0)), AppCurrency::usd, 200),
                                        payment("p2", noon(2024, 3, 7), AppCurrency::syp, 25000, QString("دفعة أولى"))};
  // Each movement becomes its description plus a sign: "+" for an invoice, which raises what is
  // owed, "-" for a payment, which lowers it. One list comparison then covers order, wording and
  // kind together.
  QStringList order;
  for (const SupplierMovement& m : supplierAccountMovements(invoices, payments))
    order << m.description + (m.isInvoice ? " +" : " -");
  // By day this is 7 March, then 5 March with the invoice before the payment, then 1 March. The
  // payment without a note and the invoice without a description each get a fixed wording.
  EXPECT_EQ(order, QStringList({"دفعة أولى -", "قضبان 12 مم +", "دفعة نقدية -", "فاتورة مواد +"}));
  // The two currencies are never netted against each other: 500 - 200 = 300 dollars, and 100,000 -
  // 25,000 = 75,000 in SYP.
  EXPECT_EQ(supplierAccountBalance(invoices, payments), (DualAmount{300, 75000}));
}

TEST(SupplierAccountReportTest, FrameNamesTheSupplierAndItsMaterialWhenItHasOne) {
  // An empty material has to become nullopt in the frame's meta, not an empty string, so the
  // second case expects no fourth entry.
  const struct {
    QString material;
    std::optional<QString> specialty;
  } cases[] = {{"حديد", QString("حديد")}, {"", std::nullopt}};
  for (const auto& c : cases) {
    const PdfReportFrame frame =
        supplierAccountReportFrame("برج الياسمين", {.id = "S1", .name = "مؤسسة الحديد", .material = c.material});
    // The spaces of the title and of the supplier's name become underscores. The frame's name
    // carries no extension; the name suggested to the save dialog ends in ".pdf".
    EXPECT_EQ(frame.fileName, "كشف_حساب_مورد_مؤسسة_الحديد");
    EXPECT_EQ(frame.title, "كشف حساب مورد");
    EXPECT_EQ(frame.signerLabel, "المورد");
    EXPECT_EQ(frame.signerName, "مؤسسة الحديد");
    EXPECT_EQ(frame.meta, (PdfMeta{"برج الياسمين", QString("المورد / الشركة"), QString("مؤسسة الحديد"), c.specialty}));
  }
}

TEST(SupplierAccountReportTest, PrintsEachMovementInItsColumnAndTheBalanceOwed) {
  QTemporaryDir dir;
  const QList<Invoice> invoices{invoice("i1", noon(2024, 3, 5), AppCurrency::usd, 500, QString("قضبان 12 مم")),
                                invoice("i2", noon(2024, 2, 1), AppCurrency::syp, 1250000.5)};
  const QList<SupplierPayment> payments{payment("p1", noon(2024, 3, 5), AppCurrency::usd, 200)};
  const QString pdf = writeReport(invoices, payments, dir, "account");
  EXPECT_EQ(pdfPages(pdf, "supplier_account_report").size(), 1);
  const QStringList lines = pdfLines(pdf);
  // Joining the lines lets the headings be found wherever they stand on the page. The row checks
  // below use single lines instead, because there the position matters.
  const QString all = lines.join(QString());
  for (const char* text : {"كشف حساب مورد", "المورد / الشركة", "مؤسسة الحديد", "برج الياسمين", "التاريخ", "البيان",
                           "مدين فواتير", "دائن دفعات", "الرصيد النهائي المستحق للمورد", "المورد"})
    EXPECT_TRUE(all.contains(letters(text))) << text;
  // Every header stays on the header's line, none broken inside a word.
  const int headerLine = lineIndex(lines, "مدين فواتير");
  ASSERT_GE(headerLine, 0);
  EXPECT_TRUE(lines[headerLine].contains(letters("العملة"))) << lines[headerLine].toStdString();

  // Same day: the invoice's line above the payment's; each amount in its
  // own column with "-" in the other.
  const int invoiceLine = lineIndex(lines, "قضبان 12 مم");
  const int paymentLine = lineIndex(lines, "دفعة نقدية");
  const int olderLine = lineIndex(lines, "فاتورة مواد");
  ASSERT_GE(invoiceLine, 0);
  ASSERT_GE(paymentLine, 0);
  EXPECT_LT(invoiceLine, paymentLine);
  // The payment's line is already known to be 0 or more, so this comparison also fails when the
  // older invoice is missing and its index is -1.
  EXPECT_LT(paymentLine, olderLine);
  const struct {
    int line;
    QString amount;
  } rows[] = {{invoiceLine, "500"}, {paymentLine, "200"}, {olderLine, "1,250,000.5"}};
  for (const auto& row : rows) {
    EXPECT_TRUE(lines[row.line].contains(row.amount)) << lines[row.line].toStdString();
    // The date's own hyphens must go before counting: "2024-03-05" has two, so a correct row would
    // count three. What remains is the single "-" that fills the unused debit or credit column.
    const QString withoutDate = QString(lines[row.line]).remove(QRegularExpression("\\d{4}-\\d{2}-\\d{2}"));
    EXPECT_EQ(withoutDate.count(u'-'), 1) << lines[row.line].toStdString();
  }
  EXPECT_TRUE(lines[invoiceLine].contains("2024-03-05"));

  const int balance = lineIndex(lines, "الرصيد النهائي المستحق للمورد");
  ASSERT_GE(balance, 0);
  // The dollar side is 500 - 200 = 300. The SYP side has an invoice and no payment, so its full
  // 1,250,000.5 is owed, with the thousands separators and the half kept.
  EXPECT_TRUE(lines[balance].contains("300$")) << lines[balance].toStdString();
  EXPECT_TRUE(lines[balance].contains(sypCell("1,250,000.5"))) << lines[balance].toStdString();
}

TEST(SupplierAccountReportTest, WithoutMovementsSaysSoAndOwesNothing) {
  QTemporaryDir dir;
  // Two empty lists still give a complete document: a line saying that there are no movements, and
  // the balance row with a zero in both currencies.
  const QStringList lines = pdfLines(writeReport({}, {}, dir, "empty"));
  EXPECT_GE(lineIndex(lines, "لا يوجد حركات مسجلة"), 0);
  const int balance = lineIndex(lines, "الرصيد النهائي المستحق للمورد");
  ASSERT_GE(balance, 0);
  EXPECT_TRUE(lines[balance].contains("0$"));
  EXPECT_TRUE(lines[balance].contains(sypCell("0")));
}

// The pages, with the save dialog stand-in.
class SupplierExportsTest : public SupplierUiTest {
 protected:
  void open(QSize size = {1280, 800}) {
    start(size);
    scope().overrideWithValue(channelRegistryProvider, &dialog.registry);
    seedProject();
    seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"));
  }
  // 500 $ and 2 x 50,000 ل.س invoiced, 200 $ paid on the day of the dollar invoice.
  void seedAccount() {
    // The id is kept in a member because the badge test later opens this invoice's own page.
    usdInvoice = addInvoice(QStringLiteral("قضبان 12 مم"), AppCurrency::usd, noon(2024, 3, 5));
    addItem(usdInvoice, QStringLiteral("قضبان"), 1, 500);
    const QString syp = addInvoice(QString(), AppCurrency::syp, noon(2024, 2, 1));
    addItem(syp, QStringLiteral("أسلاك"), 2, 50000);
    addPayment(200, AppCurrency::usd, {}, noon(2024, 3, 5));
    // With 2 × 50,000 = 100,000 invoiced in SYP, this payment leaves 70,000 owed. It is also the
    // newest payment, so it is the first row of the payments tab.
    addPayment(30000, AppCurrency::syp, QStringLiteral("دفعة أولى"), noon(2024, 3, 9));
  }
  // Waits for the supplier frame only. The lists under it load on their own, so tests wait for the
  // row counts they need afterwards. ASSERT_TRUE requires a function that returns void, hence no
  // result here.
  void goTab(const QString& tab) {
    go(QStringLiteral("/project/P1/supplier/S1/") + tab);
    ASSERT_TRUE(waitFor([&] { return find<SupplierShell>() != nullptr; }));
  }
  void altKey(Qt::Key key) {
    QTest::keyClick(h->page(), key, Qt::AltModifier);
    settleDb();
  }
  // Looks for the success toast, which stays up for a while. A test that exports twice has to
  // clear the first toast, or this returns true before the second export is done.
  bool exported() {
    return waitFor([&] { return toasts(ToastType::success).contains(QStringLiteral("تم تحميل الملف بنجاح")); });
  }
  // Checks and strips the UTF-8 byte order mark, the three bytes by which Excel recognises the
  // encoding of a CSV file, and returns the rest as text. EXPECT_TRUE is used since ASSERT_TRUE
  // cannot stand in a function that returns a value.
  QString written() {
    QFile file(dialog.path);
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    const QByteArray bytes = file.readAll();
    EXPECT_TRUE(bytes.startsWith("\xEF\xBB\xBF"));
    return QString::fromUtf8(bytes.mid(3));
  }

  QTemporaryDir dir;
  FakeSaveDialog dialog;
  QString usdInvoice;
};

TEST_F(SupplierExportsTest, AltPExportsTheAccountWhoseBalanceIsTheFramesOwedStamp) {
  open();
  seedAccount();
  dialog.path = dir.filePath("account.pdf");
  goTab(QStringLiteral("payments"));
  auto* shell = find<SupplierShell>();
  // 70,000 is 100,000 invoiced less 30,000 paid, so it shows only once both SYP records have
  // reached the frame. Exporting before that would compare the document with a figure still
  // loading.
  ASSERT_TRUE(waitFor([&] { return shell->owedFigure() && shell->owedFigure()->sypLine()->value() == 70000; }));
  ASSERT_NE(shell->pdfButton(), nullptr);
  EXPECT_EQ(shell->pdfButton()->variant(), AppButtonVariant::primary);
  EXPECT_FALSE(shell->pdfButton()->iconGlyph().isEmpty());
  shotAt(QStringLiteral("supplier_shell_pdf"));

  altKey(Qt::Key_P);
  ASSERT_TRUE(exported());
  EXPECT_EQ(dialog.suggestedName(), "كشف_حساب_مورد_مؤسسة_الحديد.pdf");
  EXPECT_EQ(pdfPages(dialog.path, "supplier_account_from_shell").size(), 1);
  const QStringList lines = pdfLines(dialog.path);
  const int balance = lineIndex(lines, "الرصيد النهائي المستحق للمورد");
  ASSERT_GE(balance, 0);
  // The expected cells are made from the figures the frame shows, so the document is held to the
  // same balance as the screen. The literal "300$" below then fixes that balance: 500 - 200.
  const QString usd = formatNumber(shell->owedFigure()->usdLine()->value()) + "$";
  const QString syp = sypCell(formatNumber(shell->owedFigure()->sypLine()->value()));
  EXPECT_EQ(usd, "300$");
  EXPECT_TRUE(lines[balance].contains(letters(usd))) << lines[balance].toStdString();
  EXPECT_TRUE(lines[balance].contains(syp)) << lines[balance].toStdString();
  EXPECT_LT(lineIndex(lines, "قضبان 12 مم"), lineIndex(lines, "دفعة نقدية"));
  EXPECT_GE(lineIndex(lines, "حديد"), 0);
}

TEST_F(SupplierExportsTest, AFailedListEndsTheExportWithTheErrorToast) {
  // start() is called in place of open() because the invoice list needs an override too, placed
  // before any page reads it. The override ignores the supplier id, so the list fails for every
  // supplier.
  start();
  scope().overrideWithValue(channelRegistryProvider, &dialog.registry);
  scope().overrideFamily(supplierInvoicesProvider, [](ProviderRef&, const QString&) {
    return std::make_unique<SupplierInvoices>(
        Stream<std::vector<Invoice>>::error(std::make_exception_ptr(std::runtime_error("disk I/O error"))));
  });
  seedProject();
  seedSupplier(kSupplier, QStringLiteral("مؤسسة الحديد"), QStringLiteral("حديد"));
  goTab(QStringLiteral("payments"));
  ASSERT_NE(find<SupplierShell>()->pdfButton(), nullptr);
  altKey(Qt::Key_P);
  // Equality, not contains(): exactly one error toast may appear, with this text.
  ASSERT_TRUE(waitFor([&] { return toasts(ToastType::error) == QStringList{"حدث خطأ أثناء التصدير"}; }));
  // The failure ends the export before a path is asked for, so the user never picks a file that
  // would not be written.
  EXPECT_TRUE(dialog.calls.isEmpty());
}

TEST_F(SupplierExportsTest, AltEOnEachTabWritesEveryRecordWhateverTheSearch) {
  open();
  seedAccount();
  dialog.path = dir.filePath("out.csv");
  goTab(QStringLiteral("invoices"));
  auto* invoices = find<SupplierInvoicesScreen>();
  ASSERT_TRUE(waitFor([&] { return invoices->shownInvoices().size() == 2; }));
  ASSERT_NE(invoices->excelButton(), nullptr);
  invoices->searchBox()->field()->setText(QStringLiteral("قضبان"));
  // The filter has to be in effect before the shortcut is pressed; otherwise two rows in the file
  // would not show that the export ignores the search.
  ASSERT_TRUE(waitFor([&] { return invoices->shownInvoices().size() == 1; }));
  altKey(Qt::Key_E);
  ASSERT_TRUE(exported());
  EXPECT_EQ(dialog.suggestedName(), "فواتير المورد مؤسسة الحديد.csv");
  // Both invoices are written, newest first, although the table shows one. Every field is quoted,
  // which keeps the comma in "100,000" from splitting the cell, and no line break follows the last
  // row.
  EXPECT_EQ(written(), QStringLiteral("\"التاريخ\",\"البيان\",\"العملة\",\"مجموع الفاتورة\"\n"
                                      "\"2024-03-05\",\"قضبان 12 مم\",\"$\",\"500\"\n"
                                      "\"2024-02-01\",\"فاتورة بدون وصف\",\"ل.س\",\"100,000\""));

  // Moves each toast to its end time. The first export's success toast would otherwise satisfy
  // exported() at once for the second one.
  for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
  settleDb();
  goTab(QStringLiteral("payments"));
  auto* payments = find<SupplierPaymentsScreen>();
  ASSERT_TRUE(waitFor([&] { return payments && payments->shownPayments().size() == 2; }));
  payments->searchBox()->field()->setText(QStringLiteral("أولى"));
  ASSERT_TRUE(waitFor([&] { return payments->shownPayments().size() == 1; }));
  altKey(Qt::Key_E);
  ASSERT_TRUE(exported());
  // The index counts the dialog's calls from zero, so 1 is the second export. Both exports write
  // to the same path, so written() now reads the payments.
  EXPECT_EQ(dialog.suggestedName(1), "دفعات المورد مؤسسة الحديد.csv");
  // Here the currency is written as a word, where the invoices file has its sign, and a payment
  // without a note gets a dash.
  EXPECT_EQ(written(), QStringLiteral("\"التاريخ\",\"العملة\",\"المبلغ المدفوع\",\"ملاحظة\"\n"
                                      "\"2024-03-09\",\"سوري\",\"30,000\",\"دفعة أولى\"\n"
                                      "\"2024-03-05\",\"دولار\",\"200\",\"—\""));
}

TEST_F(SupplierExportsTest, NarrowWindowsOfferNoExport) {
  open({600, 900});
  seedAccount();
  dialog.path = dir.filePath("out.csv");
  for (const QString& tab : {QStringLiteral("invoices"), QStringLiteral("payments")}) {
    goTab(tab);
    ASSERT_TRUE(waitFor([&] { return find<AppTable>() && find<AppTable>()->mode() == AppTable::Mode::narrow; }));
    EXPECT_EQ(find<SupplierShell>()->pdfButton(), nullptr);
    EXPECT_EQ(button(QStringLiteral("تصدير Excel")), nullptr);
    // The shortcuts are pressed as well, since a hidden button alone would not prove that its key
    // does nothing. The check after the loop covers both tabs and both keys.
    altKey(Qt::Key_P);
    altKey(Qt::Key_E);
  }
  EXPECT_TRUE(dialog.calls.isEmpty());
  // Widening the window brings the buttons back.
  h->resize({1280, 800});
  ASSERT_TRUE(waitFor([&] { return find<SupplierShell>()->pdfButton() != nullptr; }));
  EXPECT_NE(button(QStringLiteral("تصدير Excel")), nullptr);
}

TEST_F(SupplierExportsTest, PagesMarkTheRecordsThatWaitToBeSent) {
  open();
  seedAccount();
  // The edit repeats the seeded name and material, so the pages read the same while the supplier
  // itself has a change waiting. The badge beside its title depends on that.
  await(scope()
            .read(editSupplierUsecaseProvider)
            .call(await(scope().read(supplierRepositoryProvider).getByProject(kProject)).at(0),
                  {.material = QStringLiteral("حديد"), .name = QStringLiteral("مؤسسة الحديد")}));
  goTab(QStringLiteral("invoices"));
  // The builder hands over a widget that no table has taken, so the unique_ptr deletes it after
  // each check. The cast gives null when the leading widget is not a badge.
  auto leading = [](AppTable* table, int row) {
    return std::unique_ptr<SyncPendingBadge>(qobject_cast<SyncPendingBadge*>(table->config().leadingBuilder(row)));
  };
  auto* invoices = find<SupplierInvoicesScreen>();
  ASSERT_TRUE(waitFor([&] { return invoices->shownInvoices().size() == 2; }));
  auto* title = find<SupplierShell>()->findChild<SyncPendingBadge*>();
  ASSERT_NE(title, nullptr);
  // The badge exists before its state is known, so the state is waited for and not read once.
  ASSERT_TRUE(waitFor([&] { return title->state() == SyncPendingState::pending; }));
  ASSERT_NE(leading(invoices->table(), 0), nullptr);
  EXPECT_EQ(leading(invoices->table(), 0)->state(), SyncPendingState::pending);

  goTab(QStringLiteral("payments"));
  auto* payments = find<SupplierPaymentsScreen>();
  ASSERT_TRUE(waitFor([&] { return payments && payments->shownPayments().size() == 2; }));
  // Row 1 is the 200 dollar payment of 5 March, below the one of 9 March.
  EXPECT_EQ(leading(payments->table(), 1)->state(), SyncPendingState::pending);
  shotAt(QStringLiteral("supplier_payments_badges"));

  go(RoutePaths::supplierInvoiceDetailPath(kProject, kSupplier, usdInvoice));
  auto* detail = find<SupplierInvoiceDetailScreen>();
  ASSERT_NE(detail, nullptr);
  // The search is limited to the top bar, so that a badge from the items table cannot be taken for
  // the invoice's own.
  auto* detailBadge = detail->findChild<PageTopBar*>()->findChild<SyncPendingBadge*>();
  ASSERT_NE(detailBadge, nullptr);
  ASSERT_TRUE(waitFor([&] { return detailBadge->state() == SyncPendingState::pending; }));
  auto* items = detail->findChild<AppTable*>(QStringLiteral("itemsTable"));
  ASSERT_TRUE(waitFor([&] { return items && items->config().rowCount == 1; }));
  EXPECT_EQ(leading(items, 0)->state(), SyncPendingState::pending);
  shotAt(QStringLiteral("invoice_detail_badges"));
}

}  // namespace
}  // namespace korvane::test
