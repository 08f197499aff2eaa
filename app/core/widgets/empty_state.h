#pragma once

// The placeholder shown where a list has nothing to show.

#include <QString>
#include <QWidget>

#include <functional>

namespace korvane {

class EmptyState : public QWidget {
  Q_OBJECT

 public:
  // `icon` is a glyph of the icon font (KitIcons). The button appears only
  // when both an action label and an action are given.
  EmptyState(const QString& icon, const QString& title, const QString& subtitle, const QString& actionLabel = {},
             std::function<void()> onAction = {}, QWidget* parent = nullptr);

  // The table's default: nothing added yet.
  static EmptyState* noData(QWidget* parent = nullptr);
  // What list pages show when the search leaves nothing.
  static EmptyState* noMatches(QWidget* parent = nullptr);

  QString title() const { return m_title; }
  QString subtitle() const { return m_subtitle; }

  QSize sizeHint() const override;

 private:
  QWidget* m_content = nullptr;
  QString m_title;
  QString m_subtitle;
};

}  // namespace korvane
