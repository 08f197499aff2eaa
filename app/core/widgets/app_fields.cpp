/*
 * Builds form inputs as a wrapper that stacks one input box over a hidden error line, and feeds
 * user edits to a change callback. Line inputs share one path: a keystroke reaches the line edit,
 * an optional edit rule may rewrite text and selection, the result is remembered as the starting
 * point for the next edit, and the callback runs last. Text set by the program skips that
 * callback, so a form can fill its fields without hearing its own writes. The date input takes its
 * text from a picker layer, the drop-down paints its own label and chevron, and the suggestion
 * input keeps a reusable list panel outside its own widget tree, which it must place, hide and
 * delete itself.
 */
#include "core/widgets/app_fields.h"

#include "core/utils/number_format.h"

#include <QApplication>
#include <QComboBox>
#include <QHBoxLayout>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPainter>
#include <QPlainTextEdit>
#include <QScrollArea>
#include <QScrollBar>
#include <QStyleOptionComboBox>
#include <QStylePainter>
#include <QTimer>
#include <QVBoxLayout>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/theme/app_typography.h"
#include "core/utils/clock.h"
#include "core/utils/date_format.h"
#include "core/widgets/app_date_picker.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_layer.h"

namespace korvane {

namespace {

const QString kCalendarGlyph = QString(QChar(0xe935));  // calendar_today

}  // namespace

// ---- decoration -----------------------------------------------------------

AppFieldDecoration::Decoration AppFieldDecoration::build(bool enabled, std::optional<QString> errorText,
                                                         QString suffix) {
  return Decoration{enabled, std::move(errorText), std::move(suffix)};
}

QString AppFieldDecoration::inputStyleSheet() { return AppTheme::inputStyle(); }

// The label starts hidden, so it takes no height in the column until apply() shows it. Plain text
// format keeps a message that contains "<" or "&" from being read as markup.
QLabel* AppFieldDecoration::makeErrorLabel(QWidget* parent) {
  auto* label = new QLabel(parent);
  label->setObjectName(QStringLiteral("errorText"));
  label->setWordWrap(true);
  label->setFont(appFont(12.5));
  label->setContentsMargins(12, 6, 12, 0);
  label->setTextFormat(Qt::PlainText);
  setTextColour(label, AppColors::danger);
  label->hide();
  return label;
}

// Either pointer may be null, and its half is then skipped. Whether errorText holds a value
// decides the error state, not what the text says.
void AppFieldDecoration::apply(QWidget* input, QLabel* errorLabel, const Decoration& decoration) {
  if (input != nullptr) {
    input->setEnabled(decoration.enabled);
    const bool error = decoration.errorText.has_value();
    // Qt does not evaluate a style sheet's property selectors again when a dynamic property
    // changes, so the input is repolished by hand. Comparing first spares that work when the state
    // stays the same.
    if (input->property(AppTheme::kErrorProperty).toBool() != error) {
      input->setProperty(AppTheme::kErrorProperty, error);
      AppTheme::repolish(input);
    }
  }
  if (errorLabel != nullptr) {
    errorLabel->setText(decoration.errorText.value_or(QString()));
    errorLabel->setVisible(decoration.errorText.has_value());
  }
}

// ---- AppField -------------------------------------------------------------

AppField::AppField(const QString& label, QWidget* input, QWidget* parent) : QWidget(parent), m_input(input) {
  setObjectName(QStringLiteral("appField"));
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 16);
  column->setSpacing(6);
  m_label = new QLabel(label, this);
  m_label->setObjectName(QStringLiteral("fieldLabel"));
  m_label->setFont(appFont(13, AppFontWeight::semibold));
  m_label->setWordWrap(true);
  setTextColour(m_label, AppColors::muted);
  column->addWidget(m_label);
  // Adding the input to the layout makes this widget its parent, so it is deleted together with
  // the field. A null input leaves the label alone.
  if (input != nullptr) column->addWidget(input);
}

// ---- AppInputField ----------------------------------------------------------

AppInputField::AppInputField(QWidget* parent) : QWidget(parent) {
  auto* column = new QVBoxLayout(this);
  column->setContentsMargins(0, 0, 0, 0);
  column->setSpacing(0);
  // Made here but not yet placed: setInput() adds it after the input, which is what puts the
  // message underneath.
  m_errorLabel = AppFieldDecoration::makeErrorLabel(this);
  setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
}

