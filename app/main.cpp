// The application library's entry point, called by the host.

#include <QLabel>
#include <QVBoxLayout>
#include <QWidget>

#include "core/theme/app_fonts.h"
#include "host_api/entry_point.h"

// Returns 1 without touching anything when the context or its view is null. Fonts are registered
// before the first label is made; the layout and title then belong to the view.
extern "C" Q_DECL_EXPORT int korvaneAppMain(korvane::host::AppEntryContext* context) {
  if (context == nullptr || context->view == nullptr) return 1;
  korvane::registerApplicationFonts();
  auto* layout = new QVBoxLayout(context->view);
  auto* title = new QLabel(QStringLiteral("كورفان"), context->view);
  title->setAlignment(Qt::AlignCenter);
  layout->addWidget(title);
  return 0;
}
