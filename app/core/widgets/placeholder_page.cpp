/*
 * Stacks two plain-text labels, the component name over its location, at the top right of an
 * otherwise empty page. Everything is set once in the constructor.
 */
#include "core/widgets/placeholder_page.h"

#include <QLabel>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"

namespace korvane {

PlaceholderPage::PlaceholderPage(const QString& componentName, const QString& location, QWidget* parent)
    : QWidget(parent), m_location(location) {
  // componentName() reads this object name back, so renaming the object later would also change
  // the name the page reports.
  setObjectName(componentName);
  auto* layout = new QVBoxLayout(this);
  layout->setContentsMargins(0, 0, 0, 0);
  layout->setSpacing(6);

  auto* title = new QLabel(componentName, this);
  title->setObjectName(QStringLiteral("placeholderTitle"));
  const AppTextStyle titleStyle = AppTextStyles::titleLarge();
  title->setFont(titleStyle.font);
  title->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(titleStyle.color)));
  title->setTextFormat(Qt::PlainText);
  // A Latin component name would otherwise sit at the left edge.
  title->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

  auto* path = new QLabel(location, this);
  path->setObjectName(QStringLiteral("placeholderLocation"));
  const AppTextStyle pathStyle = AppTextStyles::bodySmall();
  path->setFont(pathStyle.font);
  path->setStyleSheet(QStringLiteral("color: %1;").arg(cssColor(pathStyle.color)));
  path->setTextFormat(Qt::PlainText);
  // Locations read left to right.
  path->setLayoutDirection(Qt::LeftToRight);
  // The text runs left to right but still stands at the right edge, under the title.
  path->setAlignment(Qt::AlignRight | Qt::AlignAbsolute | Qt::AlignVCenter);

  layout->addWidget(title);
  layout->addWidget(path);
  // Takes the spare height, so the labels stay together at the top.
  layout->addStretch(1);
}

}  // namespace korvane
