#include "features/sync/presentation/sync_status_banner.h"

namespace korvane {

SyncStatusBanner::SyncStatusBanner(QWidget* parent) : QWidget(parent) {
  setObjectName(QStringLiteral("SyncStatusBanner"));
  setFixedHeight(0);
}

}  // namespace korvane