// Subclasses call this once, at the end of their constructor setup. The cast below relies on the
// base constructor having installed a QVBoxLayout, so that layout must not be swapped for another
// kind.
void AppInputField::setInput(QWidget* input) {
  m_input = input;
  input->setStyleSheet(AppFieldDecoration::inputStyleSheet());
  input->setFont(appFont(14));
  auto* column = static_cast<QVBoxLayout*>(layout());
  column->addWidget(input);
  column->addWidget(m_errorLabel);
  refreshDecoration();
}

void AppInputField::setErrorText(std::optional<QString> errorText) {
  // Forms can set the same error again on each check without a new round of styling.
  if (errorText == m_errorText) return;
  m_errorText = std::move(errorText);
  refreshDecoration();
}

void AppInputField::refreshDecoration() {
  AppFieldDecoration::apply(m_input, m_errorLabel, AppFieldDecoration::build(isEnabled(), m_errorText));
}

void AppInputField::changeEvent(QEvent* event) {
  if (event->type() == QEvent::EnabledChange && m_input != nullptr) AppTheme::repolish(m_input);
  QWidget::changeEvent(event);
}

// ---- AppLineEdit ------------------------------------------------------------

AppLineEdit::AppLineEdit(QWidget* parent) : QLineEdit(parent) {
  connect(this, &QLineEdit::textEdited, this, &AppLineEdit::onTextEdited);
  // These three connections keep m_value equal to the current text and selection, so an edit rule
  // can be given the state before an edit. While m_applying is set, the half-finished states of a
  // programmed change are ignored, and the code that set the flag calls rememberValue()
  // afterwards.
  connect(this, &QLineEdit::textChanged, this, [this] {
    if (!m_applying) rememberValue();
  });
  connect(this, &QLineEdit::cursorPositionChanged, this, [this] {
    if (!m_applying) rememberValue();
  });
  connect(this, &QLineEdit::selectionChanged, this, [this] {
    if (!m_applying) rememberValue();
  });
}

void AppLineEdit::rememberValue() {
  // The selection is stored as a fixed end and a caret end. In "12345" with "23" selected,
  // dragging rightwards gives 1 and 3, while dragging leftwards leaves the caret at 1 and gives 3
  // and 1.
  if (hasSelectedText()) {
    const int start = selectionStart();
    const int end = start + static_cast<int>(selectedText().size());
    // The caret stands at the moving end of the selection.
    m_value = cursorPosition() == start ? TextEditValue{text(), end, start} : TextEditValue{text(), start, end};
  } else {
    m_value = TextEditValue::collapsed(text(), cursorPosition());
  }
}

// Runs for edits by the user, since QLineEdit does not emit textEdited for setText(). It relies on
// textEdited arriving before textChanged: m_value must still hold the state before the edit when
// the rule compares the two.
void AppLineEdit::onTextEdited(const QString& edited) {
  TextEditValue next = TextEditValue::collapsed(edited, cursorPosition());
  if (hasSelectedText()) {
    const int start = selectionStart();
    next = {edited, start, start + static_cast<int>(selectedText().size())};
  }
  if (m_formatter) {
    const TextEditValue out = m_formatter(m_value, next);
    // The text is written back when the rule changed something. setText() clears the undo history
    // and moves the caret, so an edit that the rule accepts as typed is left alone.
    if (out.text != edited || out.selectionBase != next.selectionBase || out.selectionExtent != next.selectionExtent) {
      m_applying = true;
      setText(out.text);
      // A negative position means the rule gave no selection, and the caret goes to the end of the
      // text.
      if (out.selectionBase < 0 || out.selectionExtent < 0) {
        setCursorPosition(static_cast<int>(out.text.size()));
      } else if (out.selectionBase == out.selectionExtent) {
        setCursorPosition(out.selectionBase);
      } else {
        // The length may be negative: base 3 and extent 1 give setSelection(3, -2), which selects
        // the same characters but leaves the caret at 1.
        setSelection(out.selectionBase, out.selectionExtent - out.selectionBase);
      }
      m_applying = false;
    }
  }
  // The signals raised while m_applying was set were ignored, so the final state is recorded here,
  // before the callback can read or change the field.
  rememberValue();
  if (m_onChanged) {
    // The copy keeps the function alive while it runs, even if it installs another callback on
    // this input.
    const TextCallback callback = m_onChanged;
    callback(text());
  }
}

