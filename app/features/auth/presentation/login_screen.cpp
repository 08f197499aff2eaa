/*
 * Builds the sign-in page and keeps it in step with the auth notifier. The constructor lays out
 * the card and ties the notifier's change signal to refresh(), which derives the disabled fields,
 * the button's loading look and the error box from the notifier's state. The button and a
 * submitted password field both run _submit(), which checks the input and starts the login; the
 * outcome comes back through refresh(), not as a result. The first focus goes to the user name as
 * soon as the page is visible and the field is enabled, whichever happens last.
 */
#include "features/auth/presentation/login_screen.h"

#include <QAction>
#include <QLabel>
#include <QPainter>
#include <QPixmap>
#include <QVBoxLayout>

#include "core/theme/app_theme.h"
#include "core/utils/uncaught_errors.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "features/auth/data/auth_session_model.h"
#include "features/auth/domain/auth_exception.h"
#include "features/auth/domain/auth_notifier.h"
#include "features/auth/presentation/centred_page.h"

namespace korvane {

namespace {

const QString kEyeOpenGlyph = QString(QChar(0xe8f4));     // visibility
const QString kEyeCrossedGlyph = QString(QChar(0xe8f5));  // visibility_off

QIcon glyphIcon(const QString& glyph) {
  QPixmap pixmap(QSize(40, 40));
  // With a ratio of 2 the 40 x 40 pixels are painted as 20 x 20 logical units, so the rectangle
  // below covers the whole pixmap.
  pixmap.setDevicePixelRatio(2);
  // A new pixmap holds undefined pixels, so it is cleared before the glyph is drawn.
  pixmap.fill(Qt::transparent);
  QPainter p(&pixmap);
  p.setFont(iconFont(18));
  p.setPen(AppColors::color(AppColors::muted));
  p.drawText(QRect(0, 0, 20, 20), Qt::AlignCenter, glyph);
  return QIcon(pixmap);
}

QLabel* textLabel(const QString& text, const QFont& font, QRgb colour, QWidget* parent) {
  auto* label = new QLabel(text, parent);
  label->setFont(font);
  label->setAlignment(Qt::AlignCenter);
  // The error box shows messages carried by exceptions; plain text keeps any markup in them from
  // being rendered.
  label->setTextFormat(Qt::PlainText);
  QPalette p = label->palette();
  p.setColor(QPalette::WindowText, AppColors::color(colour));
  label->setPalette(p);
  return label;
}

}  // namespace

LoginScreen::LoginScreen(const AuthPageServices& services, QWidget* parent) : QWidget(parent), m_auth(services.auth()) {
  setObjectName(QStringLiteral("LoginScreen"));
  // Qt no longer clears the background with this set, so paintEvent() must fill the whole
  // rectangle.
  setAttribute(Qt::WA_OpaquePaintEvent);

  auto* card = new QFrame;
  card->setObjectName(QStringLiteral("loginCard"));
  // Maximum makes the size hint the upper limit: the card may widen but does not grow taller than
  // its content.
  card->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Maximum);
  // The selector names the card because QLabel is a QFrame too: a bare QFrame rule would also
  // style the labels inside.
  card->setStyleSheet(QStringLiteral("QFrame#loginCard { background: #FFFFFF; border-radius: 16px; }"));
  auto* column = new QVBoxLayout(card);
  column->setContentsMargins(32, 32, 32, 32);
  column->setSpacing(0);

  column->addWidget(textLabel(QStringLiteral("كورفان"), appFont(34, AppFontWeight::bold), AppColors::ink, card));
  column->addSpacing(4);
  column->addWidget(textLabel(QStringLiteral("لإدارة التعهدات والحسابات"), appFont(13.5), AppColors::muted, card));
  column->addSpacing(28);
  auto* heading = textLabel(QStringLiteral("تسجيل الدخول"), appFont(19, AppFontWeight::bold), AppColors::ink, card);
  // Replaces the centring of textLabel(); the leading edge follows the layout direction, so it is
  // the right side in a right-to-left layout.
  heading->setAlignment(Qt::AlignLeading | Qt::AlignVCenter);
  column->addWidget(heading);
  column->addSpacing(18);

  m_username = new AppTextField(1, card);
  m_username->setObjectName(QStringLiteral("usernameField"));
  m_username->lineEdit()->setPlaceholderText(QStringLiteral("أدخل اسم المستخدم..."));
  m_username->setOnChanged([this](const QString&) { m_username->setErrorText(std::nullopt); });
  // m_password is assigned only further down; the lambda captures this and reads the member when
  // it runs, by which time it is set.
  m_username->setOnSubmitted([this](const QString&) { m_password->lineEdit()->setFocus(Qt::TabFocusReason); });
  column->addWidget(new AppField(QStringLiteral("اسم المستخدم"), m_username, card));

  m_password = new AppTextField(1, card);
  m_password->setObjectName(QStringLiteral("passwordField"));
  m_password->lineEdit()->setPlaceholderText(QStringLiteral("أدخل كلمة المرور..."));
  m_password->setOnChanged([this](const QString&) { m_password->setErrorText(std::nullopt); });
  m_password->setOnSubmitted([this](const QString&) { _submit(); });
  m_eye = m_password->lineEdit()->addAction(glyphIcon(kEyeCrossedGlyph), QLineEdit::TrailingPosition);
  m_eye->setObjectName(QStringLiteral("passwordVisibilityAction"));
  connect(m_eye, &QAction::triggered, this, [this] { setPasswordHidden(!m_obscure); });
  column->addWidget(new AppField(QStringLiteral("كلمة المرور"), m_password, card));
  // Must follow the creation of m_password and m_eye, as it writes to both. The initial value of
  // m_obscure alone would leave the line edit showing its text.
  setPasswordHidden(true);

