#include "Activate.h"
#include "FakeAuthenticator.h"
#include "Keys.h"
#include "OnShow.h"
#include "PaintedInk.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "dashboard/AlertsCard.h"
#include "dashboard/DashboardView.h"
#include "dashboard/RowButton.h"
#include "dashboard/UpcomingBillsCard.h"
#include "frame/AppState.h"
#include "frame/Screen.h"
#include "gate/GateView.h"
#include "gate/LockView.h"
#include "gate/NewPasswordForm.h"
#include "gate/NewPasswordPanel.h"
#include "gate/UnlockView.h"
#include "gate/WelcomeView.h"
#include "kit/Alert.h"
#include "kit/FocusChain.h"
#include "kit/FocusRules.h"
#include "model/Library.h"
#include "ops/SampleLibrary.h"
#include "planning/ContributionPopover.h"
#include "planning/GoalCard.h"
#include "planning/GoalsView.h"
#include "planning/UpcomingList.h"
#include "register/RegisterView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "store/LibraryStore.h"

#include <QAbstractButton>
#include <QAbstractItemView>
#include <QApplication>
#include <QComboBox>
#include <QDialog>
#include <QGraphicsEffect>
#include <QItemSelectionModel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QScreen>
#include <QScrollArea>
#include <QScrollBar>
#include <QSignalSpy>
#include <QTest>
#include <QToolButton>
#include <QWidgetAction>

#include <functional>
#include <optional>

using namespace tobaru;

using tobaru::events::settle;

namespace landing
{

QString describe(const QWidget* widget)
{
    if (!widget) {
        return QStringLiteral("nothing");
    }
    return QString::fromLatin1(widget->metaObject()->className()) + u' ' + widget->objectName() + u' '
        + widget->accessibleName();
}

// The row of `view` holding `index`, in the view's own coordinates.
QRect rowRect(QAbstractItemView* view, const QModelIndex& index)
{
    const QRect cell = view->visualRect(index);
    return {view->viewport()->mapTo(view, QPoint(0, cell.top())), QSize(view->viewport()->width(), cell.height())};
}

// Presses `key` in `window` until `target` has the focus, a round of the window at most.
bool pressUntil(QWidget& window, QWidget* target, Qt::Key key = Qt::Key_Tab)
{
    for (int step = 0; step < 200 && QApplication::focusWidget() != target; ++step) {
        QTest::keyClick(window.windowHandle(), key);
    }
    return QApplication::focusWidget() == target;
}

// Tabs from the sidebar until `target` holds the keyboard.
bool tabTo(QWidget& window, QWidget* target)
{
    window.findChild<QWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
    return pressUntil(window, target);
}

// The toolbar item of `window` that triggers the action named `name`.
QToolButton* toolbarItem(QWidget& window, const QString& name)
{
    for (auto* item : window.findChildren<QToolButton*>()) {
        if (item->isVisible() && item->defaultAction()
            && (item->defaultAction()->objectName() == name || item->defaultAction()->text() == name)) {
            return item;
        }
    }
    return nullptr;
}

// `window` as it shows without the keyboard on `focus`, as the control shows when another one
// holds it; the keyboard is back on it after.
QImage restingLook(QWidget& window, QWidget* focus)
{
    const bool keyboardChange = window.testAttribute(Qt::WA_KeyboardFocusChange);
    focus->clearFocus();
    window.setAttribute(Qt::WA_KeyboardFocusChange, keyboardChange);
    const QImage without = onshow::onScreen(window);
    focus->setFocus(Qt::OtherFocusReason);
    return without;
}

// The contrast of the mark around `focus`, holding the keyboard of `window`, against its resting
// look. A default button, filled, is marked inside its fill's edge.
double plainMark(QWidget& window, QWidget* focus)
{
    const QImage shown = onshow::onScreen(window);
    const auto* push = qobject_cast<QPushButton*>(focus);
    const int depth = push && push->isDefault() ? 6 : 3;
    return painted::markAround(
        restingLook(window, focus), shown, QRect(focus->mapTo(&window, QPoint()), focus->size()), std::nullopt, depth);
}

void typeInto(QDialog& sheet, const QString& text)
{
    for (QChar c : text) {
        QTest::keyClick(sheet.windowHandle(), c.toLatin1());
    }
}

} // namespace landing

class KeyboardLandingTest : public ShellFixture
{
protected:
    static Screen* currentScreen(TobaruApp& app)
    {
        return app.mainWindow()->contentView()->detailView()->currentScreen();
    }

    static QUuid accountNamed(TobaruApp& app, const QString& name)
    {
        for (const Account& account : app.store()->library().accounts) {
            if (account.name == name) {
                return account.id;
            }
        }
        return {};
    }

    // Shows `destination` in the active main window; its screen.
    static Screen* showScreen(TobaruApp& app, const SidebarItem& destination)
    {
        app.appState()->setSelection(destination);
        settle();
        activate(*app.mainWindow());
        return currentScreen(app);
    }

