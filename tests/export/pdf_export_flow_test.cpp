// The PDF export's outcomes through a stand-in save dialog: written,
// cancelled, failed, screen gone; where the document is built.

#include <gtest/gtest.h>
#include <QFile>
#include <QMutex>
#include <QTemporaryDir>
#include <QThread>

#include <atomic>

#include "core/export/pdf_export_service.h"
#include "core/pdf/pdf_blocks.h"
#include "export_test_support.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

using test::awaitFuture;
using test::FakeSaveDialog;
using test::ShownScreen;

// The tests compare these texts word for word with the toasts on screen, so new wording in the
// export service has to be repeated here.
const QString kPreparing = "جارٍ تحضير الملف...";
const QString kWritten = "تم تحميل الملف بنجاح";
const QString kFailed = "حدث خطأ أثناء التصدير";

// Counts the builds and remembers the thread of the last one.
struct BuildProbe {
  // Atomic because two exports may share one probe and build at the same time.
  std::atomic<int> builds{0};
  QMutex mutex;
  // Written under the mutex by the building thread; the tests read it only after the export's
  // future has finished, and only compare the pointer.
  QThread* thread = nullptr;
  bool fail = false;
};

// The builder holds its own share of the probe, so the probe outlives a fixture that has already
// moved on to a new one.
PdfContentBuilder probedBody(std::shared_ptr<BuildProbe> probe) {
  return [probe] {
    ++probe->builds;
    {
      QMutexLocker lock(&probe->mutex);
      probe->thread = QThread::currentThread();
    }
    // Thrown after the count and the thread are noted, so a failing build still counts as one.
    if (probe->fail) throw std::runtime_error("the body cannot be built");
    return pdfStack({{pdfTable({{"البيان"}, {"المبلغ", 160}}, "لا توجد بيانات", {}), 0, 0}});
  };
}

class PdfExportFlow : public ::testing::Test {
 protected:
  // The switch is static and would carry over into later tests; resetting it here also covers a
  // test that stops at a failed ASSERT.
  void TearDown() override { PdfExportService::setWorkerUnavailableForTests(false); }

  // Waits for the export to end. The result is true for a written file, false for a failure and
  // nullopt when there is no outcome to report, as after a cancel.
  std::optional<bool> run(QWidget* context, const QString& fileName = "تقرير") {
    return awaitFuture(PdfExportService::exportPdf(probedBody(probe), context, &dialog.registry, fileName, {"مشروع"},
                                                   "الاسم", "الصفة", "العنوان"));
  }

  QTemporaryDir dir;
  FakeSaveDialog dialog;
  std::shared_ptr<BuildProbe> probe = std::make_shared<BuildProbe>();
};

TEST_F(PdfExportFlow, WritesOffTheUiThreadAndSaysSo) {
  ShownScreen screen;
  dialog.path = dir.filePath("r.pdf");
  EXPECT_EQ(run(screen.page, "كشف حساب: مشروع/2"), std::optional<bool>(true));
  EXPECT_EQ(ShownScreen::toastTexts(), (QStringList{kPreparing, kWritten}));
  // Nothing is saved while it prepares: neutral, then green once written.
  EXPECT_EQ(ShownScreen::toastTypes(), (QList<ToastType>{ToastType::progress, ToastType::success}));
  ASSERT_EQ(dialog.calls.size(), 1);
  // The nine characters become "_", blanks survive, ".pdf" is added.
  EXPECT_EQ(dialog.suggestedName(), "كشف حساب_ مشروع_2.pdf");
  EXPECT_EQ(dialog.typeGroup().value("label").toString(), "PDF");
  EXPECT_EQ(dialog.typeGroup().value("extensions").toStringList(), QStringList{"pdf"});
  QFile file(dialog.path);
  ASSERT_TRUE(file.open(QIODevice::ReadOnly));
  EXPECT_TRUE(file.readAll().startsWith("%PDF-"));
  EXPECT_EQ(probe->builds, 1);
  EXPECT_NE(probe->thread, QThread::currentThread());
}

