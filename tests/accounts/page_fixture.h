#pragma once

// The register pages as a person uses them: a window holding one page over a
// database file in a temporary folder with one project, the save dialog
// stand-in, and helpers to read the stored rows (typing, confirmations and
// toasts: support/ui/person.h).

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QFile>
#include <QKeyEvent>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/utils/date_format.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_table.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/search_box.h"
#include "core/widgets/status_badge.h"
#include "database/database_test_util.h"
#include "export/export_test_support.h"
#include "export/pdf_report_check.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"
#include "support/ui/page_window.h"
#include "support/ui/person.h"
#include "support/ui/test_images.h"

namespace korvane::test {

class PageTest : public TempDirTest {
 protected:
  void SetUp() override {
    clearToasts();
    scope = std::make_unique<ProviderScope>();
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
    scope->overrideWithValue(channelRegistryProvider, &saveDialog.registry);
    saveDialog.path = path("export.csv");
  }
  void TearDown() override {
    window.reset();
    settle();
    scope.reset();
  }

  AppDatabase& db() { return scope->read(databaseProvider); }
  void seedProject(const QString& status = QStringLiteral("نشط")) {
    await(db().transaction([status](Tx& tx) {
      auto c = projectInsert("p1", QStringLiteral("مشروع النخيل"));
      c.status = status;
      tx.insert(c);
    }));
  }
  void setClientName(const QString& name) {
    await(
        db().transaction([name](Tx& tx) { tx.execute("UPDATE projects SET client_name = ? WHERE id = 'p1'", name); }));
  }
  void setProjectStatus(const QString& status) {
    await(db().transaction([status](Tx& tx) { tx.execute("UPDATE projects SET status = ? WHERE id = 'p1'", status); }));
  }

  // The window opened next is drawn as on a screen, so that the screen can
  // be grabbed for what was painted (not only what would be painted now).
  bool onScreen = false;

  // Shows the page in a window of the given size.
  template <typename Screen>
  Screen* open(QSize size = {1280, 720}) {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    window->setAutoFillBackground(true);
    if (!onScreen) window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(24, 24, 24, 24);
    auto* screen = new Screen(*scope, QStringLiteral("p1"));
    layout->addWidget(screen);
    window->resize(size);
    window->show();
    settle();
    return screen;
  }
  // Shows the page under the keyboard layer, as the shell does.
  template <typename Screen>
  Screen* openWithShortcuts(QSize size = {1280, 720}) {
    auto* screen = new Screen(*scope, QStringLiteral("p1"));
    window = showPageWithShortcuts(screen, size);
    return screen;
  }
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  bool settleUntil(const std::function<bool()>& condition) {
    return QTest::qWaitFor([&] {
      settle();
      return condition();
    });
  }

  template <typename Form>
  Form* form() {
    return window->findChild<Form*>();
  }
  QString modalTitle() {
    auto* frame = window->findChild<ModalFrame*>();
    return frame ? frame->findChild<QLabel*>()->text() : QString();
  }
  ConfirmDialog* confirmDialog() { return window->findChild<ConfirmDialog*>(); }
  void answer(bool yes) {
    answerConfirmation(window.get(), yes);
    settle();
  }
  int outboxCount() {
    return int(await(db().run([](Tx& tx) {
                 return tx.scalar<qint64>("SELECT COUNT(*) FROM pending_operations");
               })).value_or(0));
  }
  // The texts of the wide table's cells of one row.
  static QStringList rowTexts(AppTable* table, int row) {
    QStringList texts;
    for (int column = 0; column < table->config().columns.size(); ++column) {
      QWidget* cell = table->cellWidget(row, column);
      texts << cellText(cell);
    }
    return texts;
  }
  static QString cellText(QWidget* cell) {
    if (cell == nullptr) return QStringLiteral("<none>");
    if (auto* label = qobject_cast<ElidedLabel*>(cell)) return label->text();
    if (auto* line = cell->findChild<FitLine*>()) return line->text();
    if (auto* badge = qobject_cast<StatusBadge*>(cell)) return badge->label();
    if (auto* label = cell->findChild<ElidedLabel*>()) return label->text();
    if (auto* badge = cell->findChild<StatusBadge*>()) return badge->label();
    return QStringLiteral("<?>");
  }
  // The CSV file written by the last export, without its byte order mark.
  QString exportedCsv() {
    QFile file(saveDialog.path);
    if (!file.open(QIODevice::ReadOnly)) return {};
    QByteArray bytes = file.readAll();
    if (bytes.startsWith("\xEF\xBB\xBF")) bytes.remove(0, 3);
    return QString::fromUtf8(bytes);
  }

  FakeSaveDialog saveDialog;
  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
};

}  // namespace korvane::test
