// What a person meets in a modal form from the keyboard: the cursor stands in
// the first field that takes typing, letters typed while the suggestion list
// opens are all kept, Esc closes an open list before it closes the form, and
// a number field's unit mark shows at its end, also when it is set after the
// form has opened.

#include <gtest/gtest.h>
#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QTest>
#include <QVBoxLayout>

#include <memory>
#include <optional>

#include "core/constants/app_currency.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_keyboard_shortcuts.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/modal_actions.h"
#include "support/ui/test_images.h"

namespace korvane {
namespace {

class FormsInputTest : public ::testing::Test {
 protected:
  void SetUp() override {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    auto* column = new QVBoxLayout(window.get());
    column->setContentsMargins(0, 0, 0, 0);
    page = new QWidget;
    column->addWidget(new AppKeyboardShortcuts(page));
    window->resize(1280, 720);
    window->show();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window.get()));
  }
  void TearDown() override {
    window.reset();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }

  // Opens a modal whose form the builder makes; returns the frame.
  ModalFrame* open(const std::function<void(QVBoxLayout*)>& fill) {
    ModalFrame* frame = AppModal::open(page, "نموذج", [&](QWidget* parent) {
      auto* form = new QWidget(parent);
      auto* column = new QVBoxLayout(form);
      column->setContentsMargins(0, 0, 0, 0);
      fill(column);
      column->addWidget(new ModalActions([] {}));
      return form;
    });
    return frame;
  }

  // Types the text into whatever has the focus, one key event per character,
  // without giving the event loop a turn in between (as a fast typist or a
  // keyboard-driving tool does).
  static void typeQuickly(const QString& text) {
    for (const QChar c : text) {
      QWidget* target = QApplication::focusWidget();
      ASSERT_NE(target, nullptr);
      QKeyEvent press(QEvent::KeyPress, 0, Qt::NoModifier, QString(c));
      QKeyEvent release(QEvent::KeyRelease, 0, Qt::NoModifier, QString(c));
      QApplication::sendEvent(target, &press);
      QApplication::sendEvent(target, &release);
    }
  }
  static void esc() { QTest::keyClick(QApplication::focusWidget(), Qt::Key_Escape); }

  static bool lies(const QWidget* inner, const QWidget* outer) {
    const QRect box(inner->mapTo(outer->window(), QPoint(0, 0)), inner->size());
    const QRect around(outer->mapTo(outer->window(), QPoint(0, 0)), outer->size());
    return around.contains(box);
  }

  std::unique_ptr<QWidget> window;
  QWidget* page = nullptr;
};

TEST_F(FormsInputTest, TheCursorStandsInTheFirstFieldThatTakesTyping) {
  struct Case {
    const char* name;
    std::function<void(QVBoxLayout*, QWidget**)> fill;  // sets the expected focus
  };
  const Case cases[] = {
      {"text first",
       [](QVBoxLayout* c, QWidget** expected) {
         auto* name = new AppTextField;
         c->addWidget(new AppField("الاسم", name));
         c->addWidget(new AppField("المبلغ", new AppNumberField));
         *expected = name->lineEdit();
       }},
      {"a date and a choice before the amount",
       [](QVBoxLayout* c, QWidget** expected) {
         auto* date = new AppDateField;
         date->setText("2024-03-05");
         c->addWidget(new AppField("التاريخ", date));
         c->addWidget(
             new AppField("العملة", new AppSelectField<int>(0, {0, 1}, [](int i) { return QString::number(i); })));
         auto* amount = new AppNumberField;
         c->addWidget(new AppField("المبلغ", amount));
         c->addWidget(new AppField("ملاحظة", new AppTextField));
         *expected = amount->lineEdit();
       }},
      {"a disabled field is passed over",
       [](QVBoxLayout* c, QWidget** expected) {
         auto* locked = new AppTextField;
         locked->setEnabled(false);
         c->addWidget(new AppField("الورشة", locked));
         auto* qty = new AppNumberField;
         c->addWidget(new AppField("الكمية", qty));
         *expected = qty->lineEdit();
       }},
      {"only choices: the first choice",
       [](QVBoxLayout* c, QWidget** expected) {
         auto* kind = new AppSelectField<int>(0, {0, 1}, [](int i) { return QString::number(i); });
         c->addWidget(new AppField("النوع", kind));
         *expected = kind->comboBox();
       }},
  };
  for (const Case& c : cases) {
    QWidget* expected = nullptr;
    ModalFrame* frame = open([&](QVBoxLayout* column) { c.fill(column, &expected); });
    // QtTest's QTRY macros report nothing to GoogleTest: wait, then assert.
    (void)QTest::qWaitFor([&] { return QApplication::focusWidget() == expected; }, 2000);
    EXPECT_EQ(QApplication::focusWidget(), expected) << c.name;
    if (auto* line = qobject_cast<QLineEdit*>(expected)) {
      // Typing goes straight in, and Enter reaches the form.
      QTest::keyClicks(QApplication::focusWidget(), "12");
      EXPECT_TRUE(line->text().endsWith("12")) << c.name;
    }
    frame->closeWith();
    QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
  }
}

