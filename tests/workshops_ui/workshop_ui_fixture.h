/*
 * Gives the page tests a signed-in application shell, ways to write records into its database, and
 * ways to find and drive the widgets that result. start() comes first: the database, the scope,
 * navigation and the seeders all reach through `h`, which is empty until then. Seeded rows show up
 * on the pages as events run, so waitFor() and waitUntil() keep running events between tries and
 * report a timeout as null or false. TearDown() drops the harness, so each test begins without
 * one.
 */
#pragma once

// The workshop pages as a person uses them: the real router, frame and key
// layer offscreen over a database file in a temporary folder, records seeded
// through the database, forms driven with events.

#include <gtest/gtest.h>

#include <QApplication>
#include <QComboBox>
#include <QKeyEvent>
#include <QLineEdit>
#include <QStackedWidget>
#include <QTest>

#include <functional>
#include <optional>

#include "core/database/app_database.h"
#include "core/database/sql.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "features/workshops/data/workshop_model.h"
#include "features/workshops/data/workshop_payment_model.h"
#include "shared_providers/database_providers.h"
#include "support/ui/person.h"
#include "support/ui/shell_harness.h"
#include "support/ui/test_images.h"

namespace korvane::test {

class WorkshopUiTest : public ::testing::Test {
 protected:
  // Tests also spell these ids out in routes and SQL, so a change here has to be made there too.
  static constexpr const char* kProject = "p1";
  static constexpr const char* kWorkshop = "w1";

  // Toast bubbles are reached through a static list and can outlast the test that raised them.
  // Moving each one to its end time keeps an old message out of the next test's toasts() checks.
  void SetUp() override {
    for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kGoneAtMs);
    // Deferred deletes are not carried out by ordinary event processing outside an event loop, so
    // they are sent explicitly.
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
  void TearDown() override { h.reset(); }

  // Signed in and unlocked, with the key layer around the router view as the
  // application places it.
  // `prepare` overrides providers of the scope before the sign-in reads them.
  void start(QSize size = {1280, 720}, const std::function<void(ProviderScope&)>& prepare = {}) {
    // A second call builds the new harness before the old one is destroyed; call h.reset() first
    // where the two must not overlap.
    h = std::make_unique<test_shell::ShellHarness>(size);
    if (prepare) prepare(*h->scope);
    h->signInUnlocked();
    auto* stack = new QStackedWidget;
    auto* keys = new AppKeyboardShortcuts(stack);
    // The view moves from the window's layout into the stack, giving window, key layer, stack,
    // view from the outside in.
    h->window->layout()->removeWidget(h->view);
    stack->addWidget(h->view);
    h->window->layout()->addWidget(keys);
    h->settle();
  }

  AppDatabase& db() { return h->scope->read(databaseProvider); }
  ProviderScope& scope() { return *h->scope; }

  // Seconds after a fixed moment, so the order of records does not depend on the clock: at(2) is
  // newer than at(1).
  static QDateTime at(int seconds) { return QDateTime::fromSecsSinceEpoch(1700000000 + seconds); }

