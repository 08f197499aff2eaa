#pragma once

// The search field of a list page's top bar. It reports its whole text
// (searchChanged) once the typing has paused for the debounce time, and
// registers its field for Alt+S while it exists.

#include <QString>
#include <QWidget>

class QAction;
class QLabel;
class QLineEdit;
class QTimer;

namespace korvane {

class SearchBox : public QWidget {
  Q_OBJECT

 public:
  explicit SearchBox(const QString& hintText, int debounceMs = 300, QWidget* parent = nullptr);
  ~SearchBox() override;

  static constexpr int kMagnifierPx = 20;
  static constexpr int kMinWidth = 220;
  static constexpr int kMaxWidth = 320;

  QLineEdit* field() const { return m_field; }
  // The clear button (shown while the text is not empty).
  QAction* clearAction() const { return m_clear; }

  // Between 220 and 320 px: as wide as the hint needs within those bounds.
  QSize sizeHint() const override;
  QSize minimumSizeHint() const override;
  // The width at which the whole hint shows beside the magnifier.
  int hintFitWidth() const;

 signals:
  // The text after a pause in the typing (the empty text once cleared).
  void searchChanged(const QString& text);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  // From the field's edge to the magnifier; the field's own padding.
  static constexpr int kMagnifierInset = 8;
  static constexpr int kFieldPadding = 4;

  void placeMagnifier();

  QLineEdit* m_field;
  QLabel* m_magnifier = nullptr;
  QAction* m_clear;
  QTimer* m_timer;
  QString m_pending;
};

}  // namespace korvane
