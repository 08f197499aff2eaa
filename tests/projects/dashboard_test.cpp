// The dashboard and the project form as a person uses them: offscreen, with
// real events, over a database file in a temporary folder; rendered wide and
// narrow for a person to look at.

#include <gtest/gtest.h>

#include <QApplication>
#include <QKeyEvent>
#include <QLineEdit>
#include <QPushButton>
#include <QScrollArea>
#include <QScrollBar>
#include <QTest>
#include <QVBoxLayout>
#include <QVariantAnimation>

#include <memory>

#include "core/navigation/app_navigator.h"
#include "core/services/confirm_dialog_service.h"
#include "core/services/toast_service.h"
#include "core/theme/app_theme.h"
#include "core/widgets/app_button.h"
#include "core/widgets/app_fields.h"
#include "core/widgets/app_modal.h"
#include "core/widgets/app_skeleton.h"
#include "core/widgets/card_grid.h"
#include "core/widgets/elided_label.h"
#include "core/widgets/empty_state.h"
#include "core/widgets/equal_height_row.h"
#include "core/widgets/modal_actions.h"
#include "core/widgets/money_displays.h"
#include "core/widgets/proj_item_card.h"
#include "core/widgets/search_box.h"
#include "database/database_test_util.h"
#include "features/projects/presentation/dashboard_screen.h"
#include "features/projects/presentation/project_modal_form.h"
#include "shared_providers/database_providers.h"
#include "support/damaged_file.h"
#include "support/ui/person.h"
#include "support/ui/test_images.h"

namespace korvane::test {
namespace {

// Drives the dashboard and its project form with mouse and key events, over a database file in the
// test's own temporary folder. A test usually seeds rows, calls open() to build the screen in an
// offscreen window, then waits, because the reads reach the page through the event loop. The scope
// supplies the database both to the screen and to the test's own reads. Results are checked in the
// widgets, in the toasts, and in the stored rows with the pending_operations table. The window
// owns the screen, so the screen pointer is valid just as long as the window lives.
class DashboardTest : public TempDirTest {
 protected:
  void SetUp() override {
    // Toasts are reached through static calls and not through the scope, so any left by an earlier
    // test would upset the exact lists compared here.
    clearToasts();
    scope = std::make_unique<ProviderScope>();
    // The path is set before anything reads databaseProvider, so the database opens on this test's
    // file.
    scope->overrideWithValue(databaseFilePathProvider, path("korvane.sqlite"));
  }
  void TearDown() override {
    // The order matters: the screen was built on a reference to the scope, so the window goes
    // first, settle() then runs the deletions still pending, and the scope goes last.
    window.reset();
    settle();
    scope.reset();
  }

  AppDatabase& db() { return scope->read(databaseProvider); }

  // Writes the row straight into the table, which adds nothing to pending_operations, so the
  // outbox still counts 0 after seeding. The created argument is in seconds after a fixed moment:
  // a project with 3 is newer than one with 1 and stands before it in the list.
  void seed(const QString& id, const QString& name, const QString& type, const QString& status, int created,
            const QString& client = QString()) {
    const auto t = at(1700000000 + created);
    await(db().transaction([=](Tx& tx) {
      auto c = ProjectsTableCompanion::insert(
          {.id = id, .name = name, .type = type, .status = status, .createdAt = t, .updatedAt = t});
      // Without a client the column is left unset, and it reads back as nullopt, not as an empty
      // string.
      if (!client.isEmpty()) c.clientName = client;
      tx.insert(c);
    }));
  }

