#pragma once

// The page of "/shortcuts": a static guide, in Arabic, to the keyboard
// shortcuts and a few working tips. Reads no data, holds no state.

#include <QList>
#include <QString>
#include <QWidget>

namespace korvane {

class ProviderScope;

// One list of the guide: a heading with an icon, then one bulleted entry per
// line ("label : text", or the text alone when the label is empty).
class ShortcutBulletList : public QWidget {
  Q_OBJECT

 public:
  struct Entry {
    QString label;
    QString text;
  };
  struct Style {
    QRgb colour;
    qreal size;
    qreal lineHeight;
  };

  ShortcutBulletList(const QString& title, const QString& icon, Style style, const QList<Entry>& entries,
                     QWidget* parent = nullptr);
};

// The card holding the two lists: side by side when its content is at least
// 624 px wide (the first on the start side), else one above the other.
class ShortcutsCard : public QWidget {
  Q_OBJECT

 public:
  static constexpr int kSideBySideWidth = 624;

  explicit ShortcutsCard(QWidget* parent = nullptr);
  bool isSideBySide() const { return m_sideBySide; }
  ShortcutBulletList* firstList() const { return m_first; }
  ShortcutBulletList* secondList() const { return m_second; }

  bool hasHeightForWidth() const override { return true; }
  int heightForWidth(int width) const override;
  QSize sizeHint() const override;

 protected:
  void resizeEvent(QResizeEvent* event) override;
  void paintEvent(QPaintEvent* event) override;

 private:
  int arrange(int width, bool apply);
  ShortcutBulletList* m_first;
  ShortcutBulletList* m_second;
  bool m_sideBySide = false;
};

class ShortcutsScreen : public QWidget {
  Q_OBJECT

 public:
  explicit ShortcutsScreen(ProviderScope& scope, QWidget* parent = nullptr);
  ShortcutsCard* card() const { return m_card; }

 private:
  ShortcutsCard* m_card;
};

}  // namespace korvane
