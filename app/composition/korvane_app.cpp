#include "composition/korvane_app.h"

#include <QCoreApplication>
#include <QGuiApplication>
#include <QLibraryInfo>
#include <QLocale>
#include <QTimer>
#include <QTranslator>
#include <QVBoxLayout>

#include "composition/app_lifecycle_reporter.h"
#include "composition/app_routes.h"
#include "composition/router_view.h"
#include "core/network/network_providers.h"
#include "core/network/session_storage.h"
#include "core/services/toast_service.h"
#include "core/state/provider_scope.h"
#include "core/theme/app_fonts.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "features/auth/presentation/login_screen.h"
#include "shared_providers/channel_registry_provider.h"
#include "shared_providers/platform_providers.h"
#include "shared_providers/sync_engine_providers.h"

namespace korvane {

void KorvaneApp::prepareToolkit() {
  static bool prepared = false;
  if (prepared) return;
  prepared = true;
  registerApplicationFonts();
  QGuiApplication::setLayoutDirection(Qt::RightToLeft);
  QLocale::setDefault(QLocale(QLocale::Arabic));
  // The toolkit's own texts (context menus, date picker, dialogs) in Arabic.
  auto* translator = new QTranslator(QCoreApplication::instance());
  if (translator->load(QLocale(QLocale::Arabic), QStringLiteral("qtbase"), QStringLiteral("_"),
                       QLibraryInfo::path(QLibraryInfo::TranslationsPath))) {
    QCoreApplication::installTranslator(translator);
  } else {
    qWarning("Qt's Arabic translations (qtbase_ar.qm) were not found; the toolkit's texts stay in English");
    delete translator;
  }
}

KorvaneApp::KorvaneApp(QWidget* parent, const QString& initialLocation, host::MethodChannelRegistry* channels,
                       const std::function<void(ProviderScope&)>& overrides)
    : QWidget(parent), m_scope(std::make_unique<ProviderScope>()) {
  m_scope->overrideWithValue(channelRegistryProvider, channels);
  tieSyncEngineToSession(*m_scope);
  if (overrides) overrides(*m_scope);
  setObjectName(QStringLiteral("KorvaneApp"));
  setWindowTitle(QString::fromUtf8(kTitle));
  setLayoutDirection(Qt::RightToLeft);
  setLocale(QLocale(QLocale::Arabic));
  AppTheme::apply(this);
  setAutoFillBackground(true);

  m_router = &m_scope->read(appRouterProvider);
  m_router->attachTo(this);
  if (parent != nullptr) m_router->attachTo(parent->window());

  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  m_view = new RouterView(*m_router);
  m_keys = new AppKeyboardShortcuts(m_view, this);
  layout->addWidget(m_keys);
  connect(m_keys, &AppKeyboardShortcuts::navigateRequested, m_router, &AppRouter::go);

  // The PIN lock and the sync scheduler learn when the window goes to the
  // background and comes back.
  m_lifecycle = new AppLifecycleReporter(m_scope->read(appLifecycleProvider), this);
  m_lifecycle->watch(window());

  // Whatever page is open when the secure store gives way (a sign-in, a
  // logout, a sync), the warning is drawn over it.
  if (auto* session = dynamic_cast<SecureSessionStorage*>(&m_scope->read(sessionStorageProvider))) {
    connect(session, &SecureSessionStorage::keptInMemory, this, [this] {
      m_sessionWarningPending = true;
      // After the current frame, once the page it came from has settled.
      QTimer::singleShot(0, this, &KorvaneApp::warnSessionInMemory);
    });
  }

  m_router->start(initialLocation);
}

void KorvaneApp::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  m_lifecycle->watch(window());
  if (m_sessionWarningPending) QTimer::singleShot(0, this, &KorvaneApp::warnSessionInMemory);
}

void KorvaneApp::warnSessionInMemory() {
  // Not drawn before the window shows: showEvent asks again.
  if (!m_sessionWarningPending || !window()->isVisible()) return;
  m_sessionWarningPending = false;
  // In the layer where every page's toasts are drawn.
  ToastService::error(m_keys, LoginScreen::kSessionForThisRun);
}

KorvaneApp::~KorvaneApp() {
  // The pages watch services of the scope: remove them before the scope.
  delete m_lifecycle;
  m_lifecycle = nullptr;
  delete m_keys;
  m_keys = nullptr;
  m_view = nullptr;
  m_scope.reset();
}

}  // namespace korvane