  // Builds the window right to left with a 24 px margin on each side, so a width of 1280 leaves
  // the screen 1232 px. It returns after one settle(), when the list may still be loading; callers
  // wait for the cards themselves.
  DashboardScreen* open(QSize size = {1280, 720}) {
    window = std::make_unique<QWidget>();
    window->setLayoutDirection(Qt::RightToLeft);
    AppTheme::apply(window.get());
    window->setAutoFillBackground(true);
    // Set before show(), so the widgets count as shown and are laid out while no window appears on
    // the display.
    window->setAttribute(Qt::WA_DontShowOnScreen);
    auto* layout = new QVBoxLayout(window.get());
    layout->setContentsMargins(24, 24, 24, 24);
    screen = new DashboardScreen(*scope);
    layout->addWidget(screen);
    window->resize(size);
    window->show();
    settle();
    return screen;
  }
  // Projects p000, p001, … each with one funder payment of its number + 1 $.
  void seedNumberedProjects(int count) {
    // All the rows go in within one transaction. The creation time grows with i, so p000 is the
    // oldest project and stands last in the list.
    await(db().transaction([&](Tx& tx) {
      for (int i = 0; i < count; ++i) {
        const auto t = at(1700000000 + i);
        // Padded to three digits: i = 7 gives p007, whose payment is 8 $.
        const QString id = QStringLiteral("p%1").arg(i, 3, 10, QLatin1Char('0'));
        tx.insert(ProjectsTableCompanion::insert(
            {.id = id, .name = "مشروع " + id, .type = "هيكل", .status = "نشط", .createdAt = t, .updatedAt = t}));
        tx.insert(FunderPaymentsTableCompanion::insert(
            {.id = "f" + id, .projectId = id, .amount = double(i + 1), .date = t, .createdAt = t, .updatedAt = t}));
      }
    }));
  }
  // Handling one event can post another, hence several rounds. Deferred deletions are sent by hand
  // because processEvents() does not deliver them when no event loop is running; without this, a
  // closed form waiting for deletion could still be found by findChild().
  void settle() {
    for (int i = 0; i < 5; ++i) {
      QCoreApplication::processEvents();
      QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
    }
  }
  // Keeps the cards that carry a project's name and were not hidden themselves. They come in the
  // order of the widget tree; a test of the list's order must ask CardGrid::cards() instead.
  QList<ProjItemCard*> cards() {
    QList<ProjItemCard*> out;
    for (auto* c : screen->findChildren<ProjItemCard*>()) {
      if (c->objectName().startsWith("projectCard:") && !c->isHidden()) out << c;
    }
    return out;
  }
  // Waits for exactly n cards, up to Qt's default limit of five seconds. This suits short lists,
  // since a long one builds just part of its cards.
  bool waitForCards(int n) {
    return QTest::qWaitFor([&] {
      settle();
      return cards().size() == n;
    });
  }
  // Null when no form is in the window, so the tests also use it to tell whether the form has
  // closed. The helpers that go through it need an open form.
  ProjectModalForm* form() { return window->findChild<ProjectModalForm*>(); }
  ConfirmDialog* confirmDialog() { return window->findChild<ConfirmDialog*>(); }
  // Counts the changes queued for sending. A saved edit adds one row, so an unchanged count shows
  // that a refused or cancelled action queued nothing.
  int outboxCount() {
    return int(await(db().run([](Tx& tx) {
                 return tx.scalar<qint64>("SELECT COUNT(*) FROM pending_operations");
               })).value_or(0));
  }
  // The query does not filter on is_deleted, so a deleted project's row is still returned and its
  // flag can be checked.
  std::optional<ProjectRow> row(const QString& id) {
    return await(
        db().run([id](Tx& tx) { return tx.selectOne<ProjectRow>("SELECT * FROM projects WHERE id = ?", id); }));
  }
  // Returns after one settle(): the form may by then be closed, still saving, refused, or waiting
  // behind a question.
  void saveForm() {
    QTest::mouseClick(form()->actions()->saveButton(), Qt::LeftButton);
    settle();
  }
  void answer(bool yes) {
    answerConfirmation(window.get(), yes);
    settle();
  }
  // Selects and erases what the form filled in first, so the new text replaces the old name
  // instead of joining it.
  void typeName(const QString& text) {
    QLineEdit* line = form()->nameField()->lineEdit();
    line->selectAll();
    QTest::keyClick(line, Qt::Key_Backspace);
    typeText(line, text);
  }

