#pragma once

// The page of a location whose screen is not built yet: it names the screen
// component and the location it stands for, nothing more. The object name is
// the component's name, so that a test can find the page that a route shows.

#include <QString>
#include <QWidget>

namespace korvane {

class PlaceholderPage : public QWidget {
  Q_OBJECT

 public:
  PlaceholderPage(const QString& componentName, const QString& location, QWidget* parent = nullptr);

  QString componentName() const { return objectName(); }
  QString location() const { return m_location; }

 private:
  QString m_location;
};

}  // namespace korvane