    // Whether `widget` is part of `screen` or of the items it puts in the toolbar.
    static bool inScreen(Screen& screen, QWidget* widget)
    {
        if (screen.isAncestorOf(widget)) {
            return true;
        }
        for (QAction* action : screen.toolbarActions()) {
            auto* item = qobject_cast<QWidgetAction*>(action);
            QWidget* part = item ? item->defaultWidget() : nullptr;
            if (part && (part == widget || part->isAncestorOf(widget))) {
                return true;
            }
        }
        return false;
    }

    // Once the sheets and alerts are gone, the main window is active again, as the desktop's
    // window manager makes it.
    static void settleInWindow(TobaruApp& app)
    {
        settle([&] { return !app.appState()->sheet() && !QApplication::activeModalWidget(); });
        activate(*app.mainWindow());
        settle();
    }

    // Deletes the account of the Edit Account sheet open over the main window with its Delete
    // Account, the question answered with the mouse; the main window is active again.
    static void deleteFromSheet(TobaruApp& app)
    {
        QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        auto* remove = sheet->findChild<QPushButton*>(QStringLiteral("destructiveButton"));
        ASSERT_NE(remove, nullptr) << sheet->windowTitle().toStdString();
        QTest::mouseClick(remove, Qt::LeftButton);
        settle();
        auto* confirm = qobject_cast<Alert*>(QApplication::activeModalWidget());
        QPushButton* confirmed
            = confirm ? confirm->findChild<QPushButton*>(QStringLiteral("confirmDestructive")) : nullptr;
        ASSERT_NE(confirmed, nullptr) << "Delete Account asks nothing";
        QTest::mouseClick(confirmed, Qt::LeftButton);
        settleInWindow(app);
    }

    // Makes an account named `name` with New Account (Ctrl+Shift+N), typed and saved with Return;
    // the main window is active again.
    static void newAccount(TobaruApp& app, const QString& name)
    {
        keys::sequence(app.mainWindow()->windowHandle(), QKeySequence(QStringLiteral("Ctrl+Shift+N")));
        settle();
        QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        landing::typeInto(*sheet, name);
        QTest::keyClick(sheet->windowHandle(), Qt::Key_Return);
        settleInWindow(app);
    }

    // The keyboard is on `expected`, in the screen shown, and shows there: a table's current row
    // chosen and painted unlike its neighbour, the Upcoming list's button painted unlike one of
    // its kind the keys are not on, any other control painted unlike itself without the keyboard.
    // Then the key that acts on it (Return for rows, Space for a button or a picker) does, unless
    // `act` is false.
    static void expectLandedOn(TobaruApp& app, QWidget* expected, bool act = true)
    {
        MainWindow& window = *app.mainWindow();
        ASSERT_EQ(QApplication::activeWindow(), &window);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_NE(expected, nullptr);
        ASSERT_EQ(focus, expected) << "the keyboard is on " << landing::describe(focus).toStdString() << ", not on "
                                   << landing::describe(expected).toStdString();
        ASSERT_TRUE(inScreen(*currentScreen(app), focus))
            << landing::describe(focus).toStdString() << " is not in the screen shown";
        const QImage screen = onshow::onScreen(window);
        const auto restingLook = [&window, focus] { return landing::restingLook(window, focus); };

        if (auto* view = qobject_cast<QAbstractItemView*>(focus)) {
            const QModelIndex current = view->currentIndex();
            ASSERT_TRUE(current.isValid()) << "no row under the keyboard";
            ASSERT_TRUE(view->selectionModel()->isRowSelected(current.row(), current.parent()))
                << "the keyboard's row is not chosen";
            const QModelIndex other = current.siblingAtRow(current.row() == 0 ? 1 : current.row() - 1);
            ASSERT_TRUE(other.isValid());
            const QColor chosen = painted::background(
                screen, landing::rowRect(view, current).translated(view->mapTo(&window, QPoint())));
            const QColor unchosen
                = painted::background(screen, landing::rowRect(view, other).translated(view->mapTo(&window, QPoint())));
            EXPECT_GE(painted::contrast(chosen, unchosen), 1.5)
                << "the chosen row shows " << chosen.name().toStdString() << " beside "
                << unchosen.name().toStdString();
            if (!act) {
                return;
            }
            const QModelIndex row = current.siblingAtColumn(0);
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
            settle();
            EXPECT_TRUE(app.appState()->sheet().has_value()) << "Return opens nothing";
            EXPECT_EQ(view->currentIndex().siblingAtColumn(0), row);
            return;
        }

        if (auto* list = qobject_cast<UpcomingList*>(focus)) {
            const auto button = list->keyboardButton();
            ASSERT_TRUE(button.has_value()) << "no button marked";
            const auto [row, action] = *button;
            const QRect marked = list->buttonRect(row, action).translated(list->mapTo(&window, QPoint()));
            EXPECT_GE(painted::markAround(restingLook(), screen, marked, std::nullopt, 3), 3.0)
                << "the button the keys are on shows no mark";
            if (!act) {
                return;
            }
            // Return moves the marked due date's reminder on, and no other.
            const QUuid reminder = list->entries()[row].reminderID;
            const auto nextDates = [&app] {
                QHash<QUuid, std::optional<Instant>> dates;
                for (const ScheduledTransaction& r : app.store()->library().scheduled) {
                    dates.insert(r.id, r.nextDate);
                }
                return dates;
            };
            QHash<QUuid, std::optional<Instant>> others = nextDates();
            const std::optional<Instant> was = others.take(reminder);
            QTest::keyClick(window.windowHandle(), Qt::Key_Return);
            settle();
            QHash<QUuid, std::optional<Instant>> after = nextDates();
            EXPECT_NE(after.take(reminder), was) << "Return leaves the marked reminder as it was";
            EXPECT_EQ(after, others) << "Return moves another reminder";
            return;
        }

        EXPECT_GE(landing::plainMark(window, focus), 3.0)
            << "no plain mark on " << landing::describe(focus).toStdString();
        if (!act) {
            return;
        }
        if (auto* picker = qobject_cast<QComboBox*>(focus)) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Space);
            settle();
            EXPECT_TRUE(picker->view()->isVisible()) << "Space opens no list";
            picker->hidePopup();
            settle();
            return;
        }
        auto* button = qobject_cast<QAbstractButton*>(focus);
        ASSERT_NE(button, nullptr) << "the keyboard is on " << landing::describe(focus).toStdString();
        QSignalSpy clicked(button, &QAbstractButton::clicked);
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        EXPECT_EQ(clicked.size(), 1) << "Space presses nothing";
    }
};

