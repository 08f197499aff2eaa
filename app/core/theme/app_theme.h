#pragma once

// The one look of the application (a light theme; there is no dark one):
// palette, default font, and the styles of buttons, fields, cards, dialogs,
// snack bars and dividers. Styled widgets pick their style by a dynamic
// property, so one style sheet on the root widget serves the whole window:
//
//   button->setProperty(AppTheme::kVariantProperty, "primary");   // "outlined", "text"
//   field->setProperty(AppTheme::kErrorProperty, true);           // danger border
//   frame->setProperty(AppTheme::kRoleProperty, "card");          // "dialog", "snackBar", "divider"
//
// After changing a property at run time call AppTheme::repolish(widget).
// A widget that lives outside the themed root can take its component style
// directly (primaryButtonStyle() and friends).

#include <QPalette>
#include <QString>

#include "core/theme/app_colors.h"
#include "core/theme/app_curves.h"
#include "core/theme/app_typography.h"

class QWidget;

namespace korvane {

// One breakpoint for the whole interface: narrower than this is narrow.
inline constexpr int kNarrowBreakpoint = 820;
inline bool isNarrowWidth(int width) { return width < kNarrowBreakpoint; }

struct AppThemeData {
  QPalette palette;
  QFont font;          // default body text
  QString styleSheet;  // every component style, selected by property
};

class AppTheme {
 public:
  static constexpr const char* kVariantProperty = "appVariant";
  static constexpr const char* kErrorProperty = "appError";
  static constexpr const char* kRoleProperty = "appRole";

  // Theme changes would animate over this long; the application has one theme.
  static constexpr int kThemeChangeMs = 200;

  static AppThemeData light();

  // Gives root the palette, font and style sheet of the light theme; every
  // child, overlays included, inherits them.
  static void apply(QWidget* root);

  // Re-applies the style after a style property changed.
  static void repolish(QWidget* widget);

  // The component styles, each complete for a widget of that kind.
  static QString primaryButtonStyle();
  static QString outlinedButtonStyle();
  static QString textButtonStyle();
  static QString inputStyle();
  static QString cardStyle();
  static QString dialogStyle();
  static QString snackBarStyle();
  static QString dividerStyle();

  // Text styles of the components that are not text widgets themselves.
  static AppTextStyle fieldLabelStyle();                // 13 semibold muted
  static AppTextStyle dialogTitleStyle();               // 18 bold ink
  static AppTextStyle appBarTitleStyle();               // 23 bold ink
  static AppTextStyle navBarLabelStyle(bool selected);  // 11.5 semibold, olive / muted
  static AppTextStyle snackBarTextStyle();              // 14 semibold white
};

// #RRGGBB or #AARRGGBB for style sheets.
QString cssColor(const QColor& colour);

// Gives a text widget (label, field, combo box) its text colour from the
// palette's roles.
void setTextColour(QWidget* widget, QRgb colour);

}  // namespace korvane
