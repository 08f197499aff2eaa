/*
 * Gives each supplier test its own shell, held in h, through which the helpers reach the
 * providers, the database and the window. A test calls start() first, seeds its records, moves to
 * a page with go(), then acts through clicks, keys and row actions. Database work and widget
 * updates finish at different times, so go() and the acting helpers settle before they return, and
 * waitFor() covers what takes longer. TearDown() drops the shell, so pointers into its window must
 * not outlive h.
 */
#pragma once

// The supplier pages where a person meets them: inside the application shell
// with its key layer, over a database file in a temporary folder, with the
// records written through the real use cases.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLayout>
#include <QStackedWidget>
#include <QTest>

#include <functional>

#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_table.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/row_actions.h"
#include "features/suppliers/data/supplier_providers.h"
#include "shared_providers/database_providers.h"
#include "support/event_loop.h"
#include "support/ui/person.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

namespace korvane::test {

// Chooses an entry of a drop-down as a person does (its activated signal).
inline void pick(QComboBox* combo, int index) {
  // Setting the index in code changes the choice but does not emit activated, so a form listening
  // for that signal would miss it without the second line.
  combo->setCurrentIndex(index);
  emit combo->activated(index);
}

// Midday keeps the calendar day the same when a time is shifted by a few hours between zones.
inline QDateTime noon(int y, int m, int d) { return QDateTime(QDate(y, m, d), QTime(12, 0)); }

class SupplierUiTest : public ::testing::Test {
 protected:
  static inline const QString kProject = QStringLiteral("P1");
  static inline const QString kSupplier = QStringLiteral("S1");

