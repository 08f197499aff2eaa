#pragma once

// The root component: the application-wide provider scope, the router from
// appRouterProvider (started at "/splash"), the light theme, right-to-left
// layout, the Arabic locale and the keyboard shortcut layer around all routed
// content. Nothing else is opened or loaded here: the services come to life
// when the guard or a page first asks for them.

#include <QWidget>

#include <memory>

namespace korvane {

class AppKeyboardShortcuts;
class AppRouter;
class ProviderScope;
class RouterView;

class KorvaneApp : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "كورفان";

  // `initialLocation` is what the platform reports; "/" starts at the splash.
  explicit KorvaneApp(QWidget* parent = nullptr, const QString& initialLocation = QStringLiteral("/"));
  ~KorvaneApp() override;

  ProviderScope& scope() const { return *m_scope; }
  AppRouter& router() const { return *m_router; }
  RouterView* routerView() const { return m_view; }

  // Right to left and Qt's own Arabic texts, for the whole application.
  static void prepareToolkit();

 private:
  std::unique_ptr<ProviderScope> m_scope;
  AppRouter* m_router = nullptr;
  AppKeyboardShortcuts* m_keys = nullptr;
  RouterView* m_view = nullptr;
};

}  // namespace korvane
