#pragma once

// The placeholder shown where a list has nothing to show.

#include <QPushButton>
#include <QString>
#include <QWidget>

namespace korvane {

class EmptyState : public QWidget {
  Q_OBJECT

 public:
  // `icon` is a glyph of the icon font (KitIcons). The button appears only
  // when an action label is given; pressed, it emits actionPressed().
  EmptyState(const QString& icon, const QString& title, const QString& subtitle, const QString& actionLabel = {},
             QWidget* parent = nullptr);

  // The table's default: nothing added yet.
  static EmptyState* noData(QWidget* parent = nullptr);
  // What list pages show when the search leaves nothing.
  static EmptyState* noMatches(QWidget* parent = nullptr);

  QString title() const { return m_title; }
  QString subtitle() const { return m_subtitle; }
  // The action's button, or null when there is none.
  QPushButton* actionButton() const { return m_action; }

  QSize sizeHint() const override;

 signals:
  void actionPressed();

 private:
  QPushButton* m_action = nullptr;
  QWidget* m_content = nullptr;
  QString m_title;
  QString m_subtitle;
};

}  // namespace korvane
