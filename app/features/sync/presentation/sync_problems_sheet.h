#pragma once

// The list of changes the server refused, in the application's modal frame
// under the title "المشاكل". Each card offers to send its change again or to
// give it up (the local row is put back as the server has it); both ask
// first. The list follows the outbox while the sheet is open.
//
//   SyncProblemsSheet::show(this, scope);

#include <QFuture>
#include <QPointer>
#include <QWidget>

#include <optional>
#include <vector>

#include "core/state/provider_scope.h"
#include "core/sync/sync_pending.h"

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
  static constexpr int kCardGap = 12;
  static QString title() { return QStringLiteral("المشاكل"); }

  SyncProblemsSheet(ProviderScope& scope, QWidget* parent = nullptr);

  // Opens the sheet over `context`'s window; completes when it closes.
  static QFuture<std::optional<bool>> show(QWidget* context, ProviderScope& scope);

  QList<SyncProblemCard*> cards() const;
  // The text shown in place of the list (loading, failed or empty), or none.
  QString statusText() const;
  bool isLoading() const;

 private:
  void rebuild();
  void retry(const SyncProblem& problem, int listSize);
  void remove(const SyncProblem& problem, int listSize);

  ProviderScope& m_scope;
  QVBoxLayout* m_column = nullptr;
  QList<QPointer<QWidget>> m_shown;
  QString m_statusText;
  bool m_loading = false;
};

}  // namespace korvane