  std::unique_ptr<ProviderScope> scope;
  std::unique_ptr<QWidget> window;
  // Null until open() runs; a test that loops over cases relies on this to open the page once.
  DashboardScreen* screen = nullptr;
};

TEST_F(DashboardTest, SixSkeletonCardsWhileTheListLoads) {
  seed("a", "مشروع النخيل", "هيكل", "نشط", 1);
  DashboardScreen loading(*scope);  // the first read has not arrived yet
  EXPECT_EQ(loading.content()->findChildren<AppSkeletonCard*>().size(), 6);
  // settle() lets the read arrive. content() is asked afresh each round, because loading and
  // loaded states may be different widgets.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return loading.content()->objectName() == "projectGrid";
  }));
  EXPECT_TRUE(loading.content()->findChildren<AppSkeletonCard*>().isEmpty());
}

TEST_F(DashboardTest, NoProjectAtAllOffersTheFirstOne) {
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] { return screen->findChild<EmptyState*>("noProjects") != nullptr; }));
  auto* empty = screen->findChild<EmptyState*>("noProjects");
  EXPECT_EQ(empty->title(), "لا يوجد أي مشروع بعد");
  EXPECT_EQ(empty->subtitle(), "ابدأ بإضافة أول مشروع لتتبع ورشاته وتوريداته وحساباته من هنا.");
  shot(window.get(), "dashboard_empty_1280x720");

  auto* action = empty->findChild<QPushButton*>();
  ASSERT_NE(action, nullptr);
  QTest::mouseClick(action, Qt::LeftButton);
  settle();
  ASSERT_NE(form(), nullptr);
  // The first label found inside the frame is its title, so this check depends on the order of the
  // frame's children.
  EXPECT_EQ(window->findChild<ModalFrame*>()->findChild<QLabel*>()->text(), "مشروع جديد");
}

TEST_F(DashboardTest, AddingFromTheTopBarStoresTheTrimmedClientAndTheDerivedName) {
  open();
  auto* add = screen->findChild<AppButton*>("addProjectButton");
  ASSERT_NE(add, nullptr);
  QTest::mouseClick(add, Qt::LeftButton);
  settle();
  ASSERT_NE(form(), nullptr);
  // An offscreen window may not be active, and then no widget has the focus at all; that case is
  // accepted too.
  EXPECT_TRUE(form()->nameField()->lineEdit()->hasFocus() || QApplication::focusWidget() == nullptr);
  // The field is cut at 194 characters, so "مشروع " + the name stays within 200.
  EXPECT_EQ(form()->nameField()->lineEdit()->maxLength(), 194);
  typeName("  أبو سمير  ");
  saveForm();
  ASSERT_TRUE(waitForCards(1));
  EXPECT_EQ(form(), nullptr);
  EXPECT_EQ(toasts(ToastType::success), QStringList{"تم إنشاء المشروع بنجاح"});
  const auto all = scope->get(allProjectsProvider, {})->state().value().value();
  ASSERT_EQ(all.size(), 1u);
  EXPECT_EQ(all[0].name, "مشروع أبو سمير");
  EXPECT_EQ(all[0].clientName, "أبو سمير");
}

TEST_F(DashboardTest, AnEmptyNameIsRefusedUnderTheFieldAndNothingIsSent) {
  open();
  screen->addProject();
  settle();
  // Spaces alone are trimmed to nothing, so they are refused just like an empty field, and the
  // form stays open.
  typeName("   ");
  saveForm();
  EXPECT_NE(form(), nullptr);
  EXPECT_EQ(form()->nameField()->errorText(), "اسم المشروع مطلوب");
  EXPECT_EQ(outboxCount(), 0);
  // Typing clears the message.
  typeText(form()->nameField()->lineEdit(), "س");
  EXPECT_EQ(form()->nameField()->errorText(), std::nullopt);
}