// setText() emits textChanged but not textEdited, so neither the edit rule nor the change callback
// runs. The value is taken as given, without regrouping.
void AppLineEdit::setValueText(const QString& value) {
  m_applying = true;
  setText(value);
  m_applying = false;
  rememberValue();
}

void AppLineEdit::setSuffixText(const QString& suffix) {
  // An empty suffix removes the label and gives its room back to the text. A later call with a
  // suffix makes a new label.
  if (suffix.isEmpty()) {
    delete m_suffix;
    m_suffix = nullptr;
    setTextMargins(0, 0, 0, 0);
    return;
  }
  if (m_suffix == nullptr) {
    m_suffix = new QLabel(this);
    m_suffix->setObjectName(QStringLiteral("suffix"));
    // Clicks on the suffix fall through to the input, so tapping the calendar icon of a date field
    // counts as a tap on the field.
    m_suffix->setAttribute(Qt::WA_TransparentForMouseEvents);
  }
  m_suffix->setFont(appFont(13, AppFontWeight::semibold));
  setTextColour(m_suffix, AppColors::muted);
  m_suffix->setText(suffix);
  m_suffix->adjustSize();
  placeSuffix();
  // A label made inside an input that is already on screen stays hidden
  // until shown (a currency chosen after the form opened).
  m_suffix->show();
}

void AppLineEdit::setSuffixGlyph(const QString& glyph) {
  // setSuffixText() sets the text font and places the label by that size. The icon font has other
  // metrics, so the label is measured and placed again below.
  setSuffixText(glyph);
  if (m_suffix == nullptr) return;
  m_suffix->setFont(iconFont(16));
  m_suffix->adjustSize();
  placeSuffix();
}

// Must run again whenever the size, the direction or the suffix changes, because the label is
// positioned by hand and not by a layout. In an input 200 px wide, a 20 px suffix sits at x = 167
// in a left-to-right window and at x = 13 in a right-to-left one, with 28 px kept free of text.
void AppLineEdit::placeSuffix() {
  if (m_suffix == nullptr) return;
  const QSize size = m_suffix->sizeHint();
  // The end of the input in the right-to-left form is its left side.
  const bool endIsLeft = window()->layoutDirection() == Qt::RightToLeft;
  const int inset = 13;  // the box's inner margin and border
  const int x = endIsLeft ? inset : width() - inset - size.width();
  m_suffix->setGeometry(x, (height() - size.height()) / 2, size.width(), size.height());
  const int room = size.width() + 8;
  // Text margins follow the widget's own direction.
  const bool leftIsLeading = layoutDirection() == Qt::LeftToRight;
  // A number field is left to right even in a right-to-left window. There the suffix is at the
  // left and left is also the leading side, so the room goes into the left margin.
  if (endIsLeft == leftIsLeading) {
    setTextMargins(room, 0, 0, 0);
  } else {
    setTextMargins(0, 0, room, 0);
  }
}

bool AppLineEdit::event(QEvent* event) {
  if (event->type() == QEvent::KeyPress && m_onTap) {
    // The date field opens its picker from the keyboard too.
    auto* key = static_cast<QKeyEvent*>(event);
    // With any modifier held the key goes on to QLineEdit as usual. Without a tap handler this
    // whole branch is passed over, so Space types a space.
    if ((key->key() == Qt::Key_Space || key->key() == Qt::Key_F4) && key->modifiers() == Qt::NoModifier) {
      m_onTap();
      return true;
    }
  }
  if (event->type() == QEvent::LayoutDirectionChange || event->type() == QEvent::ParentChange) placeSuffix();
  return QLineEdit::event(event);
}

void AppLineEdit::mousePressEvent(QMouseEvent* event) {
  m_pressed = event->button() == Qt::LeftButton;
  m_pressPos = event->position().toPoint();
  QLineEdit::mousePressEvent(event);
}