// The screen changes while the keyboard is on a toolbar item or in the screen: it lands on the
// new screen's first control (a table's row, the Upcoming list's button), never on the sidebar,
// and shows there.
TEST_F(KeyboardLandingTest, AfterAChangeOfScreenTheKeyboardIsOnTheNewScreenAndShows)
{
    using Kind = SidebarItem::Kind;
    const auto first = [](Screen& screen) { return FocusChain::first(&screen); };
    const auto named = [](const char* name) {
        return [name](Screen& screen) { return screen.findChild<QWidget*>(QString::fromLatin1(name)); };
    };
    struct Case {
        const char* name;
        SidebarItem start;
        // The control the keyboard starts on, in the screen or its toolbar.
        std::function<QWidget*(QWidget& window, Screen& screen)> from;
        // What changes the screen, with the keyboard there.
        std::function<void(TobaruApp&)> go;
        std::function<QWidget*(Screen&)> expected;
    };
    const auto item = [](const char* name) {
        return [name](QWidget& window, Screen&) -> QWidget* {
            return landing::toolbarItem(window, QString::fromLatin1(name));
        };
    };
    const auto keys = [](const char* sequence) {
        return [sequence](TobaruApp& app) {
            keys::sequence(app.mainWindow()->windowHandle(), QKeySequence(QString::fromLatin1(sequence)));
            settle();
        };
    };
    const auto registerTable
        = [](QWidget&, Screen& screen) { return screen.findChild<QWidget*>(QStringLiteral("registerTable")); };
    const SidebarItem chequing = SidebarItem::account({});
    const QList<Case> cases = {
        {"Delete Account from Edit Account", chequing, item("register.editAccount"),
            [](TobaruApp& app) {
                QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Space);
                settle();
                deleteFromSheet(app);
            },
            first},
        {"New Account from Reconcile", chequing, item("register.reconcile"),
            [](TobaruApp& app) { newAccount(app, QStringLiteral("Holiday Fund")); }, named("emptyNewTransaction")},
        // The account goes as with Delete Account, and the keyboard with it.
        {"Undo of New Account from its register", chequing, registerTable,
            [](TobaruApp& app) {
                ASSERT_NO_FATAL_FAILURE(newAccount(app, QStringLiteral("Holiday Fund")));
                ASSERT_FALSE(accountNamed(app, QStringLiteral("Holiday Fund")).isNull());
                keys::sequence(app.mainWindow()->windowHandle(), QKeySequence::Undo);
                settle();
                ASSERT_TRUE(accountNamed(app, QStringLiteral("Holiday Fund")).isNull()) << "Undo keeps the account";
            },
            [first](Screen& screen) {
                EXPECT_NE(qobject_cast<DashboardView*>(&screen), nullptr)
                    << "not on the dashboard, as after Delete Account";
                return first(screen);
            }},
        {"Ctrl+6 from Import", chequing, item("register.import"), keys("Ctrl+6"), first},
        {"Ctrl+2 from New Goal", SidebarItem::overview(Kind::goals), item("New Goal"), keys("Ctrl+2"), first},
        {"Ctrl+7 from a register", chequing, registerTable, keys("Ctrl+7"), named("categoriesTree")},
        {"Ctrl+5 from a register", chequing, registerTable, keys("Ctrl+5"), named("holdingsTable")},
        {"an Alerts row", SidebarItem::overview(Kind::dashboard),
            [](QWidget&, Screen& screen) -> QWidget* {
                auto* alerts = screen.findChild<AlertsCard*>();
                for (qsizetype i = 0; alerts && i < alerts->alerts().size(); ++i) {
                    if (alerts->alerts()[i].text.contains(QStringLiteral("Rewards Visa"))) {
                        return alerts->row(i);
                    }
                }
                return nullptr;
            },
            keys("Space"), named("registerTable")},
        {"See All", SidebarItem::overview(Kind::dashboard),
            [](QWidget&, Screen& screen) -> QWidget* {
                auto* card = screen.findChild<UpcomingBillsCard*>();
                return card ? card->seeAllButton() : nullptr;
            },
            keys("Space"), first},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        freshHome();
        TobaruApp& app = startWithSample();
        MainWindow* window = app.mainWindow();
        window->resize(1280, 820);
        SidebarItem start = c.start;
        if (start.isAccount()) {
            start.accountID = accountNamed(app, QStringLiteral("Everyday Chequing"));
            ASSERT_FALSE(start.accountID.isNull());
        }
        // Every overview screen made once already, as a person's session has them: they stand
        // before the toolbar's items in the window's Tab chain.
        for (const SidebarItem& overview : SidebarItem::overviewItems()) {
            showScreen(app, overview);
        }
        Screen* before = showScreen(app, start);
        ASSERT_NE(before, nullptr);
        QWidget* from = c.from(*window, *before);
        ASSERT_NE(from, nullptr);
        ASSERT_TRUE(landing::tabTo(*window, from));
        ASSERT_NO_FATAL_FAILURE(c.go(app));
        Screen* after = currentScreen(app);
        ASSERT_NE(after, before) << "the screen did not change";
        expectLandedOn(app, c.expected(*after));
    }
}

