// The fields, the buttons and the error map, driven as a person would.

#include <gtest/gtest.h>
#include <QApplication>
#include <QCalendarWidget>
#include <QComboBox>
#include <QPlainTextEdit>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "core/theme/app_colors.h"
#include "core/theme/app_theme.h"
#include "core/utils/clock.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_date_picker.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/form_errors.h"
#include "support/manual_clock.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

// Types text as a keyboard layout would deliver it, Arabic characters too.
void typeText(QWidget* target, const QString& text) {
  // The events carry key code 0, so the character travels only in the event's text. sendEvent
  // delivers at once and leaves ownership here, which is why the events can live on the stack.
  for (const QChar ch : text) {
    QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &press);
    QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(ch));
    QApplication::sendEvent(target, &release);
  }
}

// Gives each test a fresh right-to-left window with a vertical layout. A test puts its widgets in
// with add(), calls showWindow(), and only then sends clicks and keys.
class FieldsTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    // Set on the window so that widgets added later inherit it. A field that must read the other
    // way has to override it, as the number field's input does.
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    column = new QVBoxLayout(window.get());
    window->resize(600, 500);
  }

  // The layout hands the widget to the window, which then owns it, so tests never delete what they
  // add. The pointer comes back with its own type for the calls that follow.
  template <typename W>
  W* add(W* widget) {
    column->addWidget(widget);
    return widget;
  }

  // Returns void because GoogleTest's ASSERT macros need that. A failed wait leaves only this
  // helper, and the test body still runs on.
  void showWindow() {
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }

  void saveImage(QWidget* w, const char* name) {
    korvane::test::saveTestImage(korvane::test::grabImage(w), QString::fromUtf8(name));
  }

  std::unique_ptr<QWidget> window;
  QVBoxLayout* column = nullptr;
};

TEST_F(FieldsTest, NumberFieldGroupsDigitsWhileTyping) {
  auto* field = add(new AppNumberField);
  field->setSuffixText("ل.س");
  QStringList changes;
  field->setOnChanged([&](const QString& t) { changes << t; });
  showWindow();
  field->lineEdit()->setFocus();
  QTest::keyClicks(field->lineEdit(), "1234");
  EXPECT_EQ(field->text(), "1,234");
  // The comma inserted by grouping pushes the cursor along: four typed digits, yet position 5,
  // still behind the last one.
  EXPECT_EQ(field->lineEdit()->cursorPosition(), 5);
  EXPECT_EQ(changes.last(), "1,234");
  // The minus, the letter and the second point are dropped. The first point and the 5 stay, so
  // 1,234 becomes 1,234.5.
  QTest::keyClicks(field->lineEdit(), "-x.5.");
  EXPECT_EQ(field->text(), "1,234.5");
  QTest::keyClick(field->lineEdit(), Qt::Key_End);
  // The Arabic digit six must arrive as a Latin 6 and land behind the 5.
  typeText(field->lineEdit(), QString::fromUtf8("٦"));
  EXPECT_EQ(field->text(), "1,234.56");
  EXPECT_EQ(field->lineEdit()->layoutDirection(), Qt::LeftToRight);
  ASSERT_NE(field->lineEdit()->suffixLabel(), nullptr);
  EXPECT_EQ(field->lineEdit()->suffixLabel()->text(), QString::fromUtf8("ل.س"));
  saveImage(field, "number_field");
}

