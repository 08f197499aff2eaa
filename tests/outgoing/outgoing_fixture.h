/*
 * Gives the outgoing payment tests a common world: row builders with fixed defaults and a fixture
 * that owns the scope. SetUp places the overrides, stores a session and inserts the project; a
 * test then writes its rows with write() and reads providers through settledState(). The builders
 * put their rows under the one project id, so the provider under test must be asked for that same
 * id.
 */
#pragma once

// A provider scope over a database file in a temporary folder with one
// project, whose API client reaches the server stand-in on a free port with a
// signed-in session; helpers that write workshops, suppliers and their
// payments straight into the database.

#include <gtest/gtest.h>

#include <QTemporaryDir>
#include <QTest>

#include <memory>

#include "core/database/tx.h"
#include "core/network/network_providers.h"
#include "database/database_test_util.h"
#include "network/network_test_support.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/database_providers.h"

namespace korvane::test {

inline const QString kOutgoingProject = QStringLiteral("p1");

// A payment of the project to the party in `partyColumn`, dated `day` (seconds).
template <typename Companion>
Companion paymentInsert(Value<QString> Companion::*partyColumn, const QString& id, const QString& partyId,
                        double amount, const QString& currency, qint64 day, qint64 createdAt) {
  Companion companion;
  companion.id = id;
  // The member pointer is the one difference between the two kinds of payment: it selects
  // workshopId or supplierId, and the other columns are filled alike.
  companion.*partyColumn = partyId;
  companion.projectId = kOutgoingProject;
  companion.amount = amount;
  companion.currency = currency;
  companion.date = at(day);
  companion.createdAt = at(createdAt);
  companion.updatedAt = at(createdAt);
  return companion;
}

// With the default creation time, two payments of the same day tie on both times. Pass createdAt
// when a test depends on which was created later.
inline WorkshopPaymentsTableCompanion workshopPaymentInsert(const QString& id, const QString& workshopId, double amount,
                                                            const QString& currency, qint64 day,
                                                            qint64 createdAt = 1700000000) {
  return paymentInsert(&WorkshopPaymentsTableCompanion::workshopId, id, workshopId, amount, currency, day, createdAt);
}

inline SupplierPaymentsTableCompanion supplierPaymentInsert(const QString& id, const QString& supplierId, double amount,
                                                            const QString& currency, qint64 day,
                                                            qint64 createdAt = 1700000000) {
  return paymentInsert(&SupplierPaymentsTableCompanion::supplierId, id, supplierId, amount, currency, day, createdAt);
}

inline SuppliersTableCompanion supplierInsert(const QString& id, const QString& name) {
  return SuppliersTableCompanion::insert({.id = id,
                                          .projectId = kOutgoingProject,
                                          .name = name,
                                          .material = QStringLiteral("اسمنت"),
                                          .createdAt = at(1700000000),
                                          .updatedAt = at(1700000000)});
}

inline WorkshopsTableCompanion namedWorkshopInsert(const QString& id, const QString& name) {
  return WorkshopsTableCompanion::insert({.id = id,
                                          .projectId = kOutgoingProject,
                                          .name = name,
                                          .category = QStringLiteral("كهربائي"),
                                          .createdAt = at(1700000000),
                                          .updatedAt = at(1700000000)});
}

class OutgoingScopeTest : public StandinTest {
 protected:
  void SetUp() override {
    scope = std::make_unique<ProviderScope>();
    // Overrides go in before the first read, so the database, the client and the session storage
    // are built from the test's values.
    scope->overrideWithValue(databaseFilePathProvider, folder.filePath(QStringLiteral("korvane.sqlite")));
    scope->overrideWithValue(channelRegistryProvider, &channels);
    scope->overrideWithValue(appSupportFolderProvider, folder.path());
    scope->overrideWithValue(apiConfigProvider, config());
    storeSession(scope->read(sessionStorageProvider), QString::fromStdString(server.issueToken("u-7")));
    // The payment, workshop and supplier builders refer to this project, so it is written before
    // the test body runs.
    write([](Tx& tx) { tx.insert(projectInsert(kOutgoingProject)); });
  }
  void TearDown() override {
    // The scope goes first, then the events its destruction queued are handled, so none of them
    // reaches into the next test.
    scope.reset();
    pumpEvents();
  }

  template <typename F>
  void write(F body) {
    await(scope->read(databaseProvider).transaction(std::move(body)));
  }

  // Waits until the notifier is neither loading nor empty and returns its state.
  template <typename T>
  static AsyncValue<T> settledState(Notifier<AsyncValue<T>>& notifier) {
    // A refetching state can still carry its former value, so having a value is not enough. On a
    // timeout the check fails but the current state is still returned, and callers must expect one
    // without a value.
    EXPECT_TRUE(QTest::qWaitFor(
        [&] { return (notifier.state().hasValue() || notifier.state().hasError()) && !notifier.state().isLoading(); },
        10000));
    return notifier.state();
  }

  // Declared before the scope, so it is destroyed after it and the database file's folder outlives
  // its user.
  QTemporaryDir folder;
  std::unique_ptr<ProviderScope> scope;
};

}  // namespace korvane::test
