#pragma once

// The fields of the modal forms. Each wraps one input with the shared
// decoration (white box, 1.5 px border in the line colour, olive when
// focused, danger red with the message under it when in error, wash when
// disabled) and reports user edits through its change callback; the form
// owns the values and reads them with text()/value().
//
//   auto* name = new AppTextField;           name->setMaxLength(200);
//   name->setOnChanged(onFieldChanged("name"));
//   layout->addWidget(new AppField("اسم الورشة / المعلم", name));

#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QString>
#include <QStringList>
#include <QWidget>

#include <functional>
#include <optional>
#include <utility>
#include <vector>

#include "core/utils/number_input_formatter.h"

class QComboBox;
class QPlainTextEdit;

namespace korvane {

class Clock;

using TextCallback = std::function<void(const QString&)>;
// An edit rule: the value to show after the user changed the first value
// into the second.
using InputFormatter = std::function<TextEditValue(const TextEditValue& oldValue, const TextEditValue& newValue)>;

// The shared decoration of the text, number and date inputs.
class AppFieldDecoration {
 public:
  struct Decoration {
    bool enabled = true;
    std::optional<QString> errorText;
    QString suffix;
  };

  static Decoration build(bool enabled, std::optional<QString> errorText, QString suffix = {});

  // Styles an input box (enabled/disabled, error border) and its error line.
  static void apply(QWidget* input, QLabel* errorLabel, const Decoration& decoration);
  // The style sheet of an input box; error borders by the theme's error property.
  static QString inputStyleSheet();
  // The error line under an input: danger red, 12.5 px.
  static QLabel* makeErrorLabel(QWidget* parent);
};

// A label above one input, 16 px below the whole.
class AppField : public QWidget {
  Q_OBJECT

 public:
  AppField(const QString& label, QWidget* input, QWidget* parent = nullptr);
  QLabel* labelWidget() const { return m_label; }
  QWidget* input() const { return m_input; }

 private:
  QLabel* m_label;
  QWidget* m_input;
};

// Base of the decorated inputs: the input box and the error line under it.
class AppInputField : public QWidget {
  Q_OBJECT

 public:
  void setErrorText(std::optional<QString> errorText);
  std::optional<QString> errorText() const { return m_errorText; }
  QLabel* errorLabel() const { return m_errorLabel; }

 protected:
  explicit AppInputField(QWidget* parent);
  void setInput(QWidget* input);
  void changeEvent(QEvent* event) override;
  void refreshDecoration();

  QWidget* m_input = nullptr;
  QLabel* m_errorLabel = nullptr;
  std::optional<QString> m_errorText;
};

// A line edit that applies an edit rule, shows a suffix at its end and
// selects its whole text on a tap.
class AppLineEdit : public QLineEdit {
  Q_OBJECT

 public:
  explicit AppLineEdit(QWidget* parent = nullptr);

  void setFormatter(InputFormatter formatter) { m_formatter = std::move(formatter); }
  void setOnChanged(TextCallback onChanged) { m_onChanged = std::move(onChanged); }
  // Called on a tap instead of selecting the text (the date field).
  void setOnTap(std::function<void()> onTap) { m_onTap = std::move(onTap); }
  void setSuffixText(const QString& suffix);
  void setSuffixGlyph(const QString& glyph);  // an icon of the Material font, 16 px
  QLabel* suffixLabel() const { return m_suffix; }
  // Sets the text as a program does: no change callback.
  void setValueText(const QString& text);

 protected:
  bool event(QEvent* event) override;
  void mousePressEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;
  void resizeEvent(QResizeEvent* event) override;

 private:
  void onTextEdited(const QString& text);
  void rememberValue();
  void placeSuffix();

  InputFormatter m_formatter;
  TextCallback m_onChanged;
  std::function<void()> m_onTap;
  TextEditValue m_value;
  QLabel* m_suffix = nullptr;
  QPoint m_pressPos;
  bool m_pressed = false;
  bool m_applying = false;
};

class AppTextField : public AppInputField {
  Q_OBJECT

 public:
  // More than one line gives a multi-line input (Enter makes a new line).
  explicit AppTextField(int lines = 1, QWidget* parent = nullptr);

  QString text() const;
  void setText(const QString& text);
  void setOnChanged(TextCallback onChanged);
  void setOnSubmitted(TextCallback onSubmitted);
  // The length limit; 0 for none.
  void setMaxLength(int maxLength);
  void setInputFormatter(InputFormatter formatter);
  void setAutofocus(bool autofocus) { m_autofocus = autofocus; }
  int lines() const { return m_lines; }

  AppLineEdit* lineEdit() const { return m_line; }
  QPlainTextEdit* textEdit() const { return m_multi; }

 protected:
  void showEvent(QShowEvent* event) override;

 private:
  int m_lines;
  int m_maxLength = 0;
  bool m_autofocus = false;
  bool m_autofocused = false;
  AppLineEdit* m_line = nullptr;
  QPlainTextEdit* m_multi = nullptr;
  TextCallback m_onChanged;
  TextCallback m_onSubmitted;
};

// A decimal number, left to right, regrouped while typing; Arabic-Indic
// digits become Western ones, one decimal point, no minus sign typed.
class AppNumberField : public AppInputField {
  Q_OBJECT

 public:
  explicit AppNumberField(QWidget* parent = nullptr);

  QString text() const { return m_line->text(); }
  void setText(const QString& text) { m_line->setValueText(text); }
  void setOnChanged(TextCallback onChanged) { m_line->setOnChanged(std::move(onChanged)); }
  // "$", "ل.س", "%": muted, at the end of the input.
  void setSuffixText(const QString& suffix) { m_line->setSuffixText(suffix); }
  AppLineEdit* lineEdit() const { return m_line; }