TEST_F(FieldsTest, AnUntouchedNumberHandsBackTheStoredValue) {
  auto* field = add(new AppNumberField);
  showWindow();
  // The text rounds to two decimals, but value() must give back the stored number. Otherwise
  // opening and saving a form would quietly change it.
  field->setInitialValue(10.127);
  EXPECT_EQ(field->text(), "10.13");
  EXPECT_EQ(field->value(), 10.127);  // not the rounded 10.13
  field->lineEdit()->setFocus();
  QTest::keyClick(field->lineEdit(), Qt::Key_End);
  QTest::keyClicks(field->lineEdit(), "5");
  // The text now differs from what was first shown, so the value is read from it: 10.13 with a 5
  // typed behind it is 10.135.
  EXPECT_EQ(field->value(), 10.135);
  QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
  EXPECT_EQ(field->value(), 10.127);  // the shown text again: the stored value again

  // No stored value means an empty text and no value at all, not zero. What is typed next is read
  // without its grouping comma.
  field->setInitialValue(std::nullopt);
  EXPECT_EQ(field->text(), "");
  EXPECT_EQ(field->value(), std::nullopt);
  QTest::keyClicks(field->lineEdit(), "1234.5");
  EXPECT_EQ(field->value(), 1234.5);

  // A field that never got an initial value also reads its text.
  auto* fresh = add(new AppNumberField);
  QTest::keyClicks(fresh->lineEdit(), "7");
  EXPECT_EQ(fresh->value(), 7);
}

TEST_F(FieldsTest, ATapSelectsTheWholeNumber) {
  auto* field = add(new AppNumberField);
  showWindow();
  field->setText("12,500");
  // The click selects everything, so the 7 typed next replaces 12,500 instead of landing in the
  // middle of it.
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton, {}, QPoint(30, 10));
  EXPECT_EQ(field->lineEdit()->selectedText(), "12,500");
  QTest::keyClicks(field->lineEdit(), "7");
  EXPECT_EQ(field->text(), "7");
}

TEST_F(FieldsTest, TextFieldLimitsItsLengthAndKeepsItsLines) {
  auto* one = add(new AppTextField);
  one->setMaxLength(5);
  // With 3 lines the input is reached through textEdit() instead of lineEdit(). The length limit
  // holds for both kinds.
  auto* three = add(new AppTextField(3));
  three->setMaxLength(4);
  showWindow();
  one->lineEdit()->setFocus();
  QTest::keyClicks(one->lineEdit(), "abcdefgh");
  EXPECT_EQ(one->text(), "abcde");
  three->textEdit()->setFocus();
  QTest::keyClicks(three->textEdit(), "abcdef");
  EXPECT_EQ(three->text(), "abcd");
  EXPECT_GT(three->textEdit()->height(), one->lineEdit()->height() * 1.5);
}

TEST_F(FieldsTest, ErrorTextShowsUnderTheFieldWithADangerBorder) {
  auto* field = add(new AppTextField);
  showWindow();
  field->setErrorText(QStringLiteral("هذا الحقل مطلوب"));
  QCoreApplication::processEvents();
  EXPECT_TRUE(field->errorLabel()->isVisible());
  // The sample height comes from the input box and not from the whole field, because the field
  // also holds the error label below. Only the red channel is compared.
  const QImage image = field->grab().toImage();
  // The border's left edge, half-way down the input box.
  const QColor border = image.pixelColor(1, field->lineEdit()->height() / 2);
  EXPECT_EQ(border.red(), AppColors::color(AppColors::danger).red());
  field->setErrorText(std::nullopt);
  EXPECT_FALSE(field->errorLabel()->isVisible());
}

TEST_F(FieldsTest, DateFieldOpensThePickerOnTheDayOfItsText) {
  struct {
    const char* text;
    QDate opensOn;
  } cases[] = {
      {"", QDate(2025, 6, 15)},  // today, from the clock
      {"2024-03-05", QDate(2024, 3, 5)},
      {"2019-12-31", QDate(2020, 1, 1)},  // brought into the range
      {"not a date", QDate(2025, 6, 15)},
  };
  // The fixed clock makes "today" the same day on every run. The empty text and the unreadable one
  // both fall back to it.
  ManualClock clock(QDateTime(QDate(2025, 6, 15), QTime(9, 30)));
  auto* field = add(new AppDateField);
  field->setClock(&clock);
  showWindow();
  for (const auto& c : cases) {
    field->setText(c.text);
    DatePickerLayer* picker = field->openPicker();
    ASSERT_NE(picker, nullptr);
    // 2019-12-31 lies one day before the minimum, so the picker opens on the minimum, 2020-01-01.
    EXPECT_EQ(picker->calendar()->selectedDate(), c.opensOn) << c.text;
    EXPECT_EQ(picker->calendar()->minimumDate(), QDate(2020, 1, 1));
    EXPECT_EQ(picker->calendar()->maximumDate(), QDate(2100, 1, 1));
    // Closed before the next turn, so that each case opens a picker of its own from the new text.
    picker->closeWith();
  }
}