// A tap is a left press and release whose horizontal and vertical movement add up to less than the
// drag distance. With a distance of 10, moving 4 and 5 px is a tap, while 6 and 5 px is a drag,
// and the selection made by dragging stays.
void AppLineEdit::mouseReleaseEvent(QMouseEvent* event) {
  QLineEdit::mouseReleaseEvent(event);
  const bool tap = m_pressed && event->button() == Qt::LeftButton &&
                   (event->position().toPoint() - m_pressPos).manhattanLength() < QApplication::startDragDistance();
  m_pressed = false;
  if (!tap || !isEnabled()) return;
  if (m_onTap) {
    m_onTap();
  } else {
    // A tap selects the whole text, so that typing replaces it.
    selectAll();
  }
}

void AppLineEdit::resizeEvent(QResizeEvent* event) {
  QLineEdit::resizeEvent(event);
  placeSuffix();
}

// ---- AppTextField -----------------------------------------------------------

AppTextField::AppTextField(int lines, QWidget* parent) : AppInputField(parent), m_lines(qMax(1, lines)) {
  setObjectName(QStringLiteral("appTextField"));
  if (m_lines == 1) {
    m_line = new AppLineEdit(this);
    m_line->setObjectName(QStringLiteral("input"));
    m_line->setOnChanged([this](const QString& text) {
      if (m_onChanged) m_onChanged(text);
    });
    connect(m_line, &QLineEdit::returnPressed, this, [this] {
      if (m_onSubmitted) m_onSubmitted(m_line->text());
    });
    setInput(m_line);
  } else {
    m_multi = new QPlainTextEdit(this);
    m_multi->setObjectName(QStringLiteral("input"));
    m_multi->setTabChangesFocus(true);
    m_multi->setFont(appFont(14));
    const int lineHeight = QFontMetrics(appFont(14)).lineSpacing();
    // The height is fixed at the asked number of lines plus 31 px: with a line spacing of 20,
    // three lines give 91 px. Longer text scrolls inside the box.
    m_multi->setFixedHeight(lineHeight * m_lines + 2 * 10 + 3 + 8);
    connect(m_multi, &QPlainTextEdit::textChanged, this, [this] {
      // QPlainTextEdit has no length limit of its own, so the surplus is cut after the change.
      // With a limit of 10, pasting up to 12 characters with the caret at 12 leaves 10 and moves
      // the caret to 10. Characters are lost from the end of the text, even when the typing
      // happened in the middle.
      if (m_maxLength > 0 && m_multi->toPlainText().size() > m_maxLength) {
        QTextCursor cursor = m_multi->textCursor();
        const int position = qMin(cursor.position(), m_maxLength);
        // Without the blocker, setPlainText() would emit textChanged and enter this handler again.
        // It ends with this block, so the change is reported once below, with the shortened text.
        const QSignalBlocker block(m_multi);
        m_multi->setPlainText(m_multi->toPlainText().left(m_maxLength));
        cursor = m_multi->textCursor();
        cursor.setPosition(position);
        m_multi->setTextCursor(cursor);
      }
      if (m_onChanged && !m_multi->property("settingText").toBool()) m_onChanged(m_multi->toPlainText());
    });
    setInput(m_multi);
  }
}

QString AppTextField::text() const { return m_line != nullptr ? m_line->text() : m_multi->toPlainText(); }

void AppTextField::setText(const QString& text) {
  if (m_line != nullptr) {
    m_line->setValueText(text);
  } else {
    // The property silences the change callback, while the length check in the textChanged handler
    // still runs. This matches what setValueText() does for a single line.
    m_multi->setProperty("settingText", true);
    m_multi->setPlainText(text);
    m_multi->setProperty("settingText", false);
  }
}

void AppTextField::setOnChanged(TextCallback onChanged) { m_onChanged = std::move(onChanged); }
void AppTextField::setOnSubmitted(TextCallback onSubmitted) { m_onSubmitted = std::move(onSubmitted); }

void AppTextField::setMaxLength(int maxLength) {
  m_maxLength = qMax(0, maxLength);
  // QLineEdit would take a limit of 0 as room for no characters at all, so "no limit" becomes
  // 32767, the default of QLineEdit.
  if (m_line != nullptr) m_line->setMaxLength(m_maxLength > 0 ? m_maxLength : 32767);
}

