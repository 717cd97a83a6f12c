/*
 * Drives the sample library's main window with the keyboard alone and checks what a keyboard user
 * meets. Tab must reach each list and go round the whole window; arrows, Return, Space and Delete
 * must work the focused list; the dashboard's rows must be one stop; and focus must follow reading
 * order. Each test starts with startActiveWithSample, then calls show to pick a screen and start
 * from the sidebar, then presses keys. tabThrough records the widgets Tab passes, and the checks
 * from VisualOrder.h judge that path.
 */
#include "Settle.h"
#include "ShellFixture.h"
#include "VisualOrder.h"

#include "dashboard/RecentTransactionsCard.h"
#include "dashboard/RowButton.h"
#include "frame/AppState.h"
#include "frame/Screen.h"
#include "kit/Alert.h"
#include "ops/SampleLibrary.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "store/LibraryStore.h"

#include <QAbstractItemView>
#include <QActionGroup>
#include <QApplication>
#include <QListWidget>
#include <QTest>
#include <QToolBar>
#include <QToolButton>
#include <QWindow>

using namespace tobaru;
using events::settle;

namespace
{

// The stroke goes to the window's QWindow, then settle lets what it set off run before the next
// press or check.
void press(QWidget& window, Qt::Key key)
{
    QTest::keyClick(window.windowHandle(), key);
    settle();
}

} // namespace

class ListKeysTest : public ShellFixture
{
protected:
    // The sample library's window, active so that key presses reach it.
    TobaruApp& startActiveWithSample()
    {
        TobaruApp& app = startWithSample();
        app.mainWindow()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
        return app;
    }

    // Shows `destination` and puts the focus in the sidebar, where a person starts.
    static Screen* show(TobaruApp& app, const SidebarItem& destination)
    {
        // Setting the selection swaps the detail screen; settling first lets the new screen be
        // built before the focus is placed.
        app.appState()->setSelection(destination);
        settle();
        app.mainWindow()->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
        // The focus is given with TabFocusReason, as if Tab had brought it, so the walk starts
        // from the sidebar list.
        app.mainWindow()->findChild<QListWidget*>(QStringLiteral("sidebarList"))->setFocus(Qt::TabFocusReason);
        settle();
        return app.mainWindow()->contentView()->detailView()->currentScreen();
    }

    // Tab pressed from the sidebar until it comes back there: the widgets of `screen` it
    // passed, in turn.
    static QList<QWidget*> tabThrough(MainWindow& window, Screen& screen)
    {
        QList<QWidget*> passed;
        QWidget* start = QApplication::focusWidget();
        // At most 300 presses, so a focus chain that never returns to the start ends the loop
        // instead of hanging; the loop also stops if the focus goes nowhere.
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            QWidget* now = QApplication::focusWidget();
            if (!now || now == start) {
                break;
            }
            // Only widgets inside `screen` are kept, and a widget is dropped only when it repeats
            // the last one kept: a stop that takes two presses counts once, but a widget met again
            // later is listed again.
            if (screen.isAncestorOf(now) && (passed.isEmpty() || passed.last() != now)) {
                passed.append(now);
            }
        }
        return passed;
    }

    static QUuid firstAccount(const Library& library, AccountType type)
    {
        for (const Account& account : library.accounts) {
            if (account.type == type && !account.isClosed) {
                return account.id;
            }
        }
        // A null id when the library has no open account of that type.
        return QUuid();
    }
};

