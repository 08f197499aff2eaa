#pragma once

// The strip above the page content that tells the sync state: refused
// changes (a tap opens the problems sheet), changes waiting to be sent (a
// tap syncs now), or no connection (a tap still tries). Online with nothing
// waiting it shows nothing and takes no room. The shell that owns it feeds
// it the counts and the connection state (watch) and connects its signals.

#include <QAbstractButton>

#include "core/state/notifier.h"
#include "core/sync/sync_status.h"

namespace korvane {

class SyncStatusBanner : public QAbstractButton {
  Q_OBJECT

 public:
  enum class Kind { hidden, problems, pending, offline };

  static constexpr int kHeight = 36;
  static constexpr int kPadding = 16;
  static constexpr QRgb kProblemsBackground = 0xFFF4E5DF;
  static constexpr QRgb kPendingBackground = 0xFFF2EFE6;
  static constexpr QRgb kOfflineInk = 0xFFB45309;
  static constexpr QRgb kOfflineBackground = 0xFFFEF3C7;
  static constexpr QRgb kOfflineLine = 0xFFFCD34D;

  explicit SyncStatusBanner(QWidget* parent = nullptr);

  // Follows the three notifiers for as long as the banner lives.
  void watch(Notifier<int>& pendingCount, Notifier<int>& problemsCount, Notifier<ConnectionStatus>& connection);
  void setState(int pending, int problems, ConnectionStatus connection);

  Kind kind() const { return m_kind; }
  // The main text and the link text as drawn (before cutting to the width).
  QString text() const { return m_text; }
  QString linkText() const { return m_link; }

  QSize sizeHint() const override;

 signals:
  void syncNowRequested();
  void problemsRequested();

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  void refresh();

  Notifier<int>* m_pendingCount = nullptr;
  Notifier<int>* m_problemsCount = nullptr;
  Notifier<ConnectionStatus>* m_connection = nullptr;
  Kind m_kind = Kind::hidden;
  QString m_text;
  QString m_link;
};

}  // namespace korvane