void AppTextField::setInputFormatter(InputFormatter formatter) {
  // Edit rules work through AppLineEdit. With several lines the rule is dropped.
  if (m_line != nullptr) m_line->setFormatter(std::move(formatter));
}

void AppTextField::showEvent(QShowEvent* event) {
  AppInputField::showEvent(event);
  // The focus is taken at the first show with autofocus on. Hiding the form and showing it again
  // leaves the focus wherever the user put it.
  if (m_autofocus && !m_autofocused) {
    m_autofocused = true;
    QPointer<QWidget> input = m_input;
    // Waits for the event loop, so that focus changes made while the form is being shown do not
    // override this one. The guarded pointer covers an input deleted in the meantime.
    QTimer::singleShot(0, this, [input] {
      if (input) input->setFocus(Qt::OtherFocusReason);
    });
  }
}

// ---- AppNumberField ---------------------------------------------------------

AppNumberField::AppNumberField(QWidget* parent) : AppInputField(parent) {
  setObjectName(QStringLiteral("appNumberField"));
  m_line = new AppLineEdit(this);
  m_line->setObjectName(QStringLiteral("input"));
  // Numbers read left to right inside the right-to-left form.
  m_line->setLayoutDirection(Qt::LeftToRight);
  m_line->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
  m_line->setInputMethodHints(Qt::ImhFormattedNumbersOnly);
  m_line->setFormatter(&ThousandsSeparatorFormatter::formatEditUpdate);
  setInput(m_line);
}

// Keeps the number and its displayed text as a pair. value() compares against this exact text, so
// both have to be set together.
void AppNumberField::setInitialValue(std::optional<double> value) {
  m_initialValue = value;
  m_initialText = formatForInput(value);
  m_hasInitial = true;
  m_line->setValueText(m_initialText);
}

std::optional<double> AppNumberField::value() const {
  // The test is on the text, not on whether the user typed. Changing a digit and then restoring it
  // also gives back the unrounded initial value, and an initial value of none stays none.
  if (m_hasInitial && m_line->text() == m_initialText) return m_initialValue;
  return parseNumber(m_line->text());
}

// ---- AppDateField -----------------------------------------------------------

AppDateField::AppDateField(QWidget* parent) : AppInputField(parent) {
  setObjectName(QStringLiteral("appDateField"));
  m_line = new AppLineEdit(this);
  m_line->setObjectName(QStringLiteral("input"));
  // The text cannot be typed, so changes by the user come through the picker, and openPicker()
  // runs the change callback itself.
  m_line->setReadOnly(true);
  // The day reads from the start side, whatever the digits' own direction.
  m_line->setAlignment(Qt::AlignAbsolute | Qt::AlignRight | Qt::AlignVCenter);
  m_line->setCursor(Qt::PointingHandCursor);
  m_line->setSuffixGlyph(kCalendarGlyph);
  m_line->setOnTap([this] { openPicker(); });
  setInput(m_line);
}

// Text that does not parse as a date, such as an empty field, makes the picker start at today,
// taken from the set clock or else from the system clock.
DatePickerLayer* AppDateField::openPicker() {
  if (!isEnabled()) return nullptr;
  const std::optional<QDateTime> parsed = parseDate(m_line->text());
  const Clock& clock = m_clock != nullptr ? *m_clock : systemClock();
  const QDate initial = parsed ? parsed->date() : clock.now().date();
  auto* picker = new DatePickerLayer(this, initial, minSelectableDate().date(), maxSelectableDate().date());
  // With this field as the context object, Qt drops the connection when the field is destroyed, so
  // a picker closing later cannot reach a dead field.
  connect(picker, &ModalLayer::closed, this, [this](const QVariant& result) {
    if (!result.isValid()) return;  // cancelled: nothing changes
    // Noon exists on every day, while midnight can be skipped by a daylight saving change in some
    // time zones.
    const QString text = formatDate(QDateTime(result.toDate(), QTime(12, 0)));
    // setValueText() is silent, so the callback is called by hand, after the field already holds
    // the new day.
    m_line->setValueText(text);
    if (m_onChanged) m_onChanged(text);
  });
  return picker;
}

// ---- AppDropdown ------------------------------------------------------------