// Enter or Skip pressed on an Upcoming entry takes its button away, and Undo brings it back: the
// list keeps the keyboard on a button that shows its mark, and Return presses that one.
TEST_F(KeyboardLandingTest, TheUpcomingListKeepsAMarkedButtonThroughEnterSkipAndUndo)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    window->resize(1280, 820);
    Screen* bills = showScreen(app, SidebarItem::overview(SidebarItem::Kind::bills));
    ASSERT_NE(bills, nullptr);
    auto* list = bills->findChild<UpcomingList*>();
    ASSERT_NE(list, nullptr);
    ASSERT_TRUE(landing::tabTo(*window, list));
    struct Step {
        const char* name;
        QList<QKeySequence> keys;
        // Whether the step changes the library (else it takes the last change back).
        bool changes;
    };
    const Step steps[] = {
        {"Enter", {QKeySequence(Qt::Key_Return)}, true},
        {"Undo", {QKeySequence::Undo}, false},
        {"Skip", {QKeySequence(Qt::Key_Right), QKeySequence(Qt::Key_Return)}, true},
        {"Undo", {QKeySequence::Undo}, false},
    };
    const Library start = app.store()->library();
    for (const Step& step : steps) {
        SCOPED_TRACE(step.name);
        const Library before = app.store()->library();
        for (const QKeySequence& keys : step.keys) {
            keys::sequence(window->windowHandle(), keys);
        }
        settle();
        ASSERT_NE(app.store()->library(), before) << "the keys did nothing";
        if (!step.changes) {
            EXPECT_EQ(app.store()->library(), start);
        }
        expectLandedOn(app, list, false);
    }
    // Return presses the button that shows.
    expectLandedOn(app, list);
}

// Show "Uncleared", then Space on each row until the last is cleared: the empty table is left,
// and the keyboard goes to the filter that shows the rows again, with its mark.
TEST_F(KeyboardLandingTest, ClearingTheLastUnclearedRowLeavesTheKeyboardOnTheFilter)
{
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    window->resize(1280, 820);
    auto* view = qobject_cast<RegisterView*>(
        showScreen(app, SidebarItem::account(accountNamed(app, QStringLiteral("Everyday Chequing")))));
    ASSERT_NE(view, nullptr);
    view->setFilter(RegisterFilter::uncleared);
    settle();
    QAbstractItemView* table = view->table();
    ASSERT_GE(table->model()->rowCount(), 1);
    ASSERT_TRUE(landing::tabTo(*window, table));
    for (int press = 0; press < 100 && table->model()->rowCount() > 0; ++press) {
        ASSERT_EQ(QApplication::focusWidget(), table);
        QTest::keyClick(window->windowHandle(), Qt::Key_Space);
        settle();
    }
    ASSERT_EQ(table->model()->rowCount(), 0);
    ASSERT_EQ(view->filter(), RegisterFilter::uncleared);
    expectLandedOn(app, view->filterPicker());
}