TEST_F(DashboardTest, CardsShowNewestFirstWithTheirLocalFiguresAndFollowTheSearch) {
  seed("a", "مشروع النخيل", "هيكل", "نشط", 1);
  seed("b", "برج الياسمين", "هيكل وإكساء", "متوقف", 2);
  seed("c", "مدرسة القرية", "إكساء", "منتهي", 3);
  const auto t = at(1700000000);
  // Project a receives 1000 and pays 1250.5, which makes its balance -250.5. The payment is in
  // dollars, so the Syrian pound line of the paid figure stays at 0.
  await(db().transaction([&](Tx& tx) {
    tx.insert(FunderPaymentsTableCompanion::insert(
        {.id = "f1", .projectId = "a", .amount = 1000.0, .date = t, .createdAt = t, .updatedAt = t}));
    tx.insert(WorkshopsTableCompanion::insert(
        {.id = "w1", .projectId = "a", .name = "ورشة", .category = "كهرباء", .createdAt = t, .updatedAt = t}));
    tx.insert(WorkshopPaymentsTableCompanion::insert({.id = "wp1",
                                                      .workshopId = "w1",
                                                      .projectId = "a",
                                                      .amount = 1250.5,
                                                      .currency = "دولار",
                                                      .date = t,
                                                      .createdAt = t,
                                                      .updatedAt = t}));
  }));
  open();
  ASSERT_TRUE(waitForCards(3));
  QStringList order;
  // CardGrid::cards() gives the list's own order: creation times 3, 2 and 1 put c before b before
  // a.
  for (auto* c : screen->findChild<CardGrid*>("projectGrid")->cards()) order << c->objectName();
  EXPECT_EQ(order, (QStringList{"projectCard:c", "projectCard:b", "projectCard:a"}));

  auto* cardA = screen->findChild<ProjItemCard*>("projectCard:a");
  // The figures can arrive after the cards. The wait is on the balance because it needs both the
  // received and the paid sums.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    const auto duals = cardA->findChildren<CurrencyDual*>();
    return duals.size() == 3 && duals[2]->usdLine()->value() == -250.5;
  }));
  const auto duals = cardA->findChildren<CurrencyDual*>();
  EXPECT_EQ(duals[0]->usdLine()->value(), 1000);
  EXPECT_EQ(duals[1]->usdLine()->value(), 1250.5);
  EXPECT_EQ(duals[1]->sypLine()->value(), 0);
  // Moves the count-up animations to their end, so the picture shows the final figures and not a
  // count under way.
  for (auto* d : duals) {
    d->usdLine()->animation()->setCurrentTime(CountUpText::kDurationMs);
    d->sypLine()->animation()->setCurrentTime(CountUpText::kDurationMs);
  }
  shot(window.get(), "dashboard_cards_1280x720");

  // The first query matches the types of b and a, though neither name contains it. Blank text
  // filters nothing out, and the last query matches the name of c.
  const struct {
    const char* query;
    QStringList ids;
  } searches[] = {
      {"هيكل", {"projectCard:b", "projectCard:a"}},
      {"   ", {"projectCard:c", "projectCard:b", "projectCard:a"}},
      {"مدرسة", {"projectCard:c"}},
  };
  for (const auto& s : searches) {
    // Setting the text directly skips the search box's delay, so one settle() is enough to see the
    // result.
    screen->setSearchText(QString::fromUtf8(s.query));
    settle();
    QStringList shown;
    for (auto* c : screen->findChild<CardGrid*>("projectGrid")->cards()) shown << c->objectName();
    EXPECT_EQ(shown, s.ids) << s.query;
  }
  screen->setSearchText("لا شيء");
  settle();
  ASSERT_NE(screen->findChild<EmptyState*>("noMatches"), nullptr);
  EXPECT_EQ(screen->findChild<EmptyState*>("noMatches")->title(), "لا نتائج مطابقة");
}

// A file whose check beside the first reads finds damage: the page says so
// at once, in place of cards that would show every figure as 0, without
// waiting for a save to be refused.
TEST_F(DashboardTest, ADamagedFileSaysSoInPlaceOfTheCards) {
  // The damaged file must be in place before open(), whose reads open the database.
  writeDamagedOfficeFile(path("korvane.sqlite"));
  open();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    // Waits for both halves: the database has recorded its refusal, and the page has changed its
    // content because of it.
    return db().refusal() && screen->content()->objectName() == "projectsFailed";
  }));
  auto* failed = qobject_cast<EmptyState*>(screen->content());
  ASSERT_NE(failed, nullptr);
  EXPECT_TRUE(failed->title().contains("ملف قاعدة البيانات تالف")) << failed->title().toStdString();
  EXPECT_TRUE(failed->subtitle().contains("quick_check")) << failed->subtitle().toStdString();
  EXPECT_TRUE(cards().isEmpty());
  EXPECT_TRUE(screen->findChildren<CurrencyDual*>().isEmpty());
  shot(window.get(), "dashboard_damaged_file_1280x720");
}