  void SetUp() override {
    // Toast bubbles belong to ToastService and not to h, so one left by an earlier test could
    // satisfy a later check on toasts(). Their clocks are moved to the end, then pending deletions
    // are carried out at once, as no event loop is running yet.
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // A shell of the given size with the application's key layer, signed in.
  // `prepare` overrides providers of the scope before the sign-in reads them.
  void start(QSize size = {1280, 720}, const std::function<void(ProviderScope&)>& prepare = {}) {
    h = std::make_unique<test_shell::ShellHarness>(size);
    // This must stay ahead of signInUnlocked(), since a provider already read would not take the
    // override in time.
    if (prepare) prepare(*h->scope);
    auto* stack = new QStackedWidget;
    auto* keys = new AppKeyboardShortcuts(stack);
    // The view moves from the window's layout into the stack, and the key layer takes its old
    // place, so keys pressed on a page can travel up to it. The widgets become children of the
    // window's tree and are freed with it.
    h->window->layout()->removeWidget(h->view);
    stack->addWidget(h->view);
    h->window->layout()->addWidget(keys);
    h->signInUnlocked();
  }
  void TearDown() override { h.reset(); }

  ProviderScope& scope() { return *h->scope; }
  AppDatabase& db() { return scope().read(databaseProvider); }

  void seedProject(const QString& status = QStringLiteral("نشط"), const QString& id = kProject) {
    const QDateTime t = noon(2024, 1, 1);
    // The row goes straight into the table, without a use case, and await() holds the test until
    // the transaction is over.
    await(db().transaction([=](Tx& tx) {
      tx.insert(ProjectsTableCompanion::insert({.id = id,
                                                .name = QStringLiteral("برج الياسمين"),
                                                .type = QStringLiteral("هيكل"),
                                                .status = status,
                                                .createdAt = t,
                                                .updatedAt = t}));
    }));
  }
  void seedSupplier(const QString& id, const QString& name, const QString& material, int minute = 0) {
    // The minute sets the creation time and with it the list order: minutes 1 and 2 give 12:01 and
    // 12:02, and the later supplier is listed first.
    const QDateTime t = noon(2024, 1, 2).addSecs(60 * minute);
    test::ShellFakes::putSupplier(
        scope(), {.id = id, .projectId = kProject, .name = name, .material = material, .createdAt = t, .updatedAt = t});
  }
  QString addInvoice(const QString& description, AppCurrency currency, QDateTime date = noon(2024, 3, 5),
                     const QString& supplierId = kSupplier) {
    std::optional<QString> desc;
    if (!description.isEmpty()) desc = description;
    return await(scope()
                     .read(addInvoiceUsecaseProvider)
                     .call({.currency = currency,
                            .date = date,
                            .description = desc,
                            .projectId = kProject,
                            .supplierId = supplierId}));
  }
  void addItem(const QString& invoiceId, const QString& description, double quantity, double price) {
    await(scope()
              .read(addInvoiceItemUsecaseProvider)
              .call({.description = description, .invoiceId = invoiceId, .quantity = quantity, .unitPrice = price}));
  }
  void addPayment(double amount, AppCurrency currency, const QString& note = {}, QDateTime date = noon(2024, 4, 1)) {
    // An empty note is passed as no value, which the payments table shows as "—".
    std::optional<QString> n;
    if (!note.isEmpty()) n = note;
    await(scope()
              .read(addSupplierPaymentUsecaseProvider)
              .call({.amount = amount,
                     .currency = currency,
                     .date = date,
                     .note = n,
                     .projectId = kProject,
                     .supplierId = kSupplier}));
  }

  void go(const QString& location) {
    h->go(location);
    settleDb();
  }
  void settleDb() {
    // Two rounds, because results from the first can make widgets start new reads, which the
    // second then finishes. Longer chains need waitFor().
    test::ShellFakes::awaitDatabase(scope());
    h->settle();
    test::ShellFakes::awaitDatabase(scope());
    h->settle();
  }
  template <typename P>
  bool waitFor(P predicate) {
    // Events are settled before each try, so the predicate sees current widgets. When time runs
    // out the result is false, so callers wrap it in ASSERT_TRUE.
    return QTest::qWaitFor([&] {
      h->settle();
      return predicate();
    });
  }
  template <typename T>
  T* find() {
    return h->window->findChild<T*>();
  }
  void answer(bool yes) {
    answerConfirmation(h->window.get(), yes);
    settleDb();
  }
  void click(QWidget* w) {
    ASSERT_NE(w, nullptr);
    QTest::mouseClick(w, Qt::LeftButton);
    settleDb();
  }
  // Chooses edit or delete on a row of the table, as its row actions report it.
  void chooseRowAction(AppTable* table, int row, RowAction action) {
    const auto& config = table->config();
    ASSERT_TRUE(config.rowActionsBuilder);
    // The builder makes a fresh widget for the row, owned here and freed on return. Its signal is
    // emitted as if the entry had been chosen, so the connections made by the builder do the work.
    std::unique_ptr<QWidget> built(config.rowActionsBuilder(row));
    auto* actions = qobject_cast<RowActions*>(built.get());
    ASSERT_NE(actions, nullptr);
    emit actions->actionChosen(action);
    settleDb();
  }
  void save(ModalActions* actions) { click(actions->saveButton()); }
  // Alt+N where the focus is, as a person presses it.
  void altN() {
    QTest::keyClick(h->page(), Qt::Key_N, Qt::AltModifier);
    h->settle();
  }
  // The named button, only when shown.
  AppButton* button(const QString& label) {
    for (AppButton* b : h->window->findChildren<AppButton*>()) {
      // Visibility is judged up to the window, so a button inside a hidden holder does not count.
      if (b->label() == label && b->isVisibleTo(h->window.get())) return b;
    }
    return nullptr;
  }
  qint64 count(Sql sql) {
    // A read without a result gives -1, which no real count can equal.
    return await(db().run([sql](Tx& tx) { return tx.scalar<qint64>(sql); })).value_or(-1);
  }
  QImage shotAt(const QString& name) {
    // The width in the name keeps the wide and narrow pictures of one test apart, as in
    // "supplier_payments_1280" and "supplier_payments_600".
    return shot(h->window.get(), name + QStringLiteral("_%1").arg(h->window->width()));
  }

  std::unique_ptr<test_shell::ShellHarness> h;
};

}  // namespace korvane::test