  m_errorBox = textLabel(QString(), appFont(13.5, AppFontWeight::semibold), AppColors::error, card);
  m_errorBox->setObjectName(QStringLiteral("loginErrorBox"));
  m_errorBox->setWordWrap(true);
  m_errorBox->setContentsMargins(12, 10, 12, 10);
  m_errorBox->setStyleSheet(QStringLiteral("QLabel#loginErrorBox { background: %1; border-radius: 8px; }")
                                .arg(cssColor(AppColors::blend(AppColors::white, AppColors::error, 0.08))));
  column->addWidget(m_errorBox);
  column->addSpacing(16);

  m_button = new AppButton(QStringLiteral("تسجيل الدخول"), [this] { _submit(); });
  m_button->setObjectName(QStringLiteral("loginButton"));
  m_button->setFullWidth(true);
  column->addWidget(m_button);

  placeCentred(this, card, kCardMaxWidth, 24);

  connect(&m_auth, &NotifierBase::changed, this, &LoginScreen::refresh);
  // The signal reports later changes only, while the notifier may already be loading or hold an
  // error when the page is built.
  refresh();
}

// Runs each time the page is shown again; once the first focus has been given, later shows leave
// the focus where it is.
void LoginScreen::showEvent(QShowEvent* event) {
  QWidget::showEvent(event);
  // Not in the constructor: the page is not in its window yet, and a focus
  // given there never reaches the window.
  if (m_firstFocusTaken) return;
  m_firstFocusPending = true;
  takeFirstFocus();
}

void LoginScreen::takeFirstFocus() {
  // While the stored session is still read the fields are disabled and take
  // no focus: the end of the loading gives it.
  if (!m_firstFocusPending || !isVisible() || !m_username->lineEdit()->isEnabled()) return;
  // Clearing the request matters because refresh() calls this after each change: otherwise the end
  // of a failed login would pull the focus back to the user name.
  m_firstFocusPending = false;
  m_firstFocusTaken = true;
  m_username->lineEdit()->setFocus(Qt::OtherFocusReason);
}

void LoginScreen::setPasswordHidden(bool hidden) {
  m_obscure = hidden;
  m_password->lineEdit()->setEchoMode(hidden ? QLineEdit::Password : QLineEdit::Normal);
  // A crossed eye while the text is hidden, an open one while it shows.
  m_eye->setIcon(glyphIcon(hidden ? kEyeCrossedGlyph : kEyeOpenGlyph));
  // The text names what the next press will do, so it is the opposite of the current state.
  m_eye->setText(hidden ? QStringLiteral("إظهار كلمة المرور") : QStringLiteral("إخفاء كلمة المرور"));
}

void LoginScreen::_submit() {
  // The password field can submit without the button, so the guard against a second login during
  // loading sits here.
  if (m_auth.state().isLoading()) return;
  // Trimming serves the check only: a name of three spaces counts as missing, but one with a space
  // at its end is passed on as typed. A password of spaces counts as given.
  const bool usernameMissing = m_username->text().trimmed().isEmpty();
  const bool passwordMissing = m_password->text().isEmpty();
  // Both fields are marked before the return, so two empty fields show two errors at once; a
  // filled one loses its old mark.
  m_username->setErrorText(usernameMissing ? std::optional<QString>(kRequired) : std::nullopt);
  m_password->setErrorText(passwordMissing ? std::optional<QString>(kRequired) : std::nullopt);
  if (usernameMissing || passwordMissing) return;
  if (QWidget* focused = focusWidget()) focused->clearFocus();
  // The password comes first and the user name second. Both are strings, so a swap would compile
  // without complaint.
  runDetached(m_auth.login(m_password->text(), m_username->text()), "login");
}

// Rethrows the stored exception to sort it by type. The hasError() check has to come first, since
// rethrowing a null exception pointer is undefined. Types not named here fall through to the
// general text at the end.
std::optional<QString> LoginScreen::_errorMessage(const AsyncValue<AuthStatus>& state) {
  if (!state.hasError()) return std::nullopt;
  try {
    std::rethrow_exception(state.error());
  } catch (const AuthException& e) {
    return e.message();
  } catch (const AuthAnswerFormatError&) {
    return kFallbackError;
  } catch (...) {
  }
  return kLoginFailed;
}

void LoginScreen::refresh() {
  const bool loading = m_auth.state().isLoading();
  m_username->setEnabled(!loading);
  m_password->setEnabled(!loading);
  m_button->setLoading(loading);
  std::optional<QString> error = _errorMessage(m_auth.state());
  // An actual error wins over the notice of an ended session, and the notice stays away while an
  // attempt is loading.
  if (!error && !loading && m_auth.sessionEnded()) error = kSessionEnded;
  m_errorBox->setText(error.value_or(QString()));
  m_errorBox->setVisible(error.has_value());
  // Must come after the fields are enabled above: when the page was shown during loading, this
  // call is the one that gives the first focus.
  takeFirstFocus();
}

void LoginScreen::paintEvent(QPaintEvent*) {
  QPainter p(this);
  p.fillRect(rect(), AppColors::color(AppColors::ink));
}

}  // namespace korvane
