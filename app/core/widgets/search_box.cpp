#include "core/widgets/search_box.h"

#include <QAction>
#include <QHBoxLayout>
#include <QLineEdit>
#include <QTimer>

#include "core/theme/app_theme.h"
#include "core/widgets/app_shortcut_registry.h"
#include "core/widgets/kit_icons.h"

namespace korvane {

SearchBox::SearchBox(std::function<void(const QString&)> onChanged, const QString& hintText, int debounceMs,
                     QWidget* parent)
    : QWidget(parent), m_onChanged(std::move(onChanged)), m_field(new QLineEdit(this)), m_timer(new QTimer(this)) {
  setObjectName(QStringLiteral("searchBox"));
  auto* row = new QHBoxLayout(this);
  row->setContentsMargins(0, 0, 0, 0);
  row->addWidget(m_field);
  setMinimumWidth(220);
  setMaximumWidth(320);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);

  m_field->setObjectName(QStringLiteral("search-box"));
  m_field->setPlaceholderText(hintText);
  m_field->setFont(appFont(14));
  m_field->setStyleSheet(AppTheme::inputStyle() +
                         QStringLiteral("QLineEdit { padding: 6px 4px; color: %1; }").arg(cssColor(AppColors::color(AppColors::ink))));
  m_field->addAction(KitIcons::glyphIcon(KitIcons::search, 20, AppColors::color(AppColors::muted)),
                     QLineEdit::LeadingPosition);
  m_clear = m_field->addAction(KitIcons::glyphIcon(KitIcons::close, 16, AppColors::color(AppColors::ink)),
                               QLineEdit::TrailingPosition);
  m_clear->setObjectName(QStringLiteral("searchClear"));
  m_clear->setVisible(false);
  connect(m_clear, &QAction::triggered, m_field, &QLineEdit::clear);

  m_timer->setSingleShot(true);
  m_timer->setTimerType(Qt::PreciseTimer);
  m_timer->setInterval(debounceMs);
  connect(m_timer, &QTimer::timeout, this, [this] {
    // Copies: the page's rebuild may replace this box from inside the call.
    const auto onChanged = m_onChanged;
    const QString text = m_pending;
    if (onChanged) onChanged(text);
  });
  connect(m_field, &QLineEdit::textChanged, this, [this](const QString& text) {
    m_clear->setVisible(!text.isEmpty());
    // Only the last text of a burst of typing reaches the page.
    m_pending = text;
    m_timer->start();
  });

  AppShortcutRegistry::registerSearchField(m_field);
}

SearchBox::~SearchBox() {
  AppShortcutRegistry::unregisterSearchField(m_field);
  // Keystrokes still within the debounce are dropped with the box.
  m_timer->stop();
}

}  // namespace korvane