TEST_F(PdfExportFlow, OutcomesAndToasts) {
  struct Case {
    // The last case expects no dialog call: the body is built before the dialog opens, so a
    // failing build ends the export first. A cancel is no failure and adds no toast after the
    // preparing one.
    const char* name;
    FakeSaveDialog::Answer answer;
    bool writable;
    bool buildFails;
    std::optional<bool> outcome;
    QStringList toasts;
    int dialogCalls;
  } cases[] = {
      {"cancelled", FakeSaveDialog::Answer::cancel, true, false, std::nullopt, {kPreparing}, 1},
      {"write failed", FakeSaveDialog::Answer::path, false, false, false, {kPreparing, kFailed}, 1},
      {"dialog failed", FakeSaveDialog::Answer::fail, true, false, false, {kPreparing, kFailed}, 1},
      {"build failed", FakeSaveDialog::Answer::path, true, true, false, {kPreparing, kFailed}, 0},
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    ShownScreen screen;
    dialog.calls.clear();
    dialog.answer = c.answer;
    // "no-folder" is never created, so opening a file inside it for writing fails.
    dialog.path = c.writable ? dir.filePath("r.pdf") : dir.filePath("no-folder/r.pdf");
    // A new probe for each case starts the count at zero and drops the previous case's fail flag.
    probe = std::make_shared<BuildProbe>();
    probe->fail = c.buildFails;
    EXPECT_EQ(run(screen.page), c.outcome);
    EXPECT_EQ(ShownScreen::toastTexts(), c.toasts);
    EXPECT_EQ(dialog.calls.size(), c.dialogCalls);
    // A failing build is not tried again on the UI thread.
    EXPECT_EQ(probe->builds, 1);
  }
}

TEST_F(PdfExportFlow, WhenTheWorkerCannotRunTheUiThreadBuilds) {
  // Unlike a build that throws, a worker that cannot run leads to a build on the calling thread,
  // still exactly one.
  PdfExportService::setWorkerUnavailableForTests(true);
  ShownScreen screen;
  dialog.path = dir.filePath("ui.pdf");
  EXPECT_EQ(run(screen.page), std::optional<bool>(true));
  EXPECT_EQ(probe->builds, 1);
  EXPECT_EQ(probe->thread, QThread::currentThread());
  EXPECT_TRUE(QFile::exists(dialog.path));
}

TEST_F(PdfExportFlow, AScreenClosedBeforeTheSaveEndsGetsNoOutcomeAndNoToast) {
  struct Case {
    const char* name;
    bool writable;
    // With the screen gone a written file gives nullopt, but a failed write is still reported as
    // false.
    std::optional<bool> outcome;
  } cases[] = {{"written", true, std::nullopt}, {"write failed", false, false}};
  for (const Case& c : cases) {
    SCOPED_TRACE(c.name);
    // Held by pointer so the window can be destroyed in the middle of an export.
    auto screen = std::make_unique<ShownScreen>();
    dialog.answer = FakeSaveDialog::Answer::hold;
    const auto future = PdfExportService::exportPdf(probedBody(probe), screen->page, &dialog.registry, "r", {"مشروع"},
                                                    "الاسم", "الصفة", "العنوان");
    // A held dialog means the body is already built and only the answer is outstanding, which is
    // the moment the screen has to close. The wait gives up after 60 seconds.
    ASSERT_TRUE(QTest::qWaitFor([&] { return dialog.held != nullptr; }, 60000));
    EXPECT_EQ(ShownScreen::toastTexts(), QStringList{kPreparing});
    // c refers into the array, so the addresses match for the first case only; the bubble looks
    // the same in both, and one check is enough.
    if (&c == cases) {
      // While the dialog is open: an ink bubble with an hourglass, not the green of a success.
      ToastBubble* preparing = ToastService::bubbles().first();
      EXPECT_EQ(preparing->type(), ToastType::progress);
      EXPECT_EQ(preparing->colour(), QColor(0xFF2C3E2D));
      EXPECT_NE(preparing->colour(), QColor(0xFF4C7A4F));
      preparing->setCurrentTime(1000);
      test::shot(screen->window.get(), "export_preparing_toast");
    }
    // The screen must go before the dialog is answered; the other way round the save could end
    // while the window still exists.
    screen.reset();
    dialog.release(c.writable ? dir.filePath("gone.pdf") : dir.filePath("no-folder/gone.pdf"));
    EXPECT_EQ(awaitFuture(future), c.outcome);
    // The preparing toast went with its window; nothing new was shown anywhere.
    EXPECT_TRUE(ShownScreen::toastTexts().isEmpty());
  }
}