// With no security the holdings table is empty: Ctrl+5 gives the keyboard to the screen's first
// other control, with its mark, not to the table, where Return and Space would do nothing.
TEST_F(KeyboardLandingTest, WithNoSecurityTheKeyboardPassesTheEmptyHoldings)
{
    Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
    library.investmentTransactions = {};
    library.securities = {};
    writeOpenLibrary(library);
    TobaruApp& app = startApp();
    ASSERT_TRUE(started);
    app.showMainWindow();
    settle();
    MainWindow* window = app.mainWindow();
    window->resize(1280, 820);
    Screen* chequing = showScreen(app, SidebarItem::account(accountNamed(app, QStringLiteral("Everyday Chequing"))));
    ASSERT_NE(chequing, nullptr);
    ASSERT_TRUE(landing::tabTo(*window, chequing->findChild<QWidget*>(QStringLiteral("registerTable"))));
    keys::sequence(window->windowHandle(), QKeySequence(QStringLiteral("Ctrl+5")));
    settle();
    Screen* investing = currentScreen(app);
    auto* holdings = investing->findChild<QAbstractItemView*>(QStringLiteral("holdingsTable"));
    ASSERT_NE(holdings, nullptr);
    ASSERT_EQ(holdings->model()->rowCount(), 0);
    QWidget* landed = QApplication::focusWidget();
    ASSERT_NE(landed, holdings) << "the keyboard is on the empty holdings";
    // Tab passes the table too, round the window.
    for (int step = 0; step < 200; ++step) {
        QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
        ASSERT_NE(QApplication::focusWidget(), holdings) << "Tab stops on the empty holdings";
        if (QApplication::focusWidget() == landed) {
            break;
        }
    }
    expectLandedOn(app, FocusChain::first(investing));
    app.appState()->setSheet(std::nullopt);
    settle();
}