  // The stored value an edit form starts from: shown rounded for display, and
  // handed back unchanged by value() while the text is the one shown, so
  // that saving a form without touching the amount keeps 10.127, not 10.13.
  void setInitialValue(std::optional<double> value);
  // The initial value while the text is untouched, else parseNumber of the text.
  std::optional<double> value() const;

 private:
  AppLineEdit* m_line;
  std::optional<double> m_initialValue;
  QString m_initialText;
  bool m_hasInitial = false;
};

// A read-only year-month-day text; a tap opens the date picker between
// minSelectableDate and maxSelectableDate and writes the picked day.
class AppDateField : public AppInputField {
  Q_OBJECT

 public:
  explicit AppDateField(QWidget* parent = nullptr);

  QString text() const { return m_line->text(); }
  void setText(const QString& text) { m_line->setValueText(text); }
  void setOnChanged(TextCallback onChanged) { m_onChanged = std::move(onChanged); }
  // Where "today" comes from when the text holds no date.
  void setClock(const Clock* clock) { m_clock = clock; }
  AppLineEdit* lineEdit() const { return m_line; }

  // Opens the picker as a tap does; returns it (nullptr when disabled).
  class DatePickerLayer* openPicker();

 private:
  AppLineEdit* m_line;
  TextCallback m_onChanged;
  const Clock* m_clock = nullptr;
};

// A drop-down over labels; AppSelectField<T> is the typed front for it.
class AppDropdown : public AppInputField {
  Q_OBJECT

 public:
  explicit AppDropdown(QWidget* parent = nullptr);

  // Shows `labels` with `current` selected; `onChosen` gets the index the
  // user chose.
  void setOptions(const QStringList& labels, int current);
  void setOnChosen(std::function<void(int)> onChosen) { m_onChosen = std::move(onChosen); }
  int currentIndex() const;
  QComboBox* comboBox() const { return m_combo; }

 private:
  QComboBox* m_combo;
  std::function<void(int)> m_onChosen;
};

// A typed drop-down. A value missing from the items is shown first, so it
// stays the selection. For a "none" choice use an optional T and put
// std::nullopt among the items, with its label from itemLabel.
template <typename T>
class AppSelectField : public AppDropdown {
 public:
  using Label = std::function<QString(const T&)>;

  AppSelectField(T value, std::vector<T> items, Label itemLabel, std::function<void(const T&)> onChanged = {},
                 QWidget* parent = nullptr)
      : AppDropdown(parent),
        m_value(std::move(value)),
        m_items(std::move(items)),
        m_label(std::move(itemLabel)),
        m_onChanged(std::move(onChanged)) {
    setOnChosen([this](int index) {
      if (index < 0 || index >= static_cast<int>(m_options.size())) return;
      const T chosen = m_options[static_cast<size_t>(index)];
      if (m_onChanged) m_onChanged(chosen);
    });
    rebuild();
  }

  const T& value() const { return m_value; }
  void setValue(T value) {
    m_value = std::move(value);
    rebuild();
  }
  void setItems(std::vector<T> items) {
    m_items = std::move(items);
    rebuild();
  }
  void setOnChanged(std::function<void(const T&)> onChanged) { m_onChanged = std::move(onChanged); }
  const std::vector<T>& options() const { return m_options; }

 private:
  void rebuild() {
    m_options.clear();
    bool present = false;
    for (const T& item : m_items) present = present || item == m_value;
    if (!present) m_options.push_back(m_value);
    m_options.insert(m_options.end(), m_items.begin(), m_items.end());
    QStringList labels;
    int current = -1;
    for (size_t i = 0; i < m_options.size(); ++i) {
      labels << m_label(m_options[i]);
      if (current < 0 && m_options[i] == m_value) current = static_cast<int>(i);
    }
    setOptions(labels, current);
  }

  T m_value;
  std::vector<T> m_items;
  Label m_label;
  std::function<void(const T&)> m_onChanged;
  std::vector<T> m_options;
};

// The suggestions for a text: none for a blank text, else every suggestion
// that contains the trimmed text (case-sensitive), in their order.
QStringList suggestionsFor(const QString& text, const QStringList& suggestions);

// Free text with suggestions shown under it while typing; a tap chooses one.
class AppSuggestField : public AppInputField {
  Q_OBJECT

 public:
  explicit AppSuggestField(QStringList suggestions = {}, QWidget* parent = nullptr);
  ~AppSuggestField() override;

  QString text() const { return m_line->text(); }
  void setText(const QString& text) { m_line->setValueText(text); }
  void setSuggestions(QStringList suggestions) { m_suggestions = std::move(suggestions); }
  void setMaxLength(int maxLength) { m_line->setMaxLength(maxLength > 0 ? maxLength : 32767); }
  void setInputFormatter(InputFormatter formatter) { m_line->setFormatter(std::move(formatter)); }
  AppLineEdit* lineEdit() const { return m_line; }

  // The suggestion panel while shown, else nullptr.
  QWidget* suggestionPanel() const;
  QStringList shownSuggestions() const { return m_shown; }
  void choose(const QString& suggestion);

 protected:
  bool eventFilter(QObject* watched, QEvent* event) override;

 private:
  void refreshSuggestions();
  void hidePanel();

  AppLineEdit* m_line;
  QStringList m_suggestions;
  QStringList m_shown;
  QPointer<QWidget> m_panel;
};

}  // namespace korvane
