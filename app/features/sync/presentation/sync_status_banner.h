#pragma once

// The strip above the page content that shows the connection, pending and
// problem state of the sync. There is no sync state yet, so it shows nothing
// and takes no room.

#include <QWidget>

namespace korvane {

class SyncStatusBanner : public QWidget {
  Q_OBJECT

 public:
  explicit SyncStatusBanner(QWidget* parent = nullptr);
};

}  // namespace korvane