TEST_F(DashboardTest, TheSearchBoxReportsAfterTheDebounce) {
  seed("a", "مشروع النخيل", "هيكل", "نشط", 1);
  seed("b", "مدرسة", "إكساء", "نشط", 2);
  open();
  ASSERT_TRUE(waitForCards(2));
  typeText(screen->searchBox()->field(), "مدرسة");
  // Typing alone has not changed the search yet. One of the two cards leaves once the delay has
  // passed, and then the text is reported.
  EXPECT_EQ(screen->searchText(), "");
  ASSERT_TRUE(waitForCards(1));
  EXPECT_EQ(screen->searchText(), "مدرسة");
}

TEST_F(DashboardTest, AStatusChangeAloneReactivatesAFinishedProjectWithoutAQuestion) {
  seed("c", "برج", "هيكل", "منتهي", 1, "الياسمين");  // a name set elsewhere
  open();
  ASSERT_TRUE(waitForCards(1));
  screen->editProject(scope->get(allProjectsProvider, {})->state().value()->at(0));
  settle();
  ASSERT_NE(form(), nullptr);
  EXPECT_EQ(window->findChild<ModalFrame*>()->findChild<QLabel*>()->text(), "تعديل بيانات المشروع");
  EXPECT_EQ(form()->nameField()->text(), "الياسمين");
  form()->statusField()->setValue(ProjectStatus::active);
  saveForm();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return form() == nullptr;
  }));
  // Going back to active takes no confirmation, unlike pausing or finishing.
  EXPECT_EQ(confirmDialog(), nullptr);
  EXPECT_EQ(toasts(ToastType::success), QStringList{"تم تحديث بيانات المشروع"});
  EXPECT_EQ(row("c")->status, "نشط");
  EXPECT_EQ(row("c")->name, "برج");  // not renamed
}

// A project without a client name (added elsewhere, or before the name was
// asked for) leaves the name field empty; a change of its status alone still
// saves, without a rename and without the required-name message.
TEST_F(DashboardTest, AStatusChangeAloneSavesWithAnEmptyNameField) {
  // A change to active saves at once, while a change to paused or finished asks first, whatever
  // the stored status was.
  const struct {
    const char* stored;
    ProjectStatus chosen;
    bool asks;
    const char* saved;
  } cases[] = {
      {"منتهي", ProjectStatus::active, false, "نشط"},
      {"متوقف", ProjectStatus::active, false, "نشط"},
      {"متوقف", ProjectStatus::finished, true, "منتهي"},
      {"نشط", ProjectStatus::paused, true, "متوقف"},
  };
  int n = 0;
  for (const auto& c : cases) {
    SCOPED_TRACE(c.stored + std::string(" -> ") + c.saved);
    // Projects pile up from case to case, p1 to p4, so the number of the case is also the number
    // of cards to wait for.
    const QString id = QStringLiteral("p%1").arg(++n);
    seed(id, "برج الياسمين", "هيكل", QString::fromUtf8(c.stored), n);
    const int outboxBefore = outboxCount();
    // The page is opened for the first case and kept; later projects are seeded under it and must
    // appear without reopening.
    if (!screen) open();
    ASSERT_TRUE(waitForCards(n));
    std::optional<Project> stored;
    // Looks the project up by id, since the list also holds the projects of the earlier cases.
    for (const Project& p : *scope->get(allProjectsProvider, {})->state().value()) {
      if (p.id == id) stored = p;
    }
    ASSERT_TRUE(stored);
    screen->editProject(*stored);
    settle();
    ASSERT_NE(form(), nullptr);
    EXPECT_EQ(form()->nameField()->text(), "");
    form()->statusField()->setValue(c.chosen);
    saveForm();
    if (c.asks) answer(true);
    ASSERT_TRUE(QTest::qWaitFor([&] {
      settle();
      return form() == nullptr;
    }));
    EXPECT_EQ(row(id)->status, QString::fromUtf8(c.saved));
    EXPECT_EQ(row(id)->name, "برج الياسمين");
    EXPECT_EQ(row(id)->clientName, std::nullopt);
    EXPECT_EQ(outboxCount(), outboxBefore + 1);
    EXPECT_TRUE(toasts(ToastType::error).isEmpty());
  }
}

