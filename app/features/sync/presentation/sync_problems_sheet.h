#pragma once

// The list of changes the server refused, in the application's modal frame
// under the title "المشاكل". Each card offers to send its change again or to
// give it up (the local row is put back as the server has it); both ask
// first. The list follows the outbox while the sheet is open.
//
//   SyncProblemsSheet::show(this, {scope.read(syncProblemsProvider), scope.read(syncCycleRunnerProvider),
//                                  scope.read(syncSchedulerProvider)});

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/sync/sync_cycle_runner.h"
#include "core/sync/sync_pending.h"
#include "core/sync/sync_scheduler.h"
#include "core/sync/sync_status.h"

class QVBoxLayout;

namespace korvane {

class AppButton;

// The label of a table's records ("دفعة ورشة"); other names as they are.
QString syncProblemEntityLabel(const QString& table);
// "إضافة", "تعديل", "حذف"; other actions as they are.
QString syncProblemActionLabel(const QString& action);

class SyncProblemCard : public QWidget {
  Q_OBJECT

 public:
  SyncProblemCard(const SyncProblem& problem, QWidget* parent = nullptr);
  const SyncProblem& problem() const { return m_problem; }
  QWidget* retryButton() const { return m_retry; }
  QWidget* removeButton() const { return m_remove; }
  QString titleText() const;
  QString attemptsText() const;

 signals:
  void retryRequested();
  void removeRequested();

 private:
  SyncProblem m_problem;
  QWidget* m_retry = nullptr;
  QWidget* m_remove = nullptr;
};

class SyncProblemsSheet : public QWidget {
  Q_OBJECT

 public:
  // What the sheet watches and calls; all outlive it.
  struct Services {
    ListNotifier<SyncProblem>& problems;
    SyncCycleRunner& runner;
    SyncScheduler& scheduler;
  };

  static constexpr int kCardGap = 12;
  static QString title() { return QStringLiteral("المشاكل"); }

  SyncProblemsSheet(Services services, QWidget* parent = nullptr);

  // Opens the sheet over `context`'s window; completes when it closes.
  static QFuture<std::optional<bool>> show(QWidget* context, Services services);

  QList<SyncProblemCard*> cards() const;
  // The text shown in place of the list (loading, failed or empty), or none.
  QString statusText() const;
  bool isLoading() const;

 private:
  void rebuild();
  void retry(const SyncProblem& problem, int listSize);
  void remove(const SyncProblem& problem, int listSize);

  Services m_services;
  QVBoxLayout* m_column = nullptr;
  QList<QPointer<QWidget>> m_shown;
  QString m_statusText;
  bool m_loading = false;
};

}  // namespace korvane
