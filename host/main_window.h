#pragma once

// The program's main window: its client area is the engine's view.

#include <memory>

#include "platform/engine.h"
#include "win32_window.h"

namespace korvane::host {

// Builds on Win32Window's creation, destruction and message hooks, and keeps the engine project
// beside the controller that owns the engine and its view. viewController() lends that pointer
// without giving up ownership; it is null while none is held.
class MainWindow : public Win32Window {
 public:
  explicit MainWindow(const EngineProject& project);
  ~MainWindow() override;

  ViewController* viewController() const { return m_viewController.get(); }

 protected:
  platform::LResult handleMessage(platform::WindowHandle window, platform::MessageId message, platform::WParam wparam,
                                  platform::LParam lparam) noexcept override;
  bool onWindowCreated() override;
  void onWindowDestroyed() override;

 private:
  EngineProject m_project;
  std::unique_ptr<ViewController> m_viewController;
};

}  // namespace korvane::host