TEST_F(PdfExportFlow, TwoExportsRunAtOnce) {
  ShownScreen screen;
  FakeSaveDialog other;
  dialog.path = dir.filePath("one.pdf");
  other.path = dir.filePath("two.pdf");
  const auto first = PdfExportService::exportPdf(probedBody(probe), screen.page, &dialog.registry, "one", {"أ"},
                                                 "الاسم", "الصفة", "الأول");
  // Started before the first is awaited, so both are under way together. Each has its own dialog
  // registry and so its own path.
  const auto second = PdfExportService::exportPdf(probedBody(probe), screen.page, &other.registry, "two", {"ب"},
                                                  "الاسم", "الصفة", "الثاني");
  EXPECT_EQ(awaitFuture(first), std::optional<bool>(true));
  EXPECT_EQ(awaitFuture(second), std::optional<bool>(true));
  EXPECT_EQ(probe->builds, 2);
  EXPECT_TRUE(QFile::exists(dialog.path));
  EXPECT_TRUE(QFile::exists(other.path));
  // Only the success texts are counted, so it does not matter which export finishes first.
  EXPECT_EQ(ShownScreen::toastTexts().count(kWritten), 2);
}

TEST_F(PdfExportFlow, WithoutAShownScreenNothingIsToasted) {
  dialog.path = dir.filePath("quiet.pdf");
  // Never shown, so the export has no visible screen to put a toast on.
  QWidget hidden;
  EXPECT_EQ(run(&hidden), std::nullopt);
  EXPECT_TRUE(ShownScreen::toastTexts().isEmpty());
}

// Only blanks are replaced here and a slash stays, while the name suggested to the save dialog
// loses its slash and keeps its blanks.
TEST(PdfFileNames, FileSafeTurnsBlanksIntoUnderscores) {
  EXPECT_EQ(PdfExportService::fileSafe("ورشة النجارة الكبرى"), "ورشة_النجارة_الكبرى");
  EXPECT_EQ(PdfExportService::fileSafe("a/b"), "a/b");
}

TEST(PdfFrame, AMetaLabelWithoutAValueShowsOnlyTheProject) {
  // Text nodes throw when made before the fonts are loaded, so this comes first.
  test::awaitFuture(PdfFonts::loadFonts());
  const qreal w = kPdfContentWidth;
  const PdfNode projectOnly = PdfExportService::_metaBox({"مشروع"});
  const PdfNode labelOnly = PdfExportService::_metaBox({"مشروع", "المهني / الورشة"});
  const PdfNode both = PdfExportService::_metaBox({"مشروع", "المهني / الورشة", "ورشة"});
  EXPECT_DOUBLE_EQ(projectOnly->heightFor(w), labelOnly->heightFor(w));
  const QByteArray a = pdfRenderPages(projectOnly);
  const QByteArray b = pdfRenderPages(labelOnly);
  const QByteArray c = pdfRenderPages(both);
  // The same drawing but for the writer's creation date.
  EXPECT_NEAR(a.size(), b.size(), 64);
  // The value must add more than the 64 bytes allowed above, or the difference could be mere
  // noise.
  EXPECT_GT(c.size(), a.size() + 64);
}

}  // namespace
}  // namespace korvane