namespace {

// The drop-down with its chevron at the end side.
class ChevronComboBox : public QComboBox {
 public:
  using QComboBox::QComboBox;

 protected:
  void paintEvent(QPaintEvent*) override {
    // The box from the style, the chosen label at the start side (the
    // style would put a label that begins with "$" at the wrong end), the
    // chevron at the end side.
    QStylePainter painter(this);
    QStyleOptionComboBox option;
    initStyleOption(&option);
    const QString label = option.currentText;
    // The label is saved and then cleared from the option, so the style draws the box without it.
    option.currentText.clear();
    painter.drawComplexControl(QStyle::CC_ComboBox, option);
    const bool rtl = layoutDirection() == Qt::RightToLeft;
    // Leaves 40 px on the chevron's side and 14 px on the other. At a width of 200 the text gets
    // 146 px, starting at x = 14 left to right or x = 40 right to left, and the 24 px chevron box
    // stays clear of it.
    const QRect textBox = rect().adjusted(rtl ? 40 : 14, 0, rtl ? -14 : -40, 0);
    painter.setFont(font());
    painter.setPen(AppColors::color(isEnabled() ? AppColors::ink : AppColors::muted));
    // The side is already chosen from the direction. AlignAbsolute stops Qt from mirroring it a
    // second time in a right-to-left layout.
    painter.drawText(textBox, Qt::AlignVCenter | (rtl ? Qt::AlignRight : Qt::AlignLeft) | Qt::AlignAbsolute,
                     fontMetrics().elidedText(label, Qt::ElideRight, textBox.width()));
    painter.setFont(iconFont(20));
    painter.setPen(AppColors::color(isEnabled() ? AppColors::muted : AppColors::line));
    const QRect chevron = rtl ? QRect(8, 0, 24, height()) : QRect(width() - 32, 0, 24, height());
    painter.drawText(chevron, Qt::AlignCenter, QString(QChar(0xe5cf)));  // expand_more
  }
};

}  // namespace

AppDropdown::AppDropdown(QWidget* parent) : AppInputField(parent) {
  setObjectName(QStringLiteral("appDropdown"));
  m_combo = new ChevronComboBox(this);
  m_combo->setObjectName(QStringLiteral("input"));
  m_combo->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Fixed);
  setTextColour(m_combo, AppColors::ink);
  // activated is emitted for choices by the user and not for setCurrentIndex(). It also comes when
  // the entry already selected is chosen again, so the handler can receive an unchanged index.
  connect(m_combo, &QComboBox::activated, this, [this](int index) {
    if (m_onChosen) m_onChosen(index);
  });
  setInput(m_combo);
}

void AppDropdown::setOptions(const QStringList& labels, int current) {
  // Clearing and refilling moves the current index several times. The blocker hides those steps
  // from anything connected to the combo box. An index of -1 leaves nothing selected.
  const QSignalBlocker block(m_combo);
  m_combo->clear();
  m_combo->addItems(labels);
  m_combo->setCurrentIndex(current);
}

int AppDropdown::currentIndex() const { return m_combo->currentIndex(); }

// ---- AppSuggestField --------------------------------------------------------

QStringList suggestionsFor(const QString& text, const QStringList& suggestions) {
  const QString needle = text.trimmed();
  if (needle.isEmpty()) return {};
  QStringList result;
  for (const QString& s : suggestions) {
    if (s.contains(needle, Qt::CaseSensitive)) result << s;
  }
  return result;
}

namespace {

// The white panel under a suggest field: elevation 4, radius 7, at most
// 220 px high; a tap on an entry chooses it. Made once per field and kept:
// typing only changes its entries, so that the letters of fast typing never
// wait for a new panel to be built.
class SuggestionPanel : public QWidget {
 public:
  // Margin around the white card where the shadow is painted. The panel is larger than its card by
  // this much on all four sides, and refreshSuggestions() shifts it back to line the card up with
  // the input.
  static constexpr int kShadow = 8;
  static constexpr int kMaxListHeight = 220;