TEST_F(FieldsTest, PickingADayWritesItAndCancellingChangesNothing) {
  auto* field = add(new AppDateField);
  QStringList changes;
  field->setOnChanged([&](const QString& t) { changes << t; });
  showWindow();
  // Set from code after the handler is in place. The list of changes is still empty further down,
  // so setText() must not report itself as a change.
  field->setText("2024-03-05");

  // A tap on the field opens the picker; a tap outside cancels it.
  QTest::mouseClick(field->lineEdit(), Qt::LeftButton, {}, QPoint(40, 10));
  // The cast gives null when the topmost layer is no date picker, and the assert below then stops
  // the test.
  auto* picker = qobject_cast<DatePickerLayer*>(ModalLayer::topOf(field));
  ASSERT_NE(picker, nullptr);
  saveImage(window.get(), "date_picker");
  QTest::mouseClick(picker, Qt::LeftButton, {}, QPoint(3, 3));
  EXPECT_EQ(field->text(), "2024-03-05");
  EXPECT_TRUE(changes.isEmpty());

  picker = field->openPicker();
  picker->calendar()->setSelectedDate(QDate(2024, 3, 20));
  // The button takes the day selected in the calendar, writes it into the field and reports it
  // exactly once.
  picker->findChild<AppButton*>("pickButton")->click();
  EXPECT_EQ(field->text(), "2024-03-20");
  EXPECT_EQ(changes, QStringList{"2024-03-20"});

  field->setEnabled(false);
  // A disabled field returns null rather than a picker, so callers have to check the result.
  EXPECT_EQ(field->openPicker(), nullptr);
}

TEST_F(FieldsTest, SelectFieldShowsAMissingValueFirstAndReportsChoices) {
  std::optional<QString> chosen;
  // The current value is not among the three choices, so it is put before them and makes four
  // items. No stored unit is lost just because the list lacks it.
  auto* select = add(new AppSelectField<QString>(
      "م٢", {"م", "كغ", "طن"}, [](const QString& s) { return s.isEmpty() ? QStringLiteral("— اختر وحدة —") : s; },
      [&](const QString& s) { chosen = s; }));
  showWindow();
  EXPECT_EQ(select->comboBox()->count(), 4);
  EXPECT_EQ(select->comboBox()->itemText(0), QString::fromUtf8("م٢"));
  EXPECT_EQ(select->comboBox()->currentIndex(), 0);
  select->setValue("كغ");
  // The new value is one of the choices, so the extra item goes and three remain.
  EXPECT_EQ(select->comboBox()->count(), 3);
  EXPECT_EQ(select->comboBox()->currentText(), QString::fromUtf8("كغ"));
  // The user picks the third item.
  select->comboBox()->setFocus();
  // The selection stands on the second item, so one Down reaches the third and runs the callback.
  QTest::keyClick(select->comboBox(), Qt::Key_Down);
  ASSERT_TRUE(chosen.has_value());
  EXPECT_EQ(*chosen, QString::fromUtf8("طن"));
  select->setEnabled(false);
  EXPECT_FALSE(select->comboBox()->isEnabled());
}

TEST_F(FieldsTest, SelectFieldWithANoneChoice) {
  using Choice = std::optional<int>;
  // Here the empty value is itself one of the choices, so nothing is added in front and the count
  // stays at three.
  auto* select = add(new AppSelectField<Choice>(std::nullopt, {std::nullopt, 1, 2}, [](const Choice& c) {
    return c ? QString::number(*c) : QStringLiteral("—");
  }));
  EXPECT_EQ(select->comboBox()->count(), 3);
  EXPECT_EQ(select->comboBox()->currentText(), QStringLiteral("—"));
}