TEST_F(DashboardTest, PausingAsksFirstAndNoLeavesTheFormAsItWas) {
  seed("a", "مشروع النخيل", "هيكل", "نشط", 1, "النخيل");
  open();
  ASSERT_TRUE(waitForCards(1));
  screen->editProject(scope->get(allProjectsProvider, {})->state().value()->at(0));
  settle();
  form()->statusField()->setValue(ProjectStatus::paused);
  saveForm();
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirmDialog() != nullptr; }));
  EXPECT_EQ(confirmDialog()->messageLabel()->text(),
            "هل أنت متأكد من إيقاف المشروع؟ سيصبح المشروع للقراءة فقط ولن تتمكن من تعديله.");
  shot(window.get(), "dashboard_pause_question_1280x720");
  answer(false);
  // After a no, the form keeps the chosen status while the stored row stays active and nothing is
  // queued.
  EXPECT_NE(form(), nullptr);
  EXPECT_EQ(form()->statusField()->value(), ProjectStatus::paused);
  EXPECT_EQ(outboxCount(), 0);
  EXPECT_EQ(row("a")->status, "نشط");

  // The first answer is not remembered: saving again asks again, and this time yes closes the form
  // and stores the pause.
  saveForm();
  answer(true);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return form() == nullptr;
  }));
  EXPECT_EQ(row("a")->status, "متوقف");
}

TEST_F(DashboardTest, ChangingTheTypeOfAPausedProjectShowsTheReadOnlyMessage) {
  seed("b", "برج", "هيكل", "متوقف", 1, "الياسمين");
  open();
  ASSERT_TRUE(waitForCards(1));
  screen->editProject(scope->get(allProjectsProvider, {})->state().value()->at(0));
  settle();
  form()->typeField()->setValue(ProjectType::finishing);
  saveForm();
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return !toasts(ToastType::error).isEmpty();
  }));
  EXPECT_EQ(toasts(ToastType::error),
            QStringList{"هذا المشروع مقفول للقراءة فقط - غيّر حالته إلى \"نشط\" أولاً للتعديل"});
  EXPECT_NE(form(), nullptr);
  // The refused choice stays in the form and the fields stay enabled, so the person can correct it
  // without starting over.
  EXPECT_EQ(form()->typeField()->value(), ProjectType::finishing);
  EXPECT_TRUE(form()->nameField()->isEnabled());
  // Brings the toasts to the end of their entrance, so they are fully in place in the picture.
  for (ToastBubble* b : ToastService::bubbles()) b->setCurrentTime(ToastService::kEnterMs);
  settle();
  shot(window.get(), "dashboard_read_only_toast_1280x720");
}

TEST_F(DashboardTest, DeleteAsksAndAFailureShowsAnErrorToast) {
  seed("a", "مشروع النخيل", "هيكل", "نشط", 1);
  seed("b", "برج", "هيكل", "منتهي", 2);
  open();
  ASSERT_TRUE(waitForCards(2));

  screen->deleteProject("a");
  ASSERT_TRUE(QTest::qWaitFor([&] { return confirmDialog() != nullptr; }));
  EXPECT_EQ(confirmDialog()->messageLabel()->text(), "حذف هذا المشروع نهائياً بكل ورشاته وحساباته؟ لا يمكن التراجع.");
  EXPECT_EQ(confirmDialog()->titleLabel()->text(), "تأكيد الإجراء");
  answer(false);
  EXPECT_EQ(outboxCount(), 0);
  EXPECT_EQ(cards().size(), 2);

  screen->deleteProject("b");  // a finished project can be deleted
  answer(true);
  ASSERT_TRUE(waitForCards(1));
  // Deleting marks the row and keeps it in the table; the card leaves the page without a success
  // toast.
  EXPECT_TRUE(row("b")->isDeleted);
  EXPECT_TRUE(toasts(ToastType::error).isEmpty());
  EXPECT_TRUE(toasts(ToastType::success).isEmpty());

  // Deleted meanwhile (another device, a sync): the delete fails and says so.
  await(db().transaction([](Tx& tx) { tx.execute("UPDATE projects SET is_deleted = 1 WHERE id = 'a'"); }));
  screen->deleteProject("a");
  answer(true);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return !toasts(ToastType::error).isEmpty();
  }));
  EXPECT_EQ(toasts(ToastType::error), QStringList{"العنصر غير موجود"});
}