  SuggestionPanel(QWidget* parent, std::function<void(const QString&)> onChoose)
      : QWidget(parent), m_onChoose(std::move(onChoose)) {
    setObjectName(QStringLiteral("suggestionPanel"));
    setAttribute(Qt::WA_NoSystemBackground);
    // A tap on the list leaves the focus in the field.
    setFocusPolicy(Qt::NoFocus);
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(kShadow, kShadow, kShadow, kShadow);
    m_scroll = new QScrollArea(this);
    m_scroll->setFocusPolicy(Qt::NoFocus);
    m_scroll->setFrameShape(QFrame::NoFrame);
    m_scroll->setWidgetResizable(true);
    m_scroll->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    m_scroll->setStyleSheet(modalScrollStyle());
    m_scroll->viewport()->setAutoFillBackground(false);
    auto* list = new QWidget;
    m_column = new QVBoxLayout(list);
    m_column->setContentsMargins(0, 0, 0, 0);
    m_column->setSpacing(0);
    // The stretch stays last and takes up spare height, so the entries keep to the top.
    m_column->addStretch(1);
    m_scroll->setWidget(list);
    outer->addWidget(m_scroll);
  }

  // Shows these entries, reusing the labels of the previous ones.
  void setEntries(const QStringList& entries) {
    // Labels are added when the list grows and are hidden, not deleted, when it shrinks: going
    // from five entries to two leaves three hidden labels ready for the next letter.
    while (m_labels.size() < entries.size()) {
      auto* label = new QLabel(m_scroll->widget());
      label->setObjectName(QStringLiteral("suggestion"));
      label->setTextFormat(Qt::PlainText);
      label->setFont(appFont(14));
      label->setContentsMargins(12, 9, 12, 9);
      label->setCursor(Qt::PointingHandCursor);
      setTextColour(label, AppColors::ink);
      label->installEventFilter(this);
      // The index is the label count before appending, which places the new label after the others
      // and ahead of the stretch.
      m_column->insertWidget(static_cast<int>(m_labels.size()), label);
      m_labels.append(label);
    }
    m_listHeight = 0;
    for (qsizetype i = 0; i < m_labels.size(); ++i) {
      QLabel* label = m_labels[i];
      const bool used = i < entries.size();
      if (used) {
        label->setText(entries[i]);
        m_listHeight += label->sizeHint().height();
      }
      label->setVisible(used);
    }
    m_scroll->setVerticalScrollBarPolicy(m_listHeight <= kMaxListHeight ? Qt::ScrollBarAlwaysOff
                                                                        : Qt::ScrollBarAsNeeded);
    // A new set of entries starts at its top, even if the previous one had been scrolled down.
    m_scroll->verticalScrollBar()->setValue(0);
  }

  // A list that fits shows whole, with no scroll bar.
  int panelHeight() const { return (m_listHeight <= kMaxListHeight ? m_listHeight + 2 : kMaxListHeight) + 2 * kShadow; }

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override {
    if (event->type() == QEvent::MouseButtonRelease) {
      if (auto* label = qobject_cast<QLabel*>(watched); label && m_labels.contains(label)) {
        const QString chosen = label->text();
        // The callback is copied before the call and no member is used after it, so the call does
        // not depend on this panel outliving it.
        const auto choose = m_onChoose;
        choose(chosen);
        return true;
      }
    }
    return QWidget::eventFilter(watched, event);
  }

  void paintEvent(QPaintEvent*) override {
    QPainter painter(this);
    painter.setRenderHint(QPainter::Antialiasing);
    const QRectF card = QRectF(rect()).adjusted(kShadow, kShadow, -kShadow, -kShadow);
    paintSoftShadow(painter, card, 7, {QColor::fromRgba(0x3D000000), QPointF(0, 2), 6});
    painter.setPen(Qt::NoPen);
    painter.setBrush(Qt::white);
    painter.drawRoundedRect(card, 7, 7);
  }

 private:
  QScrollArea* m_scroll;
  QVBoxLayout* m_column;
  QList<QLabel*> m_labels;
  std::function<void(const QString&)> m_onChoose;
  int m_listHeight = 0;
};

}  // namespace

