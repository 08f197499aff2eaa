#pragma once

// A coloured pill with a short label: project states, types, currencies,
// parties.

#include <QWidget>

#include "core/constants/project_status.h"

namespace korvane {

enum class BadgeVariant { active, done, paused, type };

struct BadgeColours {
  QRgb background;
  QRgb border;
  QRgb text;
};

BadgeColours badgeColours(BadgeVariant variant);

class StatusBadge : public QWidget {
  Q_OBJECT

 public:
  StatusBadge(const QString& label, BadgeVariant variant, QWidget* parent = nullptr);

  // The badge of a project status: active, paused or done colours.
  static StatusBadge* fromProjectStatus(ProjectStatus status, QWidget* parent = nullptr);

  QString label() const { return m_label; }
  BadgeVariant variant() const { return m_variant; }

  QSize sizeHint() const override;
  QSize minimumSizeHint() const override { return sizeHint(); }

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  QString m_label;
  BadgeVariant m_variant;
};

}  // namespace korvane
