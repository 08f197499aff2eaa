#pragma once

// Shows the router's current location: the page of its route, inside the
// frames the route stands in (the application shell, and a workshop's or a
// supplier's frame inside it). Pages are created on navigation and deleted
// when left; a frame is kept while the next location stays inside it, so
// that only the page within it is swapped. A location that no route matches
// shows the "Page Not Found" page, outside the shell.

#include <QPointer>
#include <QWidget>

namespace korvane {

class AppRouter;
class AppShell;
class ProviderScope;

class RouterView : public QWidget {
  Q_OBJECT

 public:
  RouterView(AppRouter& router, QWidget* parent = nullptr);

  // The widget that fills the view now: a whole-window page or the shell.
  QWidget* current() const { return m_current; }
  AppShell* shell() const;
  // The page of the current location (inside its frames), or the error page.
  QWidget* page() const { return m_page; }

 private:
  void show(const QString& location);
  void setCurrent(QWidget* widget);

  AppRouter& m_router;
  QPointer<QWidget> m_current;
  QPointer<QWidget> m_page;
  QString m_shown;
};

// The router's page for a location that no route matches.
class RouteErrorPage : public QWidget {
  Q_OBJECT

 public:
  RouteErrorPage(AppRouter& router, const QString& location, QWidget* parent = nullptr);
};

}  // namespace korvane