TEST(SuggestionsTest, ContainTheTrimmedTextInTheirOrder) {
  const QStringList all = {"نجارة", "حدادة", "نجارة باطون", "Paint", "paint"};
  struct {
    const char* text;
    QStringList expected;
  } cases[] = {
      {"", {}},
      {"   ", {}},
      {"نجا", {"نجارة", "نجارة باطون"}},
      {" دة ", {"حدادة"}},
      {"Paint", {"Paint"}},  // case-sensitive
      {"xyz", {}},
  };
  // Blank text gives no suggestions, although every entry contains the empty string. The text " دة
  // " is trimmed first and then found at the end of حدادة, so a match need not be at the start.
  for (const auto& c : cases) EXPECT_EQ(suggestionsFor(QString::fromUtf8(c.text), all), c.expected) << c.text;
}

TEST_F(FieldsTest, SuggestFieldShowsMatchesAndATapChoosesOne) {
  auto* field = add(new AppSuggestField({"نجارة", "حدادة", "نجارة باطون"}));
  add(new AppTextField);
  showWindow();
  field->lineEdit()->setFocus();
  typeText(field->lineEdit(), QString::fromUtf8("نجا"));
  ASSERT_NE(field->suggestionPanel(), nullptr);
  EXPECT_EQ(field->shownSuggestions(), (QStringList{"نجارة", "نجارة باطون"}));
  saveImage(window.get(), "suggest_field");
  QList<QLabel*> entries = field->suggestionPanel()->findChildren<QLabel*>("suggestion");
  // Asserted before the second entry is used, since a shorter list would make the index invalid.
  ASSERT_EQ(entries.size(), 2);
  QTest::mouseClick(entries[1], Qt::LeftButton);
  EXPECT_EQ(field->text(), QString::fromUtf8("نجارة باطون"));
  EXPECT_EQ(field->lineEdit()->cursorPosition(), field->text().size());
  QCoreApplication::processEvents();
  EXPECT_EQ(field->suggestionPanel(), nullptr);
  // A blank text shows nothing.
  field->lineEdit()->selectAll();
  // The space replaces the selected text, which leaves the field blank.
  QTest::keyClicks(field->lineEdit(), " ");
  EXPECT_EQ(field->suggestionPanel(), nullptr);
}

// The expected height follows the size and not the variant: primary and danger are both 38 at
// normal size, and small is 32.
struct ButtonCase {
  AppButtonVariant variant;
  AppButtonSize size;
  int height;
};

