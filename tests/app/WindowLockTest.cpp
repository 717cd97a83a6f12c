/*
 * GoogleTest cases that drive the running app through its window lock and check that screen
 * toolbar items, menu items, sheets, alerts and the Settings password sheets are hidden or
 * switched off while locked, then come back as they were after the lift. Each test starts from
 * startUnlocked, which opens the sample library with authentication required and the lock lifted.
 * Each test then flips the lock with lock(), which sets AppState's unlocked flag and settles the
 * event loop before anything is checked. Results are read back through AppState, the store and the
 * main window's widgets, with otherVisibleWindows catching any stray top-level window.
 */
#include "FakeAuthenticator.h"
#include "Keys.h"
#include "Settle.h"
#include "SheetRequests.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/Screen.h"
#include "frame/WindowLock.h"
#include "gate/LockView.h"
#include "gate/PasswordSheet.h"
#include "kit/Alert.h"
#include "kit/FocusChain.h"
#include "ops/SampleLibrary.h"
#include "settings/GeneralSettings.h"
#include "settings/ScreenLockSwitch.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/ScreenLockSettingsGuard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QThread>
#include <QTimer>
#include <QToolBar>
#include <QWidgetAction>
#include <QtTest/QTest>

#include <algorithm>
#include <functional>

using namespace tobaru;

namespace
{

using events::settle;

// The windows a person sees apart from the main window and Settings.
QList<QWidget*> otherVisibleWindows()
{
    QList<QWidget*> windows;
    for (QWidget* window : QApplication::topLevelWidgets()) {
        // Hidden windows don't count, so a sheet the lock has hidden passes; windows WindowLock
        // reports as kept over the lock are left out, so an empty list means nothing else is
        // showing.
        if (window->isVisible() && !WindowLock::isKeptOverLock(window)) {
            windows.append(window);
        }
    }
    return windows;
}

} // namespace

// Fixture helpers shared by every test below: start an app with the lock lifted, flip the lock,
// and fire an action without getting stuck in a modal dialog.
class WindowLockTest : public ShellFixture
{
protected:
    // The sample library, open, the lock on but lifted.
    TobaruApp& startUnlocked()
    {
        // The library and the authentication setting are written before startApp, so the app
        // starts with both in place.
        writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
        setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
        TobaruApp::Environment env = environment();
        // The authenticator is a factory; each call makes a FakeAuthenticator set up to succeed.
        env.authenticator = [] { return std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()); };
        TobaruApp& app = startApp(std::move(env));
        app.showMainWindow();
        // The lock is lifted directly through AppState rather than by authenticating, so each test
        // begins unlocked with the lock setting on.
        app.appState()->setUnlocked(true);
        settle();
        return app;
    }

    static void lock(TobaruApp& app, bool locked)
    {
        // AppState holds "unlocked", the inverse of `locked`; settling lets the lock's reactions
        // run before the caller checks anything.
        app.appState()->setUnlocked(!locked);
        settle();
    }

    // Triggers `action` as a shortcut or a script would; a modal panel it might open is closed.
    static void trigger(QAction* action)
    {
        // If the action opens a modal dialog, its nested event loop would block trigger(); the
        // timer fires 300 ms later inside that loop and closes the active modal widget. If nothing
        // modal opens, the timer either fires harmlessly or dies with this frame.
        QTimer watchdog;
        watchdog.setSingleShot(true);
        QObject::connect(&watchdog, &QTimer::timeout, [] {
            if (QWidget* modal = QApplication::activeModalWidget()) {
                modal->close();
            }
        });
        watchdog.start(300);
        action->trigger();
        settle();
    }
};