// A library without accounts shows the dashboard's invitation to add the first. However the
// window comes to it with nowhere of the person's to go back to (opening on it; let in by the
// welcome's Start Fresh, the data file's password or the screen lock; the last account deleted),
// the keyboard is on Add Account…, the filled button, with its ring, and Return opens the New
// Account sheet.
TEST_F(KeyboardLandingTest, OnTheEmptyDashboardTheKeyboardStartsOnAddAccount)
{
    const QString password = QStringLiteral("kettle-harbour-87");
    const auto typed = [](QWidget& window, const QString& text) {
        for (QChar c : text) {
            QTest::keyClick(window.windowHandle(), c.toLatin1());
        }
    };
    const auto coverGone = [](TobaruApp& app) {
        // Gone, and the library under it unblurred.
        ContentView* content = app.mainWindow()->contentView();
        settle([content]() -> bool {
            return content->cover() == ContentView::Cover::none && !content->splitView()->graphicsEffect()->isEnabled();
        });
        settle();
    };
    // The password typed into `field` of a cover, where the keyboard is, and Return: the cover goes.
    const auto letIn = [&](TobaruApp& app, QLineEdit* field) -> TobaruApp* {
        EXPECT_NE(field, nullptr) << "no cover asks for the password";
        if (!field) {
            return nullptr;
        }
        EXPECT_EQ(QApplication::focusWidget(), field);
        typed(*app.mainWindow(), password);
        QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Return);
        coverGone(app);
        return &app;
    };
    struct Case {
        const char* name;
        // Starts the program and brings it to the empty dashboard, the main window active.
        std::function<TobaruApp*()> reach;
    };
    const Case cases[] = {
        {"the window opening",
            [this] {
                writeOpenLibrary(Library(QStringLiteral("CAD")));
                TobaruApp& app = startApp();
                app.showMainWindow();
                settle();
                activate(*app.mainWindow());
                settle();
                return &app;
            }},
        {"the welcome's Start Fresh",
            [&] {
                TobaruApp& app = startApp();
                app.showMainWindow();
                activate(*app.mainWindow());
                ContentView* content = app.mainWindow()->contentView();
                settle([content] { return content->coverScreen() && !content->coverScreen()->graphicsEffect(); });
                auto* gate = qobject_cast<GateView*>(content->coverScreen());
                auto* welcome = gate ? qobject_cast<WelcomeView*>(gate->screen()) : nullptr;
                EXPECT_NE(welcome, nullptr) << "no welcome";
                if (!welcome || !landing::pressUntil(*app.mainWindow(), welcome->startFreshButton())) {
                    return static_cast<TobaruApp*>(nullptr);
                }
                QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Space);
                settle();
                NewPasswordForm* form = welcome->passwordPanel()->form();
                EXPECT_EQ(QApplication::focusWidget(), form->passwordField());
                typed(*app.mainWindow(), password);
                QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Tab);
                typed(*app.mainWindow(), password);
                QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Return);
                coverGone(app);
                return &app;
            }},
        {"the data file's password",
            [&] {
                writeOpenLibrary(Library(QStringLiteral("CAD")));
                protect(startApp(), password);
                endApps();
                TobaruApp& app = startApp();
                app.showMainWindow();
                activate(*app.mainWindow());
                auto* gate = qobject_cast<GateView*>(app.mainWindow()->contentView()->coverScreen());
                auto* unlock = gate ? qobject_cast<UnlockView*>(gate->screen()) : nullptr;
                return letIn(app, unlock ? unlock->passwordField() : nullptr);
            }},
        {"the screen lock",
            [&] {
                auto check = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success());
                TobaruApp& app = startWithLock(Library(QStringLiteral("CAD")), true, check);
                activate(*app.mainWindow());
                auto* lock = qobject_cast<LockView*>(app.mainWindow()->contentView()->coverScreen());
                return letIn(app, lock ? lock->passwordField() : nullptr);
            }},
        {"the last account deleted",
            [this] {
                Library library(QStringLiteral("CAD"));
                Account only;
                only.id = QUuid::createUuid();
                only.name = QStringLiteral("Holiday Fund");
                only.type = AccountType::savings;
                library.accounts.append(only);
                writeOpenLibrary(library);
                TobaruApp& app = startApp();
                app.showMainWindow();
                settle();
                MainWindow& window = *app.mainWindow();
                showScreen(app, SidebarItem::account(only.id));
                if (!landing::tabTo(window, landing::toolbarItem(window, QStringLiteral("register.editAccount")))) {
                    ADD_FAILURE() << "no Edit Account";
                    return static_cast<TobaruApp*>(nullptr);
                }
                QTest::keyClick(window.windowHandle(), Qt::Key_Space);
                settle();
                deleteFromSheet(app);
                return HasFatalFailure() ? nullptr : &app;
            }},
    };
    // Each case runs to its end or to its first fatal failure; the others run still.
    const auto run = [&](const Case& c) {
        freshHome();
        TobaruApp* app = c.reach();
        ASSERT_NE(app, nullptr);
        ASSERT_TRUE(app->store()->library().accounts.empty());
        auto* dashboard = qobject_cast<DashboardView*>(currentScreen(*app));
        ASSERT_NE(dashboard, nullptr) << "not on the dashboard";
        QPushButton* add = dashboard->addAccountButton();
        ASSERT_NE(add, nullptr) << "no invitation";
        ASSERT_NO_FATAL_FAILURE(expectLandedOn(*app, add, false));
        // The button drawn as the one to press is the one Return presses.
        for (QPushButton* button : dashboard->findChildren<QPushButton*>()) {
            EXPECT_EQ(button->isVisible() && button->isDefault(), button == add) << button->text().toStdString();
        }
        QTest::keyClick(app->mainWindow()->windowHandle(), Qt::Key_Return);
        settle();
        EXPECT_EQ(app->appState()->sheet(), ActiveSheet::newAccount()) << "Return did not open New Account";
        EXPECT_NE(app->mainWindow()->contentView()->sheetDialog(), nullptr);
        app->appState()->setSheet(std::nullopt);
        settle();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}

