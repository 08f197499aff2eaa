// The application library's entry point, called by the host: builds the root
// component into the host's view.

#include <QVBoxLayout>
#include <QWidget>

#include "composition/korvane_app.h"
#include "host_api/entry_point.h"

extern "C" Q_DECL_EXPORT int korvaneAppMain(korvane::host::AppEntryContext* context) {
  if (context == nullptr || context->view == nullptr) return 1;
  korvane::KorvaneApp::prepareToolkit();
  auto* layout = context->view->layout();
  if (layout == nullptr) {
    layout = new QVBoxLayout(context->view);
    layout->setContentsMargins(0, 0, 0, 0);
  }
  // The host reports the default initial route, so every run starts on the splash page.
  layout->addWidget(new korvane::KorvaneApp(context->view, QStringLiteral("/"), context->channels));
  return 0;
}