TEST_F(ListKeysTest, EveryListIsReachedWithTabAndWorkedWithKeys)
{
    TobaruApp& app = startActiveWithSample();
    MainWindow& window = *app.mainWindow();
    struct Case {
        SidebarItem destination;
        QString list;
        ActiveSheet::Kind opens;
        bool deletes;
    };
    // The holdings case opens a security sheet on Return but expects Delete to raise no question.
    const Case cases[] = {
        {SidebarItem::account(firstAccount(app.store()->library(), AccountType::chequing)), "registerTable",
            ActiveSheet::Kind::editTransaction, true},
        {SidebarItem::overview(SidebarItem::Kind::categories), "categoriesTree", ActiveSheet::Kind::category, true},
        {SidebarItem::overview(SidebarItem::Kind::bills), "remindersTable", ActiveSheet::Kind::scheduled, true},
        {SidebarItem::overview(SidebarItem::Kind::investing), "holdingsTable", ActiveSheet::Kind::security, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.list.toStdString());
        Screen* screen = show(app, c.destination);
        ASSERT_NE(screen, nullptr);
        auto* list = screen->findChild<QAbstractItemView*>(c.list);
        ASSERT_NE(list, nullptr);
        EXPECT_TRUE(tabThrough(window, *screen).contains(list)) << "Tab reaches the list";

        // Tab there, then the arrows move the row.
        for (int i = 0; i < 100 && QApplication::focusWidget() != list; ++i) {
            press(window, Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), list);
        // The first Down makes some row current, and its row is noted so the second Down can be
        // seen to move further.
        press(window, Qt::Key_Down);
        const int row = list->currentIndex().row();
        press(window, Qt::Key_Down);
        EXPECT_GT(list->currentIndex().row(), row);

        press(window, Qt::Key_Return);
        ASSERT_TRUE(app.appState()->sheet().has_value()) << "Return opens the row";
        EXPECT_EQ(app.appState()->sheet()->kind, c.opens);
        EXPECT_TRUE(app.appState()->sheet()->id.has_value());
        // After the sheet closes, the window is made active again and the list takes the focus
        // back, or Delete would go elsewhere.
        app.appState()->setSheet(std::nullopt);
        settle();
        window.activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(&window));
        list->setFocus(Qt::TabFocusReason);

        // The library is copied before Delete: whether a question comes or not, rejecting it or
        // having none must leave the library unchanged.
        const Library before = app.store()->library();
        press(window, Qt::Key_Delete);
        auto* question = qobject_cast<Alert*>(QApplication::activeModalWidget());
        EXPECT_EQ(question != nullptr, c.deletes) << "Delete asks first";
        if (question) {
            question->reject();
            settle();
        }
        EXPECT_EQ(app.store()->library(), before);
    }
}

TEST_F(ListKeysTest, SpaceTicksTheRegistersRowAsAClickOnItsMarkDoes)
{
    TobaruApp& app = startActiveWithSample();
    MainWindow& window = *app.mainWindow();
    Screen* screen = show(app, SidebarItem::account(firstAccount(app.store()->library(), AccountType::chequing)));
    auto* table = screen->findChild<QAbstractItemView*>(QStringLiteral("registerTable"));
    ASSERT_NE(table, nullptr);
    table->setFocus(Qt::TabFocusReason);
    // Down first makes a row current, for Space to act on.
    press(window, Qt::Key_Down);
    const Library before = app.store()->library();
    press(window, Qt::Key_Space);
    // One Space must change the library; after the second only the transactions are compared with
    // the copy.
    EXPECT_NE(app.store()->library(), before);
    press(window, Qt::Key_Space);
    EXPECT_EQ(app.store()->library().transactions, before.transactions) << "a second Space ticks it back";
}