AppSuggestField::AppSuggestField(QStringList suggestions, QWidget* parent)
    : AppInputField(parent), m_suggestions(std::move(suggestions)) {
  setObjectName(QStringLiteral("appSuggestField"));
  m_line = new AppLineEdit(this);
  m_line->setObjectName(QStringLiteral("input"));
  // This takes the line edit's one change callback. Setting another through lineEdit() would stop
  // the suggestions from updating.
  m_line->setOnChanged([this](const QString&) { refreshSuggestions(); });
  m_line->installEventFilter(this);
  setInput(m_line);
}

AppSuggestField::~AppSuggestField() {
  hidePanel();
  // The panel is a child of the layer or window it lies over, not of this field, so it has to be
  // deleted here. If that host went first, the guarded pointer is already null.
  delete m_panel.data();
}

QWidget* AppSuggestField::suggestionPanel() const { return m_panel && !m_panel->isHidden() ? m_panel.data() : nullptr; }

void AppSuggestField::choose(const QString& suggestion) {
  hidePanel();
  // Setting the value does not run the change callback, so the list is not opened again by its own
  // choice.
  m_line->setValueText(suggestion);
  m_line->setCursorPosition(static_cast<int>(suggestion.size()));
}

void AppSuggestField::hidePanel() {
  // Forgetting the shown entries makes the next opening fill the panel again. Removing the
  // application filter is harmless when it was not installed, so this can be called at any time.
  m_shown.clear();
  if (m_panel) m_panel->hide();
  qApp->removeEventFilter(this);
}

void AppSuggestField::refreshSuggestions() {
  const QStringList shown = suggestionsFor(m_line->text(), m_suggestions);
  // The focus test keeps a list from opening for an input the user has already left.
  if (shown.isEmpty() || !m_line->hasFocus()) {
    hidePanel();
    return;
  }
  // Over the dialog, not inside the scrolled form, so it is never clipped.
  QWidget* host = ModalLayer::enclosing(this);
  if (host == nullptr) host = ModalLayer::overlayHostOf(this);
  // If the field now belongs to another host, the old panel would lie over the wrong widget.
  // Deleting it clears the guarded pointer, and the next block builds a new one.
  if (m_panel && m_panel->parentWidget() != host) delete m_panel.data();
  if (!m_panel) {
    QPointer<AppSuggestField> self(this);
    m_panel = new SuggestionPanel(host, [self](const QString& chosen) {
      if (self) self->choose(chosen);
    });
  }
  auto* panel = static_cast<SuggestionPanel*>(m_panel.data());
  if (shown != m_shown) panel->setEntries(shown);
  m_shown = shown;
  const QPoint below = m_line->mapTo(host, QPoint(0, m_line->height()));
  const int k = SuggestionPanel::kShadow;
  // The card starts 4 px under the input and is as wide as it. For an input 300 px wide whose
  // lower left corner is at (20, 100), the panel is placed at (12, 96) with a width of 316, and
  // its 8 px margins hold the shadow.
  panel->setGeometry(below.x() - k, below.y() + 4 - k, m_line->width() + 2 * k, panel->panelHeight());
  // The filter is installed on opening and not at each letter. Qt calls the filter installed last
  // first, which is what gives it precedence over earlier ones.
  if (panel->isHidden()) {
    panel->show();
    // Esc closes the open list before it reaches the modal (the key layer
    // filters the application's keys, so this filter goes in front of it).
    qApp->installEventFilter(this);
  }
  panel->raise();
}

bool AppSuggestField::eventFilter(QObject* watched, QEvent* event) {
  const QEvent::Type type = event->type();
  if (watched == m_line && (type == QEvent::KeyPress || type == QEvent::ShortcutOverride) && suggestionPanel()) {
    auto* key = static_cast<QKeyEvent*>(event);
    if (key->key() == Qt::Key_Escape && (key->modifiers() & ~Qt::KeypadModifier) == Qt::NoModifier) {
      // Accepting the ShortcutOverride tells Qt that the input wants Esc as a key, so no shortcut
      // fires and a KeyPress follows. That second event closes the list. Once it is closed,
      // suggestionPanel() is null and the next Esc passes through.
      key->accept();
      if (type == QEvent::KeyPress) hidePanel();
      return true;
    }
  }
  if (watched == m_line && type == QEvent::FocusOut) {
    // A tap on an entry does not take the focus, so it is chosen first.
    hidePanel();
  }
  return AppInputField::eventFilter(watched, event);
}

}  // namespace korvane