TEST_F(FormsInputTest, LettersTypedWhileTheSuggestionsOpenAreKept) {
  AppSuggestField* field = nullptr;
  open([&](QVBoxLayout* column) {
    field = new AppSuggestField({"نجارة", "نجارة باطون", "حدادة", "دهان"});
    column->addWidget(new AppField("التخصص", field));
  });
  field->lineEdit()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }));

  // The first letter opens the list.
  typeQuickly("ن");
  QCoreApplication::processEvents();
  const QPointer<QWidget> list = field->suggestionPanel();
  ASSERT_NE(list, nullptr);
  EXPECT_EQ(field->shownSuggestions(), QStringList({"نجارة", "نجارة باطون", "دهان"}));

  // The next letters come while it opens: every one lands in the field, and
  // the open list follows them without being built anew for each (a keyboard
  // that sends letters faster than the window draws must not wait for that).
  typeQuickly("جار");
  EXPECT_EQ(field->text(), "نجار");
  QCoreApplication::processEvents();
  EXPECT_EQ(field->suggestionPanel(), list.data());
  ASSERT_TRUE(list);
  EXPECT_TRUE(list->isVisible());
  EXPECT_EQ(field->shownSuggestions(), QStringList({"نجارة", "نجارة باطون"}));
  typeQuickly("ة ب");
  QCoreApplication::processEvents();
  EXPECT_EQ(field->text(), "نجارة ب");
  EXPECT_TRUE(field->lineEdit()->hasFocus());
  EXPECT_EQ(field->suggestionPanel(), list.data());
  EXPECT_EQ(field->shownSuggestions(), QStringList({"نجارة باطون"}));
  test::shot(window.get(), "suggest_typed_quickly");

  // A letter that matches nothing closes the list; the next match opens it again.
  typeQuickly("ي");
  QCoreApplication::processEvents();
  EXPECT_EQ(field->suggestionPanel(), nullptr);
  QTest::keyClick(field->lineEdit(), Qt::Key_Backspace);
  QCoreApplication::processEvents();
  ASSERT_NE(field->suggestionPanel(), nullptr);
  EXPECT_EQ(field->shownSuggestions(), QStringList({"نجارة باطون"}));
  // A tap on an entry chooses it and closes the list.
  QWidget* entry = field->suggestionPanel()->findChild<QLabel*>("suggestion");
  ASSERT_NE(entry, nullptr);
  QTest::mouseClick(entry, Qt::LeftButton);
  EXPECT_EQ(field->text(), "نجارة باطون");
  EXPECT_EQ(field->suggestionPanel(), nullptr);
}

TEST_F(FormsInputTest, EscClosesTheOpenSuggestionsBeforeTheForm) {
  AppSuggestField* field = nullptr;
  ModalFrame* frame = open([&](QVBoxLayout* column) {
    field = new AppSuggestField({"نجارة", "حدادة"});
    column->addWidget(new AppField("التخصص", field));
  });
  QPointer<ModalFrame> alive(frame);
  field->lineEdit()->setFocus();
  ASSERT_TRUE(QTest::qWaitFor([&] { return field->lineEdit()->hasFocus(); }));
  typeQuickly("نج");
  QCoreApplication::processEvents();
  ASSERT_NE(field->suggestionPanel(), nullptr);

  esc();
  EXPECT_EQ(field->suggestionPanel(), nullptr);
  ASSERT_TRUE(alive);
  EXPECT_FALSE(alive->isClosing());
  EXPECT_EQ(field->text(), "نج");
  EXPECT_TRUE(field->lineEdit()->hasFocus());

  // Typing again opens the list again; with no list open, Esc closes the form.
  typeQuickly("ا");
  QCoreApplication::processEvents();
  ASSERT_NE(field->suggestionPanel(), nullptr);
  esc();
  ASSERT_TRUE(alive);
  EXPECT_FALSE(alive->isClosing());
  esc();
  EXPECT_TRUE(!alive || alive->isClosing());
}

TEST_F(FormsInputTest, ANumberFieldShowsItsUnitAtItsEnd) {
  AppNumberField* fixed = nullptr;
  AppNumberField* chosen = nullptr;
  ModalFrame* frame = open([&](QVBoxLayout* column) {
    fixed = new AppNumberField;
    fixed->setSuffixText("%");
    column->addWidget(new AppField("النسبة", fixed));
    chosen = new AppNumberField;
    column->addWidget(new AppField("المبلغ", chosen));
  });
  QTest::qWait(50);
  auto check = [](AppNumberField* field, const QString& text) {
    QLabel* suffix = field->lineEdit()->suffixLabel();
    ASSERT_NE(suffix, nullptr) << text.toStdString();
    EXPECT_TRUE(suffix->isVisible()) << text.toStdString();
    EXPECT_EQ(suffix->text(), text);
    EXPECT_TRUE(lies(suffix, field->lineEdit())) << text.toStdString();
    EXPECT_GT(suffix->width(), 4);
    // At the end of the input: its left side in the right-to-left form.
    EXPECT_LT(suffix->geometry().center().x(), field->lineEdit()->width() / 2) << text.toStdString();
  };
  check(fixed, "%");
  EXPECT_EQ(chosen->lineEdit()->suffixLabel(), nullptr);

  // A currency chosen after the form opened: its mark shows at once, and
  // another choice replaces it.
  for (const AppCurrency currency : {AppCurrency::syp, AppCurrency::usd}) {
    chosen->setSuffixText(currency.symbol());
    QCoreApplication::processEvents();
    check(chosen, currency.symbol());
  }
  QTest::keyClicks(chosen->lineEdit(), "1500");
  EXPECT_EQ(chosen->text(), "1,500");
  test::shot(frame, "number_field_units");
  chosen->setSuffixText({});
  EXPECT_EQ(chosen->lineEdit()->suffixLabel(), nullptr);
}

}  // namespace
}  // namespace korvane
