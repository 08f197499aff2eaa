#pragma once

// The search field of a list page's top bar. It reports its whole text once
// the typing has paused for the debounce time, and registers its field for
// Alt+S while it exists.

#include <QString>
#include <QWidget>

#include <functional>

class QAction;
class QLineEdit;
class QTimer;

namespace korvane {

class SearchBox : public QWidget {
  Q_OBJECT

 public:
  SearchBox(std::function<void(const QString&)> onChanged, const QString& hintText, int debounceMs = 300,
            QWidget* parent = nullptr);
  ~SearchBox() override;

  QLineEdit* field() const { return m_field; }
  // The clear button (shown while the text is not empty).
  QAction* clearAction() const { return m_clear; }

 private:
  std::function<void(const QString&)> m_onChanged;
  QLineEdit* m_field;
  QAction* m_clear;
  QTimer* m_timer;
  QString m_pending;
};

}  // namespace korvane