TEST_F(WindowLockTest, NoToolbarOrMenuItemOfAnyScreenWorksWhileLocked)
{
    TobaruApp& app = startUnlocked();
    MainWindow* window = app.mainWindow();
    const Library library = app.store()->library();
    // Every overview item plus one entry per account in the sample library.
    QList<SidebarItem> destinations(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    for (const Account& account : library.accounts) {
        destinations.append(SidebarItem::account(account.id));
    }

    QList<QAction*> menuItems;
    // The main window's own actions stand for its menu items here.
    for (QAction* action : window->actions()) {
        menuItems.append(action);
    }
    // Object names of the window's own items, which stay usable under the lock and are skipped by
    // the checks below; showToolbar is among them here.
    const QStringList windowItems = {QStringLiteral("settings"), QStringLiteral("closeWindow"), QStringLiteral("quit"),
        QStringLiteral("showSidebar"), QStringLiteral("showToolbar"), QStringLiteral("lock")};

    QStringList screensWithItems;
    for (const SidebarItem& destination : destinations) {
        SCOPED_TRACE(destination.title().toStdString() + " " + destination.accountID.toString().toStdString());
        app.appState()->setSelection(destination);
        settle();
        Screen* screen = window->contentView()->detailView()->currentScreen();
        ASSERT_NE(screen, nullptr);
        const QList<QAction*> items = screen->toolbarActions();
        // Screens with no toolbar items are skipped and not counted in screensWithItems.
        if (items.isEmpty()) {
            continue;
        }
        screensWithItems.append(QString::fromLatin1(screen->metaObject()->className()));
        EXPECT_TRUE(window->toolBar()->isVisible());
        // Each item's state is saved so the lift can be checked against it, since screens disable
        // some items on their own.
        QList<bool> enabledBefore;
        for (QAction* item : items) {
            enabledBefore.append(item->isEnabled());
        }

        lock(app, true);
        EXPECT_FALSE(window->toolBar()->isVisible()) << "a screen's items may show library data";
        for (int i = 0; i < items.size(); ++i) {
            // Screens switch their own items as their state changes; the lock still holds.
            items[i]->setEnabled(true);
            EXPECT_FALSE(items[i]->isEnabled()) << items[i]->text().toStdString();
            items[i]->setEnabled(enabledBefore[i]);
        }
        // Every other item, screen or menu, must be off and must do nothing when triggered anyway:
        // no sheet, the same library, no new window and the same selection.
        for (QAction* item : items + menuItems) {
            if (windowItems.contains(item->objectName())) {
                continue;
            }
            SCOPED_TRACE(item->objectName().toStdString() + " " + item->text().toStdString());
            EXPECT_FALSE(item->isEnabled());
            // A widget action's embedded widget is checked too, since it can take input even when
            // the action is off.
            if (auto* widgetAction = qobject_cast<QWidgetAction*>(item);
                widgetAction && widgetAction->defaultWidget()) {
                EXPECT_FALSE(widgetAction->defaultWidget()->isEnabled()) << "the search field is off too";
            }
            trigger(item);
            EXPECT_EQ(app.appState()->sheet(), std::nullopt);
            EXPECT_EQ(app.store()->library(), library);
            EXPECT_TRUE(otherVisibleWindows().isEmpty());
            EXPECT_EQ(app.appState()->selection(), destination);
        }

        // After the lift, each item returns to exactly the state it had before locking.
        lock(app, false);
        EXPECT_TRUE(window->toolBar()->isVisible());
        for (int i = 0; i < items.size(); ++i) {
            EXPECT_EQ(items[i]->isEnabled(), enabledBefore[i]) << items[i]->text().toStdString();
        }
    }
    // Guards against the loop passing without ever checking an item: at least the register screen
    // must have had toolbar items.
    EXPECT_TRUE(screensWithItems.contains(QStringLiteral("tobaru::RegisterView")));
}

TEST_F(WindowLockTest, WhatIsFirstMadeWhileLockedIsCoveredToo)
{
    TobaruApp& app = startUnlocked();
    MainWindow* window = app.mainWindow();
    const Library library = app.store()->library();
    // Picks the first account that is not an investment account; the assert below requires that
    // its screen has toolbar items.
    const auto account = std::find_if(library.accounts.cbegin(), library.accounts.cend(),
        [](const Account& candidate) { return !isInvestment(candidate.type); });
    ASSERT_NE(account, library.accounts.cend());
    // Settings must not exist yet, so that showSettings below first makes it while locked.
    ASSERT_FALSE(app.hasSettingsWindow());
    lock(app, true);

    // A screen is made on its first visit: one first made under the lock brings its items off.
    app.appState()->setSelection(SidebarItem::account(account->id));
    settle();
    Screen* screen = window->contentView()->detailView()->currentScreen();
    ASSERT_NE(screen, nullptr);
    const QList<QAction*> items = screen->toolbarActions();
    ASSERT_FALSE(items.isEmpty());
    EXPECT_FALSE(window->toolBar()->isVisible());
    for (QAction* item : items) {
        item->setEnabled(true);
        EXPECT_FALSE(item->isEnabled()) << item->text().toStdString();
    }

    // Settings first opened under the lock stays reachable for its lock switch, its library tabs
    // held behind the note.
    app.showSettings();
    settle();
    SettingsView* settings = app.settingsWindow()->view();
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    EXPECT_TRUE(settings->security()->isEnabled());
    EXPECT_TRUE(settings->general()->isHidden());
    // The view's first page stays disabled while locked, even though the window is shown.
    EXPECT_FALSE(settings->widget(0)->isEnabled());
    EXPECT_TRUE(otherVisibleWindows().isEmpty());

    lock(app, false);
    EXPECT_TRUE(window->toolBar()->isVisible());
    // Only "some item" is required, not all, because a screen may keep some items off for its own
    // reasons.
    EXPECT_TRUE(std::any_of(items.cbegin(), items.cend(), [](QAction* item) { return item->isEnabled(); }));
    EXPECT_TRUE(settings->widget(0)->isEnabled());
}

// An alert made while the window is locked has its bold title like any other, whether it shows
// over the lock (the lock's own question) or waits for the lift.
TEST_F(WindowLockTest, AnAlertMadeWhileLockedKeepsItsTitle)
{
    TobaruApp& app = startUnlocked();
    // `make` creates the alert while locked and returns it; `overLock` says whether it should be
    // visible before the lift.
    struct Case {
        const char* what;
        std::function<Alert*()> make;
        QString title;
        bool overLock;
    };
    const Case cases[] = {
        {"the lock's question, from Settings",
            [&app] {
                app.showSettings();
                settle();
                // Asking to turn the switch off makes the guard put up its confirmation, which is
                // returned as the alert under test.
                app.settingsWindow()->view()->security()->screenLock()->request(false);
                settle();
                return app.screenLockGuard()->prompt();
            },
            QStringLiteral("Turn Off the Screen Lock?"), true},
        {"an alert of the window, seen after the lift",
            [&app] {
                auto* alert = new Alert(Alert::Icon::warning, QStringLiteral("Delete “Chequing”?"),
                    QStringLiteral("Its transactions go too."), app.mainWindow());
                // Deleted when closed, which is why the test holds it through a QPointer.
                alert->setAttribute(Qt::WA_DeleteOnClose);
                alert->addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
                alert->open();
                settle();
                return alert;
            },
            QStringLiteral("Delete “Chequing”?"), false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        lock(app, true);
        const QPointer<Alert> alert = c.make();
        ASSERT_NE(alert, nullptr);
        // Whether the alert shows while locked must match the case: the lock's own question shows
        // over it, and the window's alert waits.
        EXPECT_EQ(alert->isVisible(), c.overLock);
        // An alert waiting behind the lock is only visible after the lift, so it is lifted before
        // the title checks.
        if (!c.overLock) {
            lock(app, false);
        }
        ASSERT_TRUE(alert->isVisible());
        auto* heading = alert->findChild<QLabel*>(QStringLiteral("alertTitle"));
        ASSERT_NE(heading, nullptr);
        EXPECT_EQ(heading->text(), c.title);
        EXPECT_TRUE(heading->isVisible());
        EXPECT_TRUE(heading->isEnabled());
        EXPECT_TRUE(heading->font().bold());
        // Reject, lift and close Settings so the next case starts unlocked with no Settings
        // window.
        alert->reject();
        lock(app, false);
        if (app.hasSettingsWindow()) {
            app.settingsWindow()->close();
        }
        settle();
    }
}

TEST_F(WindowLockTest, EverySheetIsHiddenAndOffWhileLocked)
{
    TobaruApp& app = startUnlocked();
    ContentView* content = app.mainWindow()->contentView();
    const Library library = app.store()->library();
    // Each index is cast to a kind, so this covers every kind only when the enum's values run from
    // 0 in the same order as rawValues.
    for (std::size_t i = 0; i < EnumInfo<ActiveSheet::Kind>::rawValues.size(); ++i) {
        const auto kind = static_cast<ActiveSheet::Kind>(i);
        SCOPED_TRACE(std::string(EnumInfo<ActiveSheet::Kind>::rawValues[i]));
        app.appState()->setSheet(sheetRequest(kind, library));
        settle();
        QDialog* sheet = content->sheetDialog();
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        // Where the person was in the sheet.
        QWidget* lastControl = FocusChain::walk(sheet).value(FocusChain::walk(sheet).size() - 1);
        ASSERT_NE(lastControl, nullptr);
        lastControl->setFocus(Qt::TabFocusReason);

        lock(app, true);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_FALSE(sheet->isEnabled());
        EXPECT_TRUE(otherVisibleWindows().isEmpty());
        // The same dialog object survives the lock instead of being rebuilt.
        EXPECT_EQ(content->sheetDialog(), sheet) << "what was typed in it waits behind the lock";

        lock(app, false);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->isEnabled());
        EXPECT_EQ(sheet->focusWidget(), lastControl) << "the caret is where it was";
        app.appState()->setSheet(std::nullopt);
        settle();
    }

    // Asked for while locked (by anything at all), a sheet or alert does not show until the lift.
    lock(app, true);
    app.appState()->setSheet(ActiveSheet::newAccount());
    // An alert message is queued alongside the sheet; neither may show before the lift.
    app.appState()->setAlertMessage(QStringLiteral("Chequing & Savings"));
    settle();
    EXPECT_TRUE(otherVisibleWindows().isEmpty());
    lock(app, false);
    // After the lift the queued new-account sheet is shown and usable.
    ASSERT_NE(content->sheetDialog(), nullptr);
    EXPECT_TRUE(content->sheetDialog()->isVisible());
    EXPECT_TRUE(content->sheetDialog()->isEnabled());
}

TEST_F(WindowLockTest, SettingsPasswordSheetsAreHiddenAndOffWhileLocked)
{
    // Used to protect the data file for the cases that need an existing password.
    const QString password = QStringLiteral("data-file secret");
    struct Case {
        QString title;
        bool protectedFile;
        std::function<void(SecuritySettings*)> open;
    };
    const Case cases[] = {
        {"Set a Password", false, [](SecuritySettings* s) { s->setPasswordButton()->click(); }},
        {"Change Password", true, [](SecuritySettings* s) { s->changePasswordButton()->click(); }},
        {"Save Password in keyring", true, [](SecuritySettings* s) { s->rememberToggle()->click(); }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.title.toStdString());
        // Each case gets a fresh home and a new app, so one case's password can't leak into the
        // next.
        freshHome();
        TobaruApp& app = startUnlocked();
        if (c.protectedFile) {
            // Changing or keeping a password only makes sense for a file that already has one.
            protect(app, password);
        }
        app.showSettings();
        SecuritySettings* security = app.settingsWindow()->view()->security();
        app.settingsWindow()->view()->showTab(security);
        settle();
        c.open(security);
        settle();
        auto* sheet = qobject_cast<PasswordSheet*>(security->openSheet());
        ASSERT_NE(sheet, nullptr);
        ASSERT_TRUE(sheet->isVisible());
        EXPECT_EQ(sheet->windowTitle(), c.title);

        lock(app, true);
        EXPECT_FALSE(sheet->isVisible());
        EXPECT_FALSE(sheet->isEnabled());
        // The sheet can't be submitted: either there is no submit button, or it or the sheet is
        // disabled.
        EXPECT_FALSE(sheet->submitButton() && sheet->submitButton()->isEnabled() && sheet->isEnabled());
        EXPECT_TRUE(app.settingsWindow()->isVisible()) << "its lock switch stays reachable";

        lock(app, false);
        EXPECT_TRUE(sheet->isVisible());
        EXPECT_TRUE(sheet->isEnabled());
        sheet->close();
        settle();
    }
}

TEST_F(WindowLockTest, EveryMenuOpensWhileLockedAndWorksAgainAfter)
{
    TobaruApp& app = startUnlocked();
    MainWindow* window = app.mainWindow();
    // The window must be active for Alt-letter shortcuts to reach its menu bar.
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    // showToolbar is not listed because the loop below skips it.
    const QStringList windowItems = {QStringLiteral("settings"), QStringLiteral("closeWindow"), QStringLiteral("quit"),
        QStringLiteral("showSidebar"), QStringLiteral("lock")};

    struct Menu {
        QMenu* menu;
        char letter;
        QHash<QAction*, bool> enabled;
    };
    QList<Menu> menus;
    for (QAction* item : window->menuBar()->actions()) {
        if (QMenu* menu = item->menu()) {
            const QString title = menu->title();
            // The mnemonic letter follows '&' in the title, uppercased: "&File" gives 'F'. With no
            // '&', indexOf gives -1 and the first character is used.
            Menu entry {menu, title.at(title.indexOf(u'&') + 1).toUpper().toLatin1(), {}};
            for (QAction* action : menu->actions()) {
                // Snapshot of each action's state before the lock, compared after the lift.
                entry.enabled.insert(action, action->isEnabled());
            }
            menus.append(entry);
        }
    }
    // The menu bar is expected to hold exactly five menus.
    ASSERT_EQ(menus.size(), 5);

    // Opens `menu` with Alt and its letter, as a person does, and leaves it open.
    const auto open = [&](const Menu& menu) {
        // Keys go to whatever has focus, falling back to the window, as a real key press would.
        keys::click(QApplication::focusWidget() ? QApplication::focusWidget() : window, menu.letter, Qt::AltModifier);
        settle();
        // Opening counts only if this menu became the active popup and is visible.
        return QApplication::activePopupWidget() == menu.menu && menu.menu->isVisible();
    };
    // Escape closes the menu, and again leaves the menu bar.
    const auto close = [&](const Menu& menu) {
        QTest::keyClick(menu.menu, Qt::Key_Escape);
        settle();
        QTest::keyClick(window->menuBar(), Qt::Key_Escape);
        settle();
    };

    // Ctrl+Shift+L locks from the keyboard, after which the content view's cover screen is the
    // LockView.
    keys::click(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    auto* lock = qobject_cast<LockView*>(window->contentView()->coverScreen());
    ASSERT_NE(lock, nullptr);
    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.menu->title().toStdString());
        ASSERT_TRUE(open(menu)) << "a menu opens over the lock";
        EXPECT_TRUE(menu.menu->isEnabled());
        for (QAction* action : menu.menu->actions()) {
            // Show Toolbar follows the screen's items, lock or not.
            if (action->isSeparator() || action->objectName() == "showToolbar") {
                continue;
            }
            SCOPED_TRACE(action->objectName().toStdString());
            // The window's own items work; the others would show or change the library.
            EXPECT_EQ(action->isEnabled(), windowItems.contains(action->objectName()));
        }
        close(menu);
        EXPECT_FALSE(menu.menu->isVisible());
        EXPECT_EQ(QApplication::focusWidget(), lock->passwordField()) << "the caret is back in the lock's field";
    }

    // Settings… is reached by keys and opens over the lock.
    const Menu& file = menus.front();
    ASSERT_TRUE(open(file));
    // Presses Down until Settings… is highlighted, at most 20 times, so the loop ends even if it
    // is never reached; the Settings window check below confirms the right item was chosen.
    for (int i = 0; i < 20 && (!file.menu->activeAction() || file.menu->activeAction()->objectName() != "settings");
         ++i) {
        QTest::keyClick(file.menu, Qt::Key_Down);
    }
    ASSERT_NE(file.menu->activeAction(), nullptr);
    QTest::keyClick(file.menu, Qt::Key_Return);
    settle();
    ASSERT_TRUE(app.hasSettingsWindow());
    EXPECT_TRUE(app.settingsWindow()->isVisible());
    // Settings is closed and the main window made active again so later keys reach the lock's
    // password field.
    app.settingsWindow()->close();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));

    // Unlocked by keys.
    lock->passwordField()->setFocus(Qt::OtherFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), lock->passwordField());
    // Typed and submitted like a person would; the fake authenticator decides the outcome.
    QTest::keyClicks(lock->passwordField(), QStringLiteral("system secret"));
    settle();
    QTest::keyClick(lock->passwordField(), Qt::Key_Return);
    // Waits until AppState reports the lift instead of for a fixed time.
    settle([&] { return app.appState()->isUnlocked(); });
    ASSERT_TRUE(app.appState()->isUnlocked());

    for (const Menu& menu : menus) {
        SCOPED_TRACE(menu.menu->title().toStdString());
        ASSERT_TRUE(open(menu));
        EXPECT_TRUE(menu.menu->isEnabled()) << "nothing the lock took is kept";
        for (QAction* action : menu.menu->actions()) {
            SCOPED_TRACE(action->objectName().toStdString());
            // Each action returns to its snapshot state, so the lock left nothing switched off.
            EXPECT_EQ(action->isEnabled(), menu.enabled.value(action));
        }
        // The keys reach its items again.
        QTest::keyClick(menu.menu, Qt::Key_Down);
        EXPECT_NE(menu.menu->activeAction(), nullptr);
        close(menu);
    }
}