// New Goal, opened from the toolbar's item (with the keys or a click) or from the empty page's
// New Goal…, then saved or cancelled. Saved, the keyboard is back where the person was (the
// toolbar's item, the sidebar), or on the new goal's card when it was on another card or on the
// empty page's button; the new card shows. Never on another goal's Edit or Contribute…, where
// Return would open that goal's sheet or panel. Cancelled, it is where it was.
TEST_F(KeyboardLandingTest, AfterNewGoalTheKeyboardIsWhereThePersonWasOrOnTheNewGoal)
{
    enum class Opens { newGoal, edit, contribute, nothing };
    struct Case {
        const char* name;
        bool withGoals;
        // Puts the keyboard where the person has it, then opens New Goal; returns that place.
        std::function<QWidget*(TobaruApp&, GoalsView&)> start;
        bool save;
        // Where the keyboard is expected: the place it started from, or a button of the new card.
        enum class Lands { start, newEdit, newContribute } lands;
        // What Return does there.
        Opens opens;
    };
    using Lands = Case::Lands;
    const auto clickItem = [](TobaruApp& app) {
        QToolButton* item = landing::toolbarItem(*app.mainWindow(), QStringLiteral("New Goal"));
        EXPECT_NE(item, nullptr);
        if (item) {
            QTest::mouseClick(item, Qt::LeftButton);
        }
    };
    const auto keysOnItem = [](TobaruApp& app, GoalsView&) -> QWidget* {
        MainWindow& window = *app.mainWindow();
        QToolButton* item = landing::toolbarItem(window, QStringLiteral("New Goal"));
        if (!landing::tabTo(window, item)) {
            return nullptr;
        }
        QTest::keyClick(window.windowHandle(), Qt::Key_Space);
        return item;
    };
    // Ctrl+6 from the dashboard: the program puts the keyboard on the first card.
    const auto programsPlace = [clickItem](TobaruApp& app, GoalsView& goals) -> QWidget* {
        MainWindow& window = *app.mainWindow();
        Screen* dashboard = showScreen(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
        if (!landing::tabTo(window, FocusChain::first(dashboard))) {
            return nullptr;
        }
        keys::sequence(window.windowHandle(), QKeySequence(QStringLiteral("Ctrl+6")));
        settle();
        QWidget* placed = QApplication::focusWidget();
        if (currentScreen(app) != &goals || goals.cards().isEmpty() || placed != goals.cards()[0]->editButton()) {
            return nullptr;
        }
        clickItem(app);
        return placed;
    };
    const auto tabbedToContribute = [clickItem](TobaruApp& app, GoalsView& goals) -> QWidget* {
        QWidget* contribute = goals.cards().value(1) ? goals.cards()[1]->contributeButton() : nullptr;
        if (!contribute || !landing::tabTo(*app.mainWindow(), contribute)) {
            return nullptr;
        }
        clickItem(app);
        return contribute;
    };
    // The sidebar's Goals row clicked: the keyboard is on the list.
    const auto onSidebar = [clickItem](TobaruApp& app, GoalsView&) -> QWidget* {
        auto* list = app.mainWindow()->findChild<QListWidget*>(QStringLiteral("sidebarList"));
        const QList<QListWidgetItem*> rows
            = list->findItems(SidebarItem::overview(SidebarItem::Kind::goals).title(), Qt::MatchExactly);
        if (rows.size() != 1) {
            return nullptr;
        }
        QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(rows[0]).center());
        settle();
        if (QApplication::focusWidget() != list) {
            return nullptr;
        }
        clickItem(app);
        return list;
    };
    const auto emptyPageKeys = [](TobaruApp& app, GoalsView& goals) -> QWidget* {
        auto* button = goals.findChild<QPushButton*>(QStringLiteral("emptyNewGoal"));
        if (!button || !landing::tabTo(*app.mainWindow(), button)) {
            return nullptr;
        }
        QTest::keyClick(app.mainWindow()->windowHandle(), Qt::Key_Return);
        return button;
    };
    const auto emptyPageClick = [](TobaruApp&, GoalsView& goals) -> QWidget* {
        auto* button = goals.findChild<QPushButton*>(QStringLiteral("emptyNewGoal"));
        if (!button) {
            return nullptr;
        }
        QTest::mouseClick(button, Qt::LeftButton);
        return button;
    };
    const Case cases[] = {
        {"the toolbar's item with the keys", true, keysOnItem, true, Lands::start, Opens::newGoal},
        {"a click on the item, the program's place on a card", true, programsPlace, true, Lands::newEdit, Opens::edit},
        {"a click on the item, the person's place on a card", true, tabbedToContribute, true, Lands::newContribute,
            Opens::contribute},
        {"a click on the item, the person's place in the sidebar", true, onSidebar, true, Lands::start, Opens::nothing},
        {"the empty page's New Goal… with the keys", false, emptyPageKeys, true, Lands::newEdit, Opens::edit},
        {"a click on the empty page's New Goal…", false, emptyPageClick, true, Lands::newEdit, Opens::edit},
        {"cancelled, from the toolbar's item", true, keysOnItem, false, Lands::start, Opens::newGoal},
        {"cancelled, the person's place on a card", true, tabbedToContribute, false, Lands::start, Opens::contribute},
        {"cancelled, from the empty page", false, emptyPageKeys, false, Lands::start, Opens::newGoal},
    };
    // Each case runs to its end or to its first fatal failure; the others run still.
    const auto run = [&](const Case& c) {
        freshHome();
        Library library = SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc());
        if (c.withGoals) {
            // Rows of cards enough that the new one, the last, is made out of sight.
            for (int i = 1; i <= 8; ++i) {
                library.goals.push_back(SavingsGoal {QUuid::createUuid(), QStringLiteral("Trip %1").arg(i),
                    QStringLiteral("airplane"), Decimal(1000 * i), Decimal(0), std::nullopt});
            }
        } else {
            library.goals = {};
        }
        writeOpenLibrary(library);
        TobaruApp& app = startApp();
        app.showMainWindow();
        settle();
        MainWindow& window = *app.mainWindow();
        window.resize(1280, 820);
        auto* goals = qobject_cast<GoalsView*>(showScreen(app, SidebarItem::overview(SidebarItem::Kind::goals)));
        ASSERT_NE(goals, nullptr);
        ASSERT_EQ(goals->showsEmptyState(), !c.withGoals);
        const QList<QUuid> before = [&app] {
            QList<QUuid> ids;
            for (const SavingsGoal& goal : app.store()->library().goals) {
                ids.append(goal.id);
            }
            return ids;
        }();
        QWidget* start = c.start(app, *goals);
        ASSERT_NE(start, nullptr) << "the keyboard did not reach the start";
        // The card the person's place was on, and which of its buttons.
        std::optional<QUuid> startCard;
        bool startOnEdit = false;
        for (GoalCard* card : goals->cards()) {
            if (card->isAncestorOf(start)) {
                startCard = card->goal().id;
                startOnEdit = start == card->editButton();
            }
        }
        settle();
        ASSERT_EQ(app.appState()->sheet(), ActiveSheet::goal(std::nullopt)) << "New Goal did not open";
        QDialog* sheet = window.contentView()->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        activate(*sheet);
        landing::typeInto(*sheet, QStringLiteral("Canoe"));
        QTest::keyClick(sheet->windowHandle(), c.save ? Qt::Key_Return : Qt::Key_Escape);
        settleInWindow(app);
        ASSERT_FALSE(app.appState()->sheet().has_value()) << "the sheet is still open";

        QUuid made;
        for (const SavingsGoal& goal : app.store()->library().goals) {
            if (!before.contains(goal.id)) {
                made = goal.id;
            }
        }
        ASSERT_EQ(made.isNull(), !c.save) << "Canoe was not saved, or saved on Escape";
        GoalCard* newCard = nullptr;
        GoalCard* sameCard = nullptr;
        for (GoalCard* card : goals->cards()) {
            newCard = card->goal().id == made ? card : newCard;
            sameCard = startCard && card->goal().id == *startCard ? card : sameCard;
        }
        QWidget* expected = nullptr;
        switch (c.lands) {
        case Lands::start:
            // A card's button is made again with its card.
            expected = !startCard ? start : startOnEdit ? sameCard->editButton() : sameCard->contributeButton();
            break;
        case Lands::newEdit:
        case Lands::newContribute:
            ASSERT_NE(newCard, nullptr);
            expected = c.lands == Lands::newEdit ? newCard->editButton() : newCard->contributeButton();
            break;
        }
        ASSERT_NE(expected, nullptr);
        QWidget* focus = QApplication::focusWidget();
        ASSERT_EQ(focus, expected) << "the keyboard is on " << landing::describe(focus).toStdString() << " "
                                   << (focus ? focus->property("text").toString().toStdString() : std::string());
        if (newCard) {
            EXPECT_TRUE(FocusRules::isInView(newCard)) << "the new goal's card is out of sight";
            if (c.withGoals) {
                // A check that finds nothing has failed: the page had to move to show it.
                auto* page = goals->findChild<QScrollArea*>();
                ASSERT_NE(page, nullptr);
                EXPECT_GT(page->verticalScrollBar()->value(), 0) << "the new card was in sight already";
            }
        }
        // The kit marks a default button inside its fill; any other control with a ring round it.
        auto* push = qobject_cast<QPushButton*>(focus);
        if (push && push->isDefault()) {
            const QRect rect(focus->mapTo(&window, QPoint()), focus->size());
            const QImage shown = onshow::onScreen(window);
            EXPECT_NE(landing::restingLook(window, focus).copy(rect), shown.copy(rect))
                << "no mark on " << landing::describe(focus).toStdString();
        } else if (!qobject_cast<QAbstractItemView*>(focus)) {
            EXPECT_GE(landing::plainMark(window, focus), 3.0)
                << "no plain mark on " << landing::describe(focus).toStdString();
        }

        // Return acts on what it shows, and on no other goal.
        const QUuid own = c.save && c.lands != Lands::start ? made : startCard.value_or(QUuid());
        QTest::keyClick(window.windowHandle(), Qt::Key_Return);
        settle();
        const std::optional<ActiveSheet> opened = app.appState()->sheet();
        switch (c.opens) {
        case Opens::newGoal:
            EXPECT_EQ(opened, ActiveSheet::goal(std::nullopt));
            break;
        case Opens::edit:
            EXPECT_EQ(opened, ActiveSheet::goal(own));
            break;
        case Opens::contribute:
            EXPECT_FALSE(opened.has_value());
            EXPECT_EQ(goals->contributingTo(), own) << "the panel is for another goal";
            break;
        case Opens::nothing:
            EXPECT_FALSE(opened.has_value());
            EXPECT_FALSE(goals->contributingTo().has_value());
            break;
        }
        EXPECT_EQ(app.store()->library().goals.size(), before.size() + (c.save ? 1 : 0)) << "Return changed the goals";
        if (goals->popover()) {
            goals->popover()->close();
        }
        app.appState()->setSheet(std::nullopt);
        settle();
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        run(c);
    }
}