// Records where pages send the application.
struct RecordingNavigator : AppNavigator {
  // Notes the location and changes no page, so the test can compare the exact route asked for.
  void go(const QString& location) override { locations << location; }
  QStringList locations;
};

TEST_F(DashboardTest, TappingACardOpensTheProjectOverview) {
  RecordingNavigator navigator;
  // Replaced before open(), so the screen finds this navigator however early it asks for one.
  scope->overrideWithInstance(appNavigatorProvider, navigator);
  seed("a", "مشروع النخيل", "هيكل", "منتهي", 1);
  open();
  ASSERT_TRUE(waitForCards(1));
  ProjItemCard* card = cards().first();
  QTest::mouseClick(card, Qt::LeftButton, {}, QPoint(card->width() / 2, 20));
  settle();
  EXPECT_EQ(navigator.locations, QStringList{"/project/a/overview"});
}

TEST_F(DashboardTest, NarrowWindowStacksTheCards) {
  seed("a", "مشروع النخيل", "هيكل", "نشط", 1);
  seed("b", "برج الياسمين", "هيكل وإكساء", "متوقف", 2);
  open({600, 900});
  ASSERT_TRUE(waitForCards(2));
  auto* grid = screen->findChild<CardGrid*>("projectGrid");
  ASSERT_TRUE(grid->metrics().has_value());
  // The 600 px window less two margins of 24 px leaves 552 px; 552 / 422 is about 1.31, rounded up
  // to 2.
  EXPECT_EQ(grid->metrics()->columns, 2);  // ceil(552 / (406 + 16))
  shot(window.get(), "dashboard_cards_600x900");
}

// A long list holds only the cards near the view; scrolling and Tab bring
// the others, each with its own figure, in the list's order.
TEST_F(DashboardTest, ALongListBuildsItsCardsAsTheyComeIntoView) {
  constexpr int kProjects = 150;
  seedNumberedProjects(kProjects);
  open();
  CardGrid* grid = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    grid = screen->findChild<CardGrid*>("projectGrid");
    return grid != nullptr;
  }));
  // cardCount() covers the whole list, while cards() holds just the ones built so far, here fewer
  // than 50 of 150.
  EXPECT_EQ(grid->cardCount(), kProjects);
  const int built = int(grid->cards().size());
  EXPECT_LT(built, kProjects / 3);
  // Newest first: the card at index k is project 149 - k, funded with 150 - k dollars.
  auto received = [&](int index) {
    // A card not built yet is null. The -1 returned for it, or for a card without figures, cannot
    // be mistaken for a payment, as the smallest is 1.
    QWidget* card = grid->cardAt(index);
    const auto duals = card ? card->findChildren<CurrencyDual*>() : QList<CurrencyDual*>{};
    return duals.isEmpty() ? -1.0 : duals.front()->usdLine()->value();
  };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return received(0) == kProjects;
  }));

  // Tab walks the cards in order, past the last one built at first.
  QApplication::setActiveWindow(window.get());
  grid->cards().first()->setFocus(Qt::TabFocusReason);
  // After k presses the focus is on index k: one press leads to p148. Three steps beyond the first
  // built cards show that the grid builds the next ones in time for the focus to reach them.
  for (int k = 1; k <= built + 3; ++k) {
    ASSERT_NE(window->focusWidget(), nullptr) << k;
    QTest::keyClick(window->focusWidget(), Qt::Key_Tab);
    settle();
    ASSERT_NE(window->focusWidget(), nullptr) << k;
    EXPECT_EQ(window->focusWidget()->objectName(),
              QStringLiteral("projectCard:p%1").arg(kProjects - 1 - k, 3, 10, QLatin1Char('0')))
        << k;
  }
  EXPECT_EQ(grid->cardAt(built + 3), window->focusWidget());

  // Scrolled to the end, the last card is there with its figure.
  auto* bar = grid->findChild<QScrollArea*>()->verticalScrollBar();
  // The maximum is read again each round, because the range can shift while cards are built on the
  // way down.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    bar->setValue(bar->maximum());
    settle();
    return grid->cardAt(kProjects - 1) != nullptr;
  }));
  EXPECT_EQ(grid->cards().last()->objectName(), "projectCard:p000");
  EXPECT_TRUE(QTest::qWaitFor([&] {
    settle();
    return received(kProjects - 1) == 1;
  }));
  shot(window.get(), "dashboard_long_list_end_1280x720");
}

