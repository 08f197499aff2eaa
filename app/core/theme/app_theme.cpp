/*
 * Builds the look of the application as a palette, a font and one style sheet string, and installs
 * them on a widget. Small helpers turn a selector filter into style sheet rules. AppTheme::light()
 * passes property filters to the button and frame helpers, so one sheet can hold several variants,
 * while the getters for single components pass an empty filter. Rule order matters, because of two
 * matching rules with equal specificity the later one wins. Property filters are matched when a
 * widget is polished, so a later property change needs repolish().
 */
#include "core/theme/app_theme.h"

#include <QStyle>
#include <QWidget>

namespace korvane {

namespace {

using namespace AppColors;

QString hex(QRgb argb) { return cssColor(color(argb)); }

// Selector prefix: with a property filter inside the application style sheet,
// bare for a widget's own style sheet.
QString sel(const QString& type, const QString& filter, const QString& state = {}) { return type + filter + state; }

// minHeight is that of the content box: a style sheet's min-height leaves the
// border out, so a bordered button asks for less to be 38 high in all.
QString buttonBase(const QString& type, const QString& filter, int minHeight = 38) {
  // Tajawal's semibold is its Medium face (500).
  return sel(type, filter) + QStringLiteral(
                                 " { min-height: %1px; padding: 0px 16px; border-radius: 7px;"
                                 " font-family: Tajawal; font-size: 14px; font-weight: 500; }\n")
                                 .arg(minHeight);
}

// The filter is repeated in each part of a comma list, since a bare QPushButton:pressed would
// restyle the other button variants too. With the primary filter the hover part reads
// QPushButton[appVariant="primary"]:hover.
QString primaryButton(const QString& filter) {
  const QString t = QStringLiteral("QPushButton");
  return buttonBase(t, filter) + sel(t, filter) +
         QStringLiteral(" { background-color: %1; color: %2; border: none; }\n").arg(hex(olive), hex(white)) +
         sel(t, filter, QStringLiteral(":hover")) + QStringLiteral(", ") + sel(t, filter, QStringLiteral(":pressed")) +
         QStringLiteral(" { background-color: %1; }\n").arg(cssColor(blend(olive, ink, 0.15))) +
         sel(t, filter, QStringLiteral(":disabled")) +
         QStringLiteral(" { background-color: %1; color: %2; }\n").arg(hex(line), hex(muted));
}

// The smaller content height makes up for the border: 34 px plus 2 px above and 2 px below is 38.
QString outlinedButton(const QString& filter) {
  const QString t = QStringLiteral("QPushButton");
  // The 1.5 px border is drawn two pixels wide on each side.
  return buttonBase(t, filter, 38 - 2 * 2) + sel(t, filter) +
         QStringLiteral(" { background-color: transparent; color: %1; border: 1.5px solid %2; }\n")
             .arg(hex(ink), hex(line)) +
         sel(t, filter, QStringLiteral(":hover")) + QStringLiteral(", ") + sel(t, filter, QStringLiteral(":pressed")) +
         QStringLiteral(" { background-color: %1; }\n").arg(hex(wash)) + sel(t, filter, QStringLiteral(":disabled")) +
         QStringLiteral(" { color: %1; }\n").arg(hex(muted));
}

// Writes its own base rule instead of calling buttonBase(), since it needs 8px side padding rather
// than 16px. It has no border, so the full 38px goes to min-height.
QString textButton(const QString& filter) {
  const QString t = QStringLiteral("QPushButton");
  return sel(t, filter) +
         QStringLiteral(
             " { background-color: transparent; border: none; color: %1; padding: 0px 8px;"
             " min-height: 38px; font-family: Tajawal; font-size: 14px; font-weight: 500; }\n")
             .arg(hex(ink)) +
         sel(t, filter, QStringLiteral(":hover")) +
         QStringLiteral(" { background-color: %1; border-radius: 7px; }\n").arg(hex(wash)) +
         sel(t, filter, QStringLiteral(":disabled")) + QStringLiteral(" { color: %1; }\n").arg(hex(muted));
}

// Type selectors also match subclasses, so QAbstractSpinBox covers QSpinBox and QDoubleSpinBox. An
// empty filter styles such fields without any property, while errorFilter picks out the marked
// ones.
QString input(const QString& filter, const QString& errorFilter) {
  QString out;
  const QStringList types = {QStringLiteral("QLineEdit"), QStringLiteral("QPlainTextEdit"), QStringLiteral("QTextEdit"),
                             QStringLiteral("QComboBox"), QStringLiteral("QAbstractSpinBox")};
  // Repeats filter and state for each type: an empty f with :focus gives "QLineEdit:focus,
  // QPlainTextEdit:focus" and so on. A suffix added once after the joined list would bind to the
  // last type alone.
  auto all = [&](const QString& f, const QString& state) {
    QStringList parts;
    for (const QString& t : types) parts << sel(t, f, state);
    return parts.join(QStringLiteral(", "));
  };
  out += all(filter, {}) + QStringLiteral(
                               " { background-color: %1; color: %2; border: 1.5px solid %3; border-radius: 7px;"
                               " padding: 10px 12px; selection-background-color: %4; selection-color: %1; }\n")
                               .arg(hex(white), hex(ink), hex(line), hex(olive));
  out += all(filter, QStringLiteral(":focus")) + QStringLiteral(" { border-color: %1; }\n").arg(hex(olive));
  out += all(filter, QStringLiteral(":disabled")) +
         QStringLiteral(" { color: %1; background-color: %2; }\n").arg(hex(muted), hex(wash));
  // An error border wins over focus; listed after :focus so it takes precedence.
  out += all(errorFilter, {}) + QStringLiteral(", ") + all(errorFilter, QStringLiteral(":focus")) +
         QStringLiteral(" { border-color: %1; }\n").arg(hex(danger));
  out += QStringLiteral("QComboBox::drop-down { border: none; width: 24px; }\n");
  return out;
}

// QFrame as a type selector also matches subclasses such as QLabel, so in the shared sheet the
// role filter is what keeps card or dialog styling off ordinary labels.
QString frame(const QString& filter, const QString& body) {
  return QStringLiteral("QFrame") + filter + QStringLiteral(" { ") + body + QStringLiteral(" }\n");
}

QString cardBody() {
  return QStringLiteral("background-color: %1; border: 1px solid %2; border-radius: 10px;").arg(hex(white), hex(line));
}
QString dialogBody() {
  return QStringLiteral("background-color: %1; border: none; border-radius: 12px;").arg(hex(white));
}
QString snackBody() {
  return QStringLiteral("background-color: %1; color: %2; border: none; border-radius: 20px;")
      .arg(hex(success), hex(white));
}
QString dividerBody() {
  return QStringLiteral("background-color: %1; border: none; min-height: 1px; max-height: 1px;").arg(hex(line));
}

// Gives for instance [appVariant="primary"]. Qt compares the property's text form, so a bool
// property set to true matches "true".
QString prop(const char* name, const char* value) {
  return QStringLiteral("[%1=\"%2\"]").arg(QLatin1String(name), QLatin1String(value));
}

}  // namespace

// HexRgb drops the alpha channel, so it is used only for fully opaque colours; white at alpha 128
// becomes #80ffffff.
QString cssColor(const QColor& colour) {
  return colour.alpha() == 255 ? colour.name(QColor::HexRgb) : colour.name(QColor::HexArgb);
}

// Edits a copy of the widget's palette, which leaves its other roles as they were. setColor()
// without a colour group writes Active, Inactive and Disabled alike, so a disabled widget gets
// this colour too.
void setTextColour(QWidget* widget, QRgb colour) {
  QPalette pal = widget->palette();
  pal.setColor(QPalette::WindowText, AppColors::color(colour));
  pal.setColor(QPalette::Text, AppColors::color(colour));
  widget->setPalette(pal);
}

AppThemeData AppTheme::light() {
  AppThemeData theme;
  QPalette& p = theme.palette;
  p.setColor(QPalette::Window, color(page));
  p.setColor(QPalette::WindowText, color(ink));
  p.setColor(QPalette::Base, color(white));
  p.setColor(QPalette::AlternateBase, color(wash));
  p.setColor(QPalette::Text, color(ink));
  p.setColor(QPalette::Button, color(white));
  p.setColor(QPalette::ButtonText, color(ink));
  p.setColor(QPalette::BrightText, color(white));
  p.setColor(QPalette::Highlight, color(olive));
  p.setColor(QPalette::HighlightedText, color(white));
  p.setColor(QPalette::Link, color(olive));
  p.setColor(QPalette::PlaceholderText, withOpacity(muted, 0.7));
  p.setColor(QPalette::ToolTipBase, color(ink));
  p.setColor(QPalette::ToolTipText, color(page));
  p.setColor(QPalette::Light, color(white));
  p.setColor(QPalette::Midlight, color(wash));
  p.setColor(QPalette::Mid, color(line));
  p.setColor(QPalette::Dark, color(muted));
  p.setColor(QPalette::Shadow, color(ink));
  // These must follow the calls above: setColor() without a group also writes the Disabled group
  // and would overwrite the muted text.
  for (auto role : {QPalette::WindowText, QPalette::Text, QPalette::ButtonText}) {
    p.setColor(QPalette::Disabled, role, color(muted));
  }
  p.setColor(QPalette::Disabled, QPalette::Button, color(line));

  theme.font = AppTextStyles::bodyMedium().font;

  const char* v = kVariantProperty;
  QString css;
  css += primaryButton(prop(v, "primary"));
  css += outlinedButton(prop(v, "outlined"));
  css += textButton(prop(v, "text"));
  // Fields get the empty filter and are styled without any property, whereas buttons and frames
  // need theirs set to a matching value.
  css += input(QString(), QStringLiteral("[%1=\"true\"]").arg(QLatin1String(kErrorProperty)));
  css += frame(prop(kRoleProperty, "card"), cardBody());
  css += frame(prop(kRoleProperty, "dialog"), dialogBody());
  css += frame(prop(kRoleProperty, "snackBar"), snackBody());
  css += frame(prop(kRoleProperty, "divider"), dividerBody());
  css += QStringLiteral("QToolTip { background-color: %1; color: %2; border: none; padding: 4px 8px; }\n")
             .arg(hex(ink), hex(page));
  theme.styleSheet = css;
  return theme;
}

// A null root is ignored. Each call builds the theme anew, and setStyleSheet() replaces any sheet
// that root had before.
void AppTheme::apply(QWidget* root) {
  if (root == nullptr) return;
  const AppThemeData theme = light();
  root->setPalette(theme.palette);
  root->setFont(theme.font);
  root->setStyleSheet(theme.styleSheet);
}

// update() alone would repaint with the old rules. Unpolishing first makes the style drop what it
// had resolved, then polish() matches the selectors against the current property values.
void AppTheme::repolish(QWidget* widget) {
  if (widget == nullptr) return;
  widget->style()->unpolish(widget);
  widget->style()->polish(widget);
  widget->update();
}

QString AppTheme::primaryButtonStyle() { return primaryButton({}); }
QString AppTheme::outlinedButtonStyle() { return outlinedButton({}); }
QString AppTheme::textButtonStyle() { return textButton({}); }
// The error rule keeps its property filter here as well, so the danger border still follows
// appError.
QString AppTheme::inputStyle() { return input({}, QStringLiteral("[%1=\"true\"]").arg(QLatin1String(kErrorProperty))); }
QString AppTheme::cardStyle() { return frame({}, cardBody()); }
QString AppTheme::dialogStyle() { return frame({}, dialogBody()); }
QString AppTheme::snackBarStyle() { return frame({}, snackBody()); }
QString AppTheme::dividerStyle() { return frame({}, dividerBody()); }

AppTextStyle AppTheme::fieldLabelStyle() { return {appFont(13, AppFontWeight::semibold), color(muted)}; }
AppTextStyle AppTheme::dialogTitleStyle() { return {appFont(18, AppFontWeight::bold), color(ink)}; }
AppTextStyle AppTheme::appBarTitleStyle() { return {appFont(23, AppFontWeight::bold), color(ink)}; }
// Selection changes the colour only, so a label keeps its width when it is chosen.
AppTextStyle AppTheme::navBarLabelStyle(bool selected) {
  return {appFont(11.5, AppFontWeight::semibold), color(selected ? olive : muted)};
}
AppTextStyle AppTheme::snackBarTextStyle() { return {appFont(14, AppFontWeight::semibold), color(white)}; }

}  // namespace korvane
