#include "Activate.h"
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
#include "kit/Alert.h"
#include "kit/FocusChain.h"
#include "model/Library.h"
#include "ops/SampleLibrary.h"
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
#include <QItemSelectionModel>
#include <QPushButton>
#include <QScreen>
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
        // Without the keyboard, as the control shows when another one holds it.
        const auto restingLook = [&window, focus] {
            const bool keyboardChange = window.testAttribute(Qt::WA_KeyboardFocusChange);
            focus->clearFocus();
            window.setAttribute(Qt::WA_KeyboardFocusChange, keyboardChange);
            const QImage without = onshow::onScreen(window);
            focus->setFocus(Qt::OtherFocusReason);
            return without;
        };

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

        EXPECT_GE(painted::markAround(
                      restingLook(), screen, QRect(focus->mapTo(&window, QPoint()), focus->size()), std::nullopt, 3),
            3.0)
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