TEST_F(ListKeysTest, TheDashboardsRowsAreOneTabStopWorkedWithArrows)
{
    TobaruApp& app = startActiveWithSample();
    MainWindow& window = *app.mainWindow();
    Screen* dashboard = show(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
    auto* card = dashboard->findChild<RecentTransactionsCard*>();
    ASSERT_NE(card, nullptr);
    ASSERT_GE(card->rows().size(), 3);
    // Tab is pressed until the first row has the focus, at most 100 times.
    for (int i = 0; i < 100 && QApplication::focusWidget() != card->row(0); ++i) {
        press(window, Qt::Key_Tab);
    }
    ASSERT_EQ(QApplication::focusWidget(), card->row(0));

    // Each step: a key, then the row with the focus (-1 for none of them).
    const QList<std::pair<Qt::Key, int>> steps = {{Qt::Key_Down, 1}, {Qt::Key_Down, 2}, {Qt::Key_Up, 1},
        {Qt::Key_Tab, -1}, {Qt::Key_Backtab, 1}, {Qt::Key_Up, 0}, {Qt::Key_Up, 0}, {Qt::Key_Down, 1}};
    // Traced from row 0: Down to 1, Down to 2, Up to 1, Tab leaves the rows (-1), Backtab comes
    // back at row 1, the one it left, Up to 0, Up again stays at 0 with no row above, Down to 1.
    for (const auto& [key, row] : steps) {
        SCOPED_TRACE(QKeySequence(key).toString().toStdString());
        press(window, key);
        // Stays -1 when the focus is on none of the rows, as after the Tab step.
        qsizetype at = -1;
        for (qsizetype i = 0; i < card->rows().size(); ++i) {
            if (QApplication::focusWidget() == card->row(i)) {
                at = i;
            }
        }
        EXPECT_EQ(at, row);
    }
    // The steps end on row 1, so Return must open that row's transaction.
    press(window, Qt::Key_Return);
    ASSERT_TRUE(app.appState()->sheet().has_value()) << "Return opens the row";
    EXPECT_EQ(app.appState()->sheet()->kind, ActiveSheet::Kind::editTransaction);
    EXPECT_EQ(app.appState()->sheet()->id, card->rows()[1].transaction.id);
}

TEST_F(ListKeysTest, TabReachesEveryToolbarItemAndShowsWhereItIs)
{
    TobaruApp& app = startActiveWithSample();
    MainWindow& window = *app.mainWindow();
    auto* toolbar = window.findChild<QToolBar*>();
    ASSERT_NE(toolbar, nullptr);
    // Every overview screen, plus the first open chequing and brokerage accounts.
    QList<SidebarItem> destinations(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    destinations.append(SidebarItem::account(firstAccount(app.store()->library(), AccountType::chequing)));
    destinations.append(SidebarItem::account(firstAccount(app.store()->library(), AccountType::brokerage)));
    for (const SidebarItem& destination : destinations) {
        SCOPED_TRACE(destination.title().toStdString());
        show(app, destination);
        // Round the whole window, from the sidebar back to it.
        QList<QWidget*> walk;
        QWidget* start = QApplication::focusWidget();
        // Every stop is recorded, not only those inside a screen, and the 300-press cap keeps a
        // chain that never closes from hanging the test; the EXPECT after the loop reports that
        // case.
        for (int i = 0; i < 300; ++i) {
            QTest::keyClick(window.windowHandle(), Qt::Key_Tab);
            if (QApplication::focusWidget() == start) {
                break;
            }
            walk.append(QApplication::focusWidget());
        }
        EXPECT_EQ(QApplication::focusWidget(), start) << "Tab goes round the window, held nowhere";
        QList<QWidget*> items;
        for (QAction* action : toolbar->actions()) {
            QWidget* item = toolbar->widgetForAction(action);
            // Only tool buttons that show and can be used are expected on the walk; hidden,
            // disabled and other widgets are passed over.
            if (!item || !item->isVisible() || !item->isEnabled() || !qobject_cast<QToolButton*>(item)) {
                continue;
            }
            // Items that choose one of a few are one stop, at the chosen one.
            const bool choice = action->actionGroup() && action->actionGroup()->isExclusive();
            // A button in an exclusive group is on the walk only if it is checked; any other
            // button is on the walk in every case.
            EXPECT_EQ(walk.contains(item), !choice || action->isChecked()) << action->text().toStdString();
            if (walk.contains(item)) {
                items.append(item);
            }
        }
        // The toolbar buttons Tab reached are handed to the same focus-mark check the screens get.
        EXPECT_EQ(unmarkedFocus(items), std::nullopt);
    }
}

TEST_F(ListKeysTest, TabFollowsTheReadingOrderOfEveryScreen)
{
    TobaruApp& app = startActiveWithSample();
    MainWindow& window = *app.mainWindow();
    QList<SidebarItem> destinations(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    destinations.append(SidebarItem::account(firstAccount(app.store()->library(), AccountType::chequing)));
    destinations.append(SidebarItem::account(firstAccount(app.store()->library(), AccountType::brokerage)));
    for (const SidebarItem& destination : destinations) {
        SCOPED_TRACE(destination.title().toStdString());
        Screen* screen = show(app, destination);
        ASSERT_NE(screen, nullptr);
        // The path through the screen goes to each check from VisualOrder.h, and every one must
        // come back with nothing.
        const QList<QWidget*> passed = tabThrough(window, *screen);
        EXPECT_FALSE(passed.isEmpty()) << "Tab reaches the screen";
        EXPECT_EQ(readingOrderFault(passed), std::nullopt);
        EXPECT_EQ(deadScrollStop(passed), std::nullopt);
        EXPECT_EQ(choiceGroupFault(passed, *screen), std::nullopt);
        EXPECT_EQ(unmarkedFocus(passed), std::nullopt);
    }

    // Cards that make their rows again as the data changes keep the order.
    app.store()->mutate(QStringLiteral("Edit Transaction"), [](Library& library) {
        Transaction copy = library.transactions.front();
        copy.id = QUuid::createUuid();
        copy.payee = QStringLiteral("Corner Bakery");
        library.transactions.append(copy);
    });
    settle();
    Screen* dashboard = show(app, SidebarItem::overview(SidebarItem::Kind::dashboard));
    EXPECT_EQ(readingOrderFault(tabThrough(window, *dashboard)), std::nullopt);
}
