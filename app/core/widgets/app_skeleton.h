#pragma once

// Shimmering placeholders shown while data loads.

#include <QWidget>

#include <optional>

class QVariantAnimation;

namespace korvane {

// A box with a bright band sweeping right to left every 1.4 s. Without a
// width (or with an infinite one) it takes the width its parent gives it.
class AppSkeleton : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kPeriodMs = 1400;

  AppSkeleton(std::optional<qreal> width, qreal height, qreal radius, QWidget* parent = nullptr);

  // The animation value, 0..1.
  qreal phase() const;
  // Moves the shimmer to `ms` into its period (for tests and snapshots).
  void setTime(int ms);

 protected:
  void paintEvent(QPaintEvent* event) override;

 private:
  qreal m_radius;
  QVariantAnimation* m_animation;
};

// A skeleton line: radius 6 unless given.
class AppSkeletonLine : public AppSkeleton {
  Q_OBJECT

 public:
  AppSkeletonLine(std::optional<qreal> width, qreal height, std::optional<qreal> radius = std::nullopt,
                  QWidget* parent = nullptr)
      : AppSkeleton(width, height, radius.value_or(6), parent) {}
};

// One placeholder table row: `columns` equal lines 13 px high.
class AppSkeletonTableRow : public QWidget {
  Q_OBJECT

 public:
  explicit AppSkeletonTableRow(int columns = 4, QWidget* parent = nullptr);
};

// A placeholder entity card.
class AppSkeletonCard : public QWidget {
  Q_OBJECT

 public:
  explicit AppSkeletonCard(QWidget* parent = nullptr);

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace korvane