TEST_F(FieldsTest, ButtonSizesVariantsAndLoading) {
  const ButtonCase cases[] = {
      {AppButtonVariant::primary, AppButtonSize::normal, 38},
      {AppButtonVariant::secondary, AppButtonSize::small, 32},
      {AppButtonVariant::danger, AppButtonSize::normal, 38},
  };
  int presses = 0;
  QList<AppButton*> buttons;
  for (const auto& c : cases) {
    auto* b = add(new AppButton(
        "حفظ", [&] { ++presses; }, c.variant, c.size));
    EXPECT_EQ(b->sizeHint().height(), c.height);
    buttons << b;
  }
  // A button without an action counts as disabled, with no call to setEnabled().
  auto* noAction = add(new AppButton("بدون عمل"));
  auto* loading = add(new AppButton("حفظ", [&] { ++presses; }));
  loading->setLoading(true);
  auto* loadingSecondary = add(new AppButton(
      "إلغاء", [&] { ++presses; }, AppButtonVariant::secondary));
  loadingSecondary->setLoading(true);
  auto* withIcon = add(new AppButton("طباعة", [&] { ++presses; }));
  withIcon->setIconGlyph(QString(QChar(0xe8ad)));
  showWindow();
  saveImage(window.get(), "buttons");

  // All the actions share one counter. This click brings it to 1, and the clicks on the button
  // without an action and on the loading one must leave it there.
  QTest::mouseClick(buttons[0], Qt::LeftButton);
  EXPECT_EQ(presses, 1);
  EXPECT_FALSE(noAction->isEnabled());
  QTest::mouseClick(noAction, Qt::LeftButton);
  QTest::mouseClick(loading, Qt::LeftButton);
  EXPECT_EQ(presses, 1);
  // Loading switches off the shortcut as well as the mouse, so the keyboard cannot start the
  // action again.
  EXPECT_FALSE(loading->shortcutEntry().isEnabled());

  // The spinner: white on a primary button, ink on a secondary one.
  auto spinnerHas = [](AppButton* b, QRgb colour) {
    const QImage image = b->grab().toImage();
    const QColor wanted = AppColors::color(colour);
    for (int y = 0; y < image.height(); ++y)
      for (int x = 0; x < image.width(); ++x) {
        const QColor c = image.pixelColor(x, y);
        // A tolerance of 20 for each channel lets slightly blended pixels count. One matching
        // pixel is enough.
        if (qAbs(c.red() - wanted.red()) < 20 && qAbs(c.green() - wanted.green()) < 20 &&
            qAbs(c.blue() - wanted.blue()) < 20)
          return true;
      }
    return false;
  };
  EXPECT_TRUE(spinnerHas(loading, AppColors::white));
  EXPECT_TRUE(spinnerHas(loadingSecondary, AppColors::ink));
  // Both buttons have the same label, so the smaller width shows that the label takes no room
  // while loading.
  EXPECT_LT(loading->sizeHint().width(), buttons[0]->sizeHint().width());  // only the spinner
}

// Counts the calls of the errorsChanged() hook, through which FormErrors tells a form to show its
// messages anew.
class RecordingForm : public FormErrors {
 public:
  int redraws = 0;

 protected:
  void errorsChanged() override { ++redraws; }
};

TEST(FormErrorsTest, ValidateKeepsPresentMessagesAndRedrawsOnlyOnChange) {
  RecordingForm form;
  EXPECT_TRUE(form.validate({{"name", std::nullopt}, {"amount", std::nullopt}}));
  EXPECT_EQ(form.redraws, 0);  // was empty, stays empty
  EXPECT_FALSE(form.validate({{"name", "هذا الحقل مطلوب"}, {"amount", std::nullopt}, {"date", "x"}}));
  EXPECT_EQ(form.redraws, 1);
  // Three keys go in, but the one without a message is not stored. The rest keep the order in
  // which they were given.
  EXPECT_EQ(form.errors().size(), 2u);
  EXPECT_EQ(form.errors()[0].first, "name");
  // Leaving out "amount" changes nothing, because it had no message before either.
  EXPECT_FALSE(form.validate({{"name", "هذا الحقل مطلوب"}, {"date", "x"}}));
  EXPECT_EQ(form.redraws, 1);  // same messages: no redraw
  EXPECT_FALSE(form.validate({{"name", "آخر"}, {"date", "x"}}));
  EXPECT_EQ(form.redraws, 2);

  // Typing clears one key, then calls the follow-up.
  QString followed;
  // The returned handler takes the new text, removes the message stored under this key and passes
  // the text on.
  auto onChanged = form.onFieldChanged("name", [&](const QString& t) { followed = t; });
  onChanged("a");
  EXPECT_EQ(form.errorOf("name"), std::nullopt);
  EXPECT_EQ(form.errorOf("date"), QStringLiteral("x"));
  EXPECT_EQ(followed, "a");
  EXPECT_EQ(form.redraws, 3);
  form.clearError("name");  // nothing to clear: no redraw
  EXPECT_EQ(form.redraws, 3);
  // "name" was cleared above, so "date" alone equals what is stored. The result is still false, as
  // it depends on the messages and not on a change.
  EXPECT_FALSE(form.validate({{"date", "x"}}));
  EXPECT_EQ(form.redraws, 3);
  EXPECT_TRUE(form.validate({{"date", std::nullopt}}));
  EXPECT_EQ(form.redraws, 4);
}

}  // namespace
}  // namespace korvane
