#pragma once

// The root component: the application-wide provider scope, the router from
// appRouterProvider (started at "/splash"), the light theme, right-to-left
// layout, the Arabic locale and the keyboard shortcut layer around all routed
// content. The host's channel registry is installed as channelRegistryProvider
// (null when there is none). Nothing else is opened or loaded here: the
// services come to life when the guard or a page first asks for them.

#include <QWidget>

#include <functional>
#include <memory>

namespace korvane {

namespace host {
class MethodChannelRegistry;
}

class AppKeyboardShortcuts;
class AppLifecycleReporter;
class AppRouter;
class ProviderScope;
class RouterView;

class KorvaneApp : public QWidget {
  Q_OBJECT

 public:
  static constexpr const char* kTitle = "كورفان";

  // `initialLocation` is what the platform reports; "/" starts at the splash.
  // `channels` (owned by the host, outliving the application) may be null.
  // `overrides` runs on the new provider scope before anything is read (tests
  // install their fakes there).
  explicit KorvaneApp(QWidget* parent = nullptr, const QString& initialLocation = QStringLiteral("/"),
                      host::MethodChannelRegistry* channels = nullptr,
                      const std::function<void(ProviderScope&)>& overrides = {});
  ~KorvaneApp() override;

  ProviderScope& scope() const { return *m_scope; }
  AppRouter& router() const { return *m_router; }
  RouterView* routerView() const { return m_view; }

  // Right to left and Qt's own Arabic texts, for the whole application.
  static void prepareToolkit();

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  // Tells the user once that the session lasts for this run only.
  void warnSessionInMemory();

  bool m_sessionWarningPending = false;
  std::unique_ptr<ProviderScope> m_scope;
  AppLifecycleReporter* m_lifecycle = nullptr;
  AppRouter* m_router = nullptr;
  AppKeyboardShortcuts* m_keys = nullptr;
  RouterView* m_view = nullptr;
};

}  // namespace korvane