  void seedProject(const QString& status = QStringLiteral("نشط")) {
    h->seedProject(kProject, QStringLiteral("مشروع النخيل"));
    // The harness seeds the project without a status argument; any status other than the default
    // is written over it afterwards.
    if (status != QStringLiteral("نشط")) {
      await(db().transaction([status](Tx& tx) {
        tx.execute("UPDATE projects SET status = ? WHERE id = ?", status, QString::fromLatin1(kProject));
      }));
    }
  }
  // The project p1 with the workshop w1.
  void seedBase(const QString& status = QStringLiteral("نشط")) {
    // The project goes in before the workshop that refers to it.
    seedProject(status);
    seedWorkshop(kWorkshop, QStringLiteral("أبو سمير"), QStringLiteral("نجار بيتون"), 1);
  }
  Workshop seedWorkshop(const QString& id, const QString& name, const QString& category, int created = 0) {
    Workshop w{.id = id,
               .projectId = kProject,
               .name = name,
               .category = category,
               .createdAt = at(created),
               .updatedAt = at(created)};
    h->seedWorkshop(w);
    return w;
  }
  // `quantity` is the settled quantity, and `created` feeds at() to fix the order of the items.
  ContractItem seedItem(const QString& id, const QString& description, const QString& unit, double price,
                        AppCurrency currency, double quantity = 0, int created = 0,
                        const QString& workshopId = kWorkshop) {
    ContractItem item{.id = id,
                      .workshopId = workshopId,
                      .description = description,
                      .unit = unit,
                      .unitPrice = price,
                      .currency = currency,
                      .settledQuantity = quantity,
                      .createdAt = at(created),
                      .updatedAt = at(created)};
    // The item is captured by value, so the transaction works on its own copy.
    await(db().transaction([item](Tx& tx) { tx.insert(ContractItemModel::toInsertCompanion(item)); }));
    settle();
    return item;
  }
  WorkshopPayment seedPayment(const QString& id, double amount, AppCurrency currency, const QDate& day,
                              std::optional<QString> note = std::nullopt, const QString& workshopId = kWorkshop) {
    WorkshopPayment p{.id = id,
                      .workshopId = workshopId,
                      .projectId = kProject,
                      .amount = amount,
                      .currency = currency,
                      .date = QDateTime(day, QTime(12, 0)),
                      .note = note,
                      .createdAt = at(0),
                      .updatedAt = at(0)};
    await(db().transaction([p](Tx& tx) { tx.insert(WorkshopPaymentModel::toInsertCompanion(p)); }));
    settle();
    return p;
  }

  void go(const QString& location) { h->go(location); }
  void settle() {
    // One round can post work for the next, such as a refresh that replaces widgets, so a few
    // rounds are run. The deferred deletes are sent in each, or replaced widgets would still be
    // found.
    for (int i = 0; i < 3; ++i) {
      h->settle();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Finds the first T at any depth, hidden ones included. A closed form counts until its deferred
  // delete has run, so settle before expecting null.
  template <typename T>
  T* find() {
    return h->window->findChild<T*>();
  }
  template <typename T>
  T* waitFor() {
    T* found = nullptr;
    // The result of the wait is dropped because `found` already tells: it is null after a timeout.
    static_cast<void>(QTest::qWaitFor([&] {
      settle();
      found = find<T>();
      return found != nullptr;
    }));
    return found;
  }
  // `test` runs again after every settle, so it must bear being called early and often.
  bool waitUntil(const std::function<bool()>& test) {
    return QTest::qWaitFor([&] {
      settle();
      return test();
    });
  }
  // Takes the first label in the frame as the title; with no modal open the text is empty.
  QString modalTitle() {
    auto* frame = find<ModalFrame>();
    return frame ? frame->findChild<QLabel*>()->text() : QString();
  }
  void altN() {
    QTest::keyClick(h->window.get(), Qt::Key_N, Qt::AltModifier);
    settle();
  }
  void answer(bool yes) {
    answerConfirmation(h->window.get(), yes);
    settle();
  }
  // The statement needs exactly one placeholder, which takes `id`.
  template <typename T>
  std::optional<T> selectOne(Sql sql, const QString& id) {
    return await(db().run([sql, id](Tx& tx) { return tx.selectOne<T>(sql, id); }));
  }
  qint64 count(Sql sql) {
    return await(db().run([sql](Tx& tx) { return tx.scalar<qint64>(sql); })).value_or(0);
  }
  // Picks the entry of a drop-down as a person does.
  void choose(AppDropdown* field, int index) {
    field->comboBox()->setCurrentIndex(index);
    // Qt emits activated() only for a choice made by the user, not for setCurrentIndex(), so it is
    // emitted by hand.
    emit field->comboBox()->activated(index);
    settle();
  }
  void resize(QSize size) {
    h->resize(size);
    settle();
  }
  QImage shotOf(const QString& name) { return shot(h->window.get(), name); }

  std::unique_ptr<test_shell::ShellHarness> h;
};

}  // namespace korvane::test