// Scrolled end to end and back, a long list holds only the cards near the
// view, and a card built again shows its own project's name and figures.
TEST_F(DashboardTest, ALongListLetsGoOfTheCardsThatScrollAway) {
  constexpr int kProjects = 300;
  seedNumberedProjects(kProjects);
  open();
  CardGrid* grid = nullptr;
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    grid = screen->findChild<CardGrid*>("projectGrid");
    return grid != nullptr && grid->cardAt(0) != nullptr;
  }));
  // Newest first: the card at index k is project 299 - k, funded with 300 - k dollars.
  auto shows = [&](int index) {
    auto* card = qobject_cast<ProjItemCard*>(grid->cardAt(index));
    // A card that is not built counts as not shown, so the same check serves for waiting.
    if (!card) return false;
    const int project = kProjects - 1 - index;
    const QString name = QStringLiteral("مشروع p%1").arg(project, 3, 10, QLatin1Char('0'));
    const auto duals = card->findChildren<CurrencyDual*>();
    auto* title = card->findChild<ElidedLabel*>("cardTitle");
    // Received, paid and balance.
    return card->text() == name && title && title->text() == name && duals.size() == 3 &&
           duals[0]->usdLine()->value() == project + 1 && duals[1]->usdLine()->value() == 0 &&
           duals[2]->usdLine()->value() == project + 1;
  };
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return shows(0) && shows(5);
  }));
  auto* scroll = grid->findChild<QScrollArea*>();
  QScrollBar* bar = scroll->verticalScrollBar();
  // Taken while few cards are built, to compare with the height after the whole list has passed
  // through the view: it may differ by up to 300 px.
  const int extent = scroll->widget()->height();
  int most = 0;
  // Counts hidden cards too, so cards that were merely hidden when scrolled away would still raise
  // the peak.
  auto alive = [&] { return int(screen->findChildren<ProjItemCard*>().size()); };
  auto step = [&](int by) {
    // Half a page at a time, so neighbouring views overlap. settle() completes pending deletions
    // before the count is taken.
    bar->setValue(bar->value() + by);
    settle();
    most = std::max(most, alive());
  };
  while (bar->value() < bar->maximum()) step(bar->pageStep() / 2);
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return shows(kProjects - 1);
  }));
  EXPECT_NEAR(scroll->widget()->height(), extent, 300);
  while (bar->value() > 0) step(-bar->pageStep() / 2);
  // Three views' height of cards, and never the whole list.
  const int columns = grid->metrics()->columns;
  // The 16 px is the gap between rows, so this is the distance from one row to the next.
  const int rowHeight = grid->rows().first()->height() + 16;
  // Three views' worth of rows plus three to spare, times the columns. With a 600 px view, a row
  // step of 200 px and 3 columns, that would be (9 + 3) * 3 = 36 cards.
  EXPECT_LE(most, (3 * scroll->viewport()->height() / rowHeight + 3) * columns);
  EXPECT_LT(most, kProjects / 3);
  // The last card was built at the bottom and must be gone again at the top.
  EXPECT_EQ(grid->cardAt(kProjects - 1), nullptr);
  // Back at the top the built cards start at index 0, so the last index checked is the furthest
  // one built.
  ASSERT_TRUE(QTest::qWaitFor([&] {
    settle();
    return shows(0) && shows(5) && shows(int(grid->cards().size()) - 1);
  }));
  shot(window.get(), "dashboard_long_list_back_1280x720");
}

}  // namespace
}  // namespace korvane::test
