#include "FakeAuthenticator.h"
#include "Keys.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/SidebarItem.h"
#include "gate/ChangePasswordSheet.h"
#include "gate/ErrorMessage.h"
#include "gate/GatePanel.h"
#include "gate/LockView.h"
#include "gate/PasswordChoiceButtons.h"
#include "gate/ScreenLock.h"
#include "gate/WorkingIndicator.h"
#include "kit/ActionText.h"
#include "kit/Alert.h"
#include "ops/SampleLibrary.h"
#include "planning/BillsSchedule.h"
#include "register/RegisterView.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/ScreenLockSwitch.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsSection.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/ScreenLockSettingsGuard.h"
#include "sidebar/SidebarView.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QGraphicsBlurEffect>
#include <QImage>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QPushButton>
#include <QScopeGuard>
#include <QScreen>
#include <QSplitter>
#include <QTabBar>
#include <QTableView>
#include <QTest>
#include <QThreadPool>
#include <QToolBar>
#include <QUndoStack>
#include <QWindow>

#include <functional>

using namespace tobaru;

namespace
{

const QString dataPassword = QStringLiteral("data-file secret");
const QString systemPassword = QStringLiteral("system secret");

using events::settle;

// How many 16-pixel tiles of `frame` inside `area` but outside `skip` hold glyph edges: steps
// of at least `step` grey levels between neighbours, both across and down, several times. A glyph's
// strokes step by tens of levels even greyed and under the veil, the same text blurred by a few;
// a straight seam between two blurred areas steps one way only.
int glyphTiles(const QImage& frame, const QRect& area, const QRect& skip, int step)
{
    constexpr int tile = 16;
    constexpr int strokes = 6;
    const QImage grey = frame.convertToFormat(QImage::Format_Grayscale8);
    const QRect inside = area.intersected(grey.rect()).adjusted(0, 0, -1, -1);
    int tiles = 0;
    for (int top = inside.top(); top + tile <= inside.bottom(); top += tile) {
        for (int left = inside.left(); left + tile <= inside.right(); left += tile) {
            if (skip.intersects(QRect(left, top, tile + 1, tile + 1))) {
                continue;
            }
            int across = 0;
            int down = 0;
            for (int y = top; y < top + tile; ++y) {
                const uchar* row = grey.constScanLine(y);
                const uchar* below = grey.constScanLine(y + 1);
                for (int x = left; x < left + tile; ++x) {
                    across += std::abs(row[x] - row[x + 1]) >= step;
                    down += std::abs(row[x] - below[x]) >= step;
                }
            }
            tiles += across >= strokes && down >= strokes;
        }
    }
    return tiles;
}

} // namespace

class ScreenLockTest : public ShellFixture
{
protected:
    // A plain library that opens at start-up, the lock on, and the given system check; with
    // `protectedFile` the library gets a data-file password first.
    TobaruApp& startLocked(std::shared_ptr<FakeAuthenticator> authenticator, bool protectedFile = false)
    {
        return startWithLock(Library(QStringLiteral("CAD")), true, std::move(authenticator),
            protectedFile ? std::optional(dataPassword) : std::nullopt);
    }

    // A protected library started locked, the lock lifted with the data file's password; the
    // system check takes only `system`.
    TobaruApp& unlockedWithDataPassword(const QString& system, std::shared_ptr<FakeAuthenticator>& authenticator)
    {
        authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success());
        authenticator->accept(system);
        TobaruApp& app = startLocked(authenticator, true);
        type(app, dataPassword);
        EXPECT_FALSE(locked(app));
        return app;
    }

    static LockView* lockView(TobaruApp& app)
    {
        return qobject_cast<LockView*>(app.mainWindow()->contentView()->coverScreen());
    }

    static void type(TobaruApp& app, const QString& password)
    {
        LockView* view = lockView(app);
        ASSERT_NE(view, nullptr);
        view->passwordField()->setText(password);
        settle();
        view->unlockButton()->click();
        settle([&] { return !app.screenLock()->isWorking(); });
    }

    static bool locked(TobaruApp& app)
    {
        return app.mainWindow()->contentView()->cover() == ContentView::Cover::lockView;
    }

    // Settings ▸ Security ▸ Change Password…, the current password typed, "Don’t Use a Password"
    // chosen and confirmed: the sheet, and the lock's question if one was asked.
    static std::pair<QPointer<ChangePasswordSheet>, Alert*> removePassword(TobaruApp& app)
    {
        app.showSettings();
        SecuritySettings* security = app.settingsWindow()->view()->security();
        settle();
        security->changePasswordButton()->click();
        settle();
        QPointer<ChangePasswordSheet> change = qobject_cast<ChangePasswordSheet*>(security->openSheet());
        if (!change) {
            ADD_FAILURE() << "no Change Password sheet";
            return {};
        }
        change->currentField()->setText(dataPassword);
        change->buttons()->noPasswordButton()->click();
        PasswordChoiceButtons::confirmButton(change->buttons()->confirmation())->click();
        settle();
        return {change, app.screenLockGuard()->prompt()};
    }

    // Asks to remove the data file's password and cancels the lock's question; the password stays.
    static void cancelRemoval(TobaruApp& app)
    {
        const auto [sheet, question] = removePassword(app);
        ASSERT_NE(question, nullptr);
        question->button(QStringLiteral("Cancel"))->click();
        settle();
        ASSERT_TRUE(app.store()->usesPassword());
        if (sheet) {
            sheet->close();
        }
    }

    // Locks the window from the keyboard and types `password` on the lock.
    static void lockAndType(TobaruApp& app, const QString& password)
    {
        app.mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
        keys::click(app.mainWindow(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
        settle();
        ASSERT_TRUE(locked(app));
        type(app, password);
    }
};

TEST_F(ScreenLockTest, TheWindowStartsLockedAndOnlyTheRightAnswerLiftsIt)
{
    struct Case {
        const char* what;
        Authenticator::Result answer;
        bool available;
        bool protectedFile;
        QStringList typed;
        QString field;
        std::optional<QString> error;
        bool unlocked;
    };
    const QString wrong = QStringLiteral("Authentication failure: try again.");
    const QString noModule
        = QStringLiteral("Your system password can’t be checked on this computer (Module is unknown).");
    const Case cases[] = {
        {"system password accepted", FakeAuthenticator::success(), true, false, {systemPassword}, "System Password",
            std::nullopt, true},
        {"system password refused", FakeAuthenticator::failure(wrong), true, false, {systemPassword, systemPassword},
            "System Password", wrong, false},
        {"the system can't check: the data file's password stands in", FakeAuthenticator::unavailable(noModule), true,
            true, {systemPassword, QStringLiteral("guess")}, "Data-File Password",
            QStringLiteral("That password is incorrect."), false},
        {"and the data file's password lifts it", FakeAuthenticator::unavailable(noModule), true, true,
            {systemPassword, dataPassword}, "Data-File Password", std::nullopt, true},
        {"no system check known beforehand", FakeAuthenticator::success(), false, true, {dataPassword},
            "Data-File Password", std::nullopt, true},
        {"neither: it stays locked", FakeAuthenticator::unavailable(noModule), true, false, {systemPassword}, "",
            noModule, false},
        {"a system that refuses every password: the data file's password lifts it", FakeAuthenticator::failure(wrong),
            true, true, {dataPassword}, "System or Data-File Password", std::nullopt, true},
        // The system is asked last, and says why it refused.
        {"a password neither takes", FakeAuthenticator::failure(wrong), true, true, {QStringLiteral("guess")},
            "System or Data-File Password", wrong, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        auto authenticator = std::make_shared<FakeAuthenticator>(c.answer, c.available);
        TobaruApp& app = startLocked(authenticator, c.protectedFile);
        ASSERT_TRUE(locked(app));
        EXPECT_FALSE(app.mainWindow()->contentView()->splitView()->isEnabled());
        // The view says when the data file's password is taken too.
        EXPECT_EQ(lockView(app)->panel()->message().contains(QStringLiteral("data file’s password")), c.protectedFile);
        for (const QString& password : c.typed) {
            type(app, password);
            if (!locked(app)) {
                break;
            }
            EXPECT_TRUE(lockView(app)->passwordField()->text().isEmpty()) << "the field is emptied after each try";
            if (lockView(app)->passwordField()->isVisible()) {
                EXPECT_EQ(lockView(app)->window()->focusWidget(), lockView(app)->passwordField())
                    << "the caret is back in the field for the next try";
            }
        }
        EXPECT_EQ(!locked(app), c.unlocked);
        EXPECT_EQ(app.appState()->isUnlocked(), c.unlocked);
        if (!c.unlocked) {
            LockView* view = lockView(app);
            EXPECT_EQ(view->errorText(), c.error);
            const bool canTry = !c.field.isEmpty();
            EXPECT_EQ(view->passwordField()->isVisible(), canTry);
            EXPECT_EQ(view->unlockButton()->isVisible(), canTry);
            // How to remove the lock is told only where no password could lift it: a wrong try
            // tells whoever is at the computer nothing about getting round it.
            EXPECT_EQ(view->recoveryNote()->isVisible(), !canTry);
            if (canTry) {
                EXPECT_EQ(view->passwordField()->placeholderText(), c.field);
            } else {
                EXPECT_TRUE(view->recoveryNote()->text().contains("requireAuthentication"));
                EXPECT_TRUE(view->panel()->message().contains("nothing could lift the screen lock"));
            }
        }
    }
}

TEST_F(ScreenLockTest, WhileLockedNothingShowsOrChangesTheLibraryFromElsewhere)
{
    TobaruApp& app = startLocked(std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()));
    app.store()->mutate(QStringLiteral("New Account"), [](Library& l) {
        Account a;
        a.id = QUuid::createUuid();
        a.name = QStringLiteral("Chequing");
        l.accounts.append(a);
    });
    MenuCommands* menus = app.mainWindow()->menuCommands();
    menus->updateEnabled();
    const char* dataItems[]
        = {"newAccount", "newReminder", "importQuicken", "exportCSV", "backUp", "restore", "go1", "go7", "undo"};
    for (const char* name : dataItems) {
        EXPECT_FALSE(menus->action(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(menus->action(QStringLiteral("lock"))->isEnabled());
    EXPECT_TRUE(menus->action(QStringLiteral("settings"))->isEnabled());

    app.showSettings();
    SettingsView* settings = app.settingsWindow()->view();
    settings->showTab(settings->security());
    EXPECT_FALSE(settings->general()->isEnabled());
    EXPECT_FALSE(settings->backups()->isEnabled());
    EXPECT_FALSE(settings->data()->isEnabled());
    settle();
    EXPECT_FALSE(settings->security()->passwordSection()->isEnabled());
    EXPECT_TRUE(settings->security()->screenLockToggle()->isEnabled());

    // Unlocked: everything is back.
    type(app, systemPassword);
    settle();
    for (const char* name : dataItems) {
        EXPECT_TRUE(menus->action(QString::fromLatin1(name))->isEnabled()) << name;
    }
    EXPECT_TRUE(settings->general()->isEnabled());
    EXPECT_TRUE(settings->data()->isEnabled());
    EXPECT_TRUE(settings->security()->passwordSection()->isEnabled());
}

// Steps are named after what they touched ("Undo Enter <payee>"): under the lock the menus read
// plainly, and nothing the window still shows names the library; the names come back with it.
TEST_F(ScreenLockTest, WhileLockedNoMenuOrWindowNamesWhatTheLibraryHolds)
{
    Library library(QStringLiteral("CAD"));
    Account chequing;
    chequing.id = QUuid::createUuid();
    chequing.name = QStringLiteral("Maplecrest Chequing");
    library.accounts.append(chequing);
    const auto reminder = [&](const QString& payee) {
        ScheduledTransaction r;
        r.id = QUuid::createUuid();
        r.payee = payee;
        r.accountID = chequing.id;
        r.amount = Decimal::parse(QStringLiteral("-40")).value();
        r.frequency = Frequency::monthly;
        r.nextDate = now;
        return r;
    };
    const ScheduledTransaction rent = reminder(QStringLiteral("Harbourview Rent"));
    const ScheduledTransaction dentist = reminder(QStringLiteral("Lindqvist & Sons Dental"));
    library.scheduled.append(rent);
    library.scheduled.append(dentist);
    TobaruApp& app = startWithLock(library, false, std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()));
    const QStringList names = {rent.payee, dentist.payee, chequing.name};

    // What the window shows in words: every item of its menus, submenus included, and the
    // titles of its windows.
    const auto texts = [&] {
        QStringList shown;
        std::function<void(const QList<QAction*>&)> walk = [&](const QList<QAction*>& actions) {
            for (QAction* action : actions) {
                shown << ActionText::shown(action->text()) << action->toolTip() << action->statusTip()
                      << action->iconText();
                if (action->menu()) {
                    shown << action->menu()->title();
                    walk(action->menu()->actions());
                }
            }
        };
        walk(app.mainWindow()->menuBar()->actions());
        for (QWidget* each : QApplication::topLevelWidgets()) {
            if (each->isVisible()) {
                shown << each->windowTitle();
            }
        }
        return shown;
    };
    const auto naming = [&](const QStringList& shown) {
        QStringList found;
        for (const QString& text : shown) {
            for (const QString& name : names) {
                if (text.contains(name)) {
                    found << text;
                }
            }
        }
        return found;
    };

    const Calendar calendar = Calendar::utc();
    BillsSchedule::enter(*app.store(), {rent, rent.nextDate}, calendar);
    BillsSchedule::skip(*app.store(), {dentist, dentist.nextDate}, calendar);
    app.mainWindow()->undoStack()->undo();
    app.appState()->setSelection(SidebarItem::account(chequing.id));
    app.appState()->setSheet(ActiveSheet::reconcile(chequing.id));
    settle();
    MenuCommands* menus = app.mainWindow()->menuCommands();
    QAction* undo = menus->action(QStringLiteral("undo"));
    QAction* redo = menus->action(QStringLiteral("redo"));
    const QString undoTitle = QStringLiteral("Undo Enter Harbourview Rent");
    const QString redoTitle = QStringLiteral("Redo Skip Lindqvist & Sons Dental");
    ASSERT_EQ(ActionText::shown(undo->text()), undoTitle);
    ASSERT_EQ(ActionText::shown(redo->text()), redoTitle);
    ASSERT_FALSE(naming(texts()).isEmpty()) << "the reconcile sheet names its account";

    app.preferences()->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
    // Transactions ▸ Lock Tobaru (its shortcut can't reach the window past the open sheet).
    menus->action(QStringLiteral("lock"))->trigger();
    settle();
    ASSERT_TRUE(locked(app));
    EXPECT_EQ(naming(texts()), QStringList());
    EXPECT_EQ(ActionText::shown(undo->text()), QStringLiteral("Undo"));
    EXPECT_EQ(ActionText::shown(redo->text()), QStringLiteral("Redo"));
    // Another step while locked (an automatic entry, an import elsewhere) names nothing either.
    app.store()->mutate(QStringLiteral("Close ") + chequing.name,
        [](Library& l) { l.accounts.modify(0, [](Account& a) { a.isClosed = true; }); });
    settle();
    EXPECT_EQ(naming(texts()), QStringList());

    type(app, systemPassword);
    settle();
    ASSERT_FALSE(locked(app));
    EXPECT_EQ(ActionText::shown(undo->text()), QStringLiteral("Undo Close Maplecrest Chequing"));
    EXPECT_EQ(ActionText::shown(redo->text()), QStringLiteral("Redo"));
    app.mainWindow()->undoStack()->undo();
    EXPECT_EQ(ActionText::shown(undo->text()), undoTitle);
}

TEST_F(ScreenLockTest, TurningTheLockOffWhileLockedAsksFirst)
{
    auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success());
    authenticator->accept(systemPassword);
    TobaruApp& app = startLocked(authenticator);
    ScreenLockSwitch* lockSwitch = app.settingsWindow()->view()->security()->screenLock();
    ScreenLockSettingsGuard* guard = app.screenLockGuard();

    struct Step {
        const char* what;
        std::optional<QString> typed; // none: Cancel
        bool stillOn;
    };
    const Step steps[] = {
        {"cancelled", std::nullopt, true},
        {"wrong password", QStringLiteral("guess"), true},
        {"right password", systemPassword, false},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.what);
        lockSwitch->request(false);
        settle();
        Alert* prompt = guard->prompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_TRUE(app.preferences()->requireAuthentication()) << "nothing changes before the answer";
        if (step.typed) {
            prompt->findChild<QLineEdit*>()->setText(*step.typed);
            prompt->button(QStringLiteral("Turn Off"))->click();
        } else {
            prompt->button(QStringLiteral("Cancel"))->click();
        }
        settle([&] { return !lockSwitch->isAsking(); });
        EXPECT_EQ(app.preferences()->requireAuthentication(), step.stillOn);
        EXPECT_EQ(locked(app), step.stillOn);
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<Alert*>(widget); alert && alert->isVisible() && alert != prompt) {
                alert->reject();
            }
        }
    }
}

TEST_F(ScreenLockTest, TurningTheLockOnAsksForThePasswordThatWillLiftIt)
{
    const QString wrong = QStringLiteral("That password is incorrect.");
    struct Case {
        const char* what;
        Authenticator::Result answer;
        bool available;
        bool protectedFile;
        std::optional<QString> typed; // none: Cancel
        bool on;
    };
    const Case cases[] = {
        {"the system password", FakeAuthenticator::success(), true, false, systemPassword, true},
        {"a wrong system password", FakeAuthenticator::success(), true, false, QStringLiteral("guess"), false},
        {"cancelled", FakeAuthenticator::success(), true, false, std::nullopt, false},
        {"a system that refuses every password, no data-file password", FakeAuthenticator::failure(wrong), true, false,
            systemPassword, false},
        {"a system that refuses every password, the data file's password", FakeAuthenticator::failure(wrong), true,
            true, dataPassword, true},
        {"no system check, the data file's password", FakeAuthenticator::success(), false, true, dataPassword, true},
        {"no system check, a wrong password", FakeAuthenticator::success(), false, true, QStringLiteral("guess"),
            false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        auto authenticator = std::make_shared<FakeAuthenticator>(c.answer, c.available);
        authenticator->accept(systemPassword);
        TobaruApp& app = startWithLock(Library(QStringLiteral("CAD")), false, authenticator,
            c.protectedFile ? std::optional(dataPassword) : std::nullopt);
        ScreenLockSwitch* lockSwitch = app.settingsWindow()->view()->security()->screenLock();
        lockSwitch->request(true);
        settle();
        Alert* prompt = app.screenLockGuard()->prompt();
        ASSERT_NE(prompt, nullptr);
        EXPECT_FALSE(app.preferences()->requireAuthentication()) << "nothing changes before the answer";
        if (c.typed) {
            prompt->findChild<QLineEdit*>()->setText(*c.typed);
            prompt->button(QStringLiteral("Turn On"))->click();
        } else {
            prompt->button(QStringLiteral("Cancel"))->click();
        }
        settle([&] { return !lockSwitch->isAsking(); });
        EXPECT_EQ(app.preferences()->requireAuthentication(), c.on);
        EXPECT_FALSE(locked(app)) << "turning it on doesn't lock the window at once";
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<Alert*>(widget); alert && alert->isVisible()) {
                alert->reject();
            }
        }
    }
}

TEST_F(ScreenLockTest, ALockNothingCouldLiftCannotBeTurnedOn)
{
    writeOpenLibrary(Library(QStringLiteral("CAD")));
    TobaruApp::Environment env = environment();
    env.authenticator = [] { return std::make_shared<FakeAuthenticator>(FakeAuthenticator::success(), false); };
    TobaruApp& app = startApp(std::move(env));
    app.showMainWindow();
    settle();
    ScreenLockSwitch* lockSwitch = app.settingsWindow()->view()->security()->screenLock();
    EXPECT_FALSE(lockSwitch->isEnabled());
    ASSERT_TRUE(lockSwitch->explanation().has_value());
    EXPECT_TRUE(lockSwitch->explanation()->contains("nothing could lift the screen lock"));
    lockSwitch->request(true);
    settle();
    EXPECT_EQ(app.screenLockGuard()->prompt(), nullptr);
    EXPECT_FALSE(app.preferences()->requireAuthentication());

    // Once the data file has a password, that can lift it.
    protect(app, dataPassword);
    ASSERT_TRUE(app.store()->usesPassword());
    EXPECT_TRUE(lockSwitch->isEnabled());
}

TEST_F(ScreenLockTest, RemovingTheDataFilePasswordNeverLeavesALockNothingLifts)
{
    struct Case {
        const char* what;
        bool systemChecks;
        // Unlocked with the system password first, so the system is known to take it.
        bool systemConfirmed;
        std::optional<QString> answer; // the button chosen in the lock's question; none: not asked
        bool passwordRemoved;
        bool lockOn;
    };
    const Case cases[] = {
        {"no system check: turning the lock off is asked, and agreed", false, false, QStringLiteral("Turn Off Lock"),
            true, false},
        {"no system check: cancelled, nothing changes", false, false, QStringLiteral("Cancel"), false, true},
        {"a system password not yet seen to work: asked too", true, false, QStringLiteral("Turn Off Lock"), true,
            false},
        {"a system password that lifted the lock: not asked", true, true, std::nullopt, true, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success(), c.systemChecks);
        authenticator->accept(systemPassword);
        TobaruApp& app = startLocked(authenticator, true);
        type(app, c.systemConfirmed ? systemPassword : dataPassword);
        ASSERT_FALSE(locked(app));

        const auto removal = removePassword(app);
        const QPointer<ChangePasswordSheet> shown = removal.first;
        Alert* question = removal.second;
        EXPECT_EQ(question != nullptr, c.answer.has_value());
        if (question && c.answer) {
            EXPECT_EQ(question->title(), QStringLiteral("Turn Off the Screen Lock?"));
            question->button(*c.answer)->click();
        }
        // A removal closes the sheet once the file is rewritten.
        settle([&] { return !c.passwordRemoved || !shown || !shown->isVisible(); });
        EXPECT_EQ(!app.store()->usesPassword(), c.passwordRemoved);
        EXPECT_EQ(app.preferences()->requireAuthentication(), c.lockOn);
        if (shown) {
            shown->close();
        }
    }
}

// The lock's question says how to keep the lock: cancel, lock, and unlock with the system
// password. Done so, the system is seen to take it, and the password is then removed without the
// question.
TEST_F(ScreenLockTest, UnlockingWithTheSystemPasswordAsAdvisedLetsThePasswordGoWithTheLockKept)
{
    std::shared_ptr<FakeAuthenticator> authenticator;
    TobaruApp& app = unlockedWithDataPassword(systemPassword, authenticator);
    ASSERT_FALSE(locked(app));
    ASSERT_FALSE(app.screenLock()->isSystemPasswordConfirmed());

    cancelRemoval(app);
    lockAndType(app, systemPassword);
    ASSERT_FALSE(locked(app));
    EXPECT_TRUE(app.screenLock()->isSystemPasswordConfirmed());

    const auto [sheet, question] = removePassword(app);
    EXPECT_EQ(question, nullptr);
    settle([&] { return !app.store()->usesPassword(); });
    EXPECT_FALSE(app.store()->usesPassword());
    EXPECT_TRUE(app.preferences()->requireAuthentication());
    if (sheet) {
        sheet->close();
    }
}

// Whatever the lock's question was answered, and however long after it the window is locked, the
// data file's password is checked here and never goes to the system, whose refusals take seconds
// and count against the person's account. Someone whose system password is the data file's too is
// then asked the question again at the next removal.
TEST_F(ScreenLockTest, AfterTheLocksQuestionTheDataFilePasswordStaysOffTheSystem)
{
    struct Case {
        const char* what;
        QString answer;
        // The lock turned off and on again with the data file's password before the next locking.
        bool lockSwitchedAgain;
        // Days between the answer and the next locking.
        int daysLater;
    };
    const Case cases[] = {
        {"cancelled, then locked at once", QStringLiteral("Cancel"), false, 0},
        {"cancelled, then locked days later", QStringLiteral("Cancel"), false, 40},
        {"cancelled, and the lock turned off and on again", QStringLiteral("Cancel"), true, 0},
        {"the lock turned off with the password, then both set again", QStringLiteral("Turn Off Lock"), true, 0},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        std::shared_ptr<FakeAuthenticator> authenticator;
        TobaruApp& app = unlockedWithDataPassword(systemPassword, authenticator);
        ASSERT_FALSE(locked(app));
        ASSERT_EQ(authenticator->checks(), 0);

        const auto [sheet, question] = removePassword(app);
        ASSERT_NE(question, nullptr);
        question->button(c.answer)->click();
        const bool cancelled = c.answer == QStringLiteral("Cancel");
        settle([&] { return cancelled || !app.store()->usesPassword(); });
        ASSERT_EQ(app.store()->usesPassword(), cancelled);
        if (sheet) {
            sheet->close();
        }
        settle();
        ScreenLockSwitch* lockSwitch = app.settingsWindow()->view()->security()->screenLock();
        if (c.lockSwitchedAgain) {
            if (app.store()->usesPassword()) {
                lockSwitch->request(false);
                settle([&] { return !lockSwitch->isAsking(); });
            } else {
                protect(app, dataPassword);
            }
            ASSERT_FALSE(app.preferences()->requireAuthentication());
            // Turned on again with the data file's password, which lifts the lock from then on.
            lockSwitch->request(true);
            settle();
            Alert* prompt = app.screenLockGuard()->prompt();
            ASSERT_NE(prompt, nullptr);
            prompt->findChild<QLineEdit*>()->setText(dataPassword);
            prompt->button(QStringLiteral("Turn On"))->click();
            settle([&] { return !lockSwitch->isAsking(); });
            ASSERT_TRUE(app.preferences()->requireAuthentication());
        }
        ASSERT_TRUE(app.store()->usesPassword());
        clock().setNow(now.addingSeconds(std::int64_t(c.daysLater) * 86'400));

        for (int i = 0; i < 2; ++i) {
            SCOPED_TRACE(i);
            lockAndType(app, dataPassword);
            ASSERT_FALSE(locked(app)) << "the data file's password lifts the lock";
            EXPECT_EQ(authenticator->checks(), 0) << "the system is never asked";
        }
        EXPECT_FALSE(app.screenLock()->isSystemPasswordConfirmed());
    }

    // One password for both: it opens the data file, so the system is never seen to take it, and
    // the next removal asks again.
    freshHome();
    std::shared_ptr<FakeAuthenticator> authenticator;
    TobaruApp& app = unlockedWithDataPassword(dataPassword, authenticator);
    cancelRemoval(app);
    lockAndType(app, dataPassword);
    ASSERT_FALSE(locked(app));
    EXPECT_EQ(authenticator->checks(), 0);
    const auto [sheet, question] = removePassword(app);
    EXPECT_NE(question, nullptr) << "asked again";
    if (question) {
        question->button(QStringLiteral("Cancel"))->click();
        settle();
    }
    if (sheet) {
        sheet->close();
    }
}

// From the first frame the lock is asked for, and from the first frame of a window that starts
// locked, nothing of the library can be read: the veil may fade in, the figures under it may not
// show through while it does. Each frame is the window as last painted, taken after every turn
// of the event loop until the lock has settled.
TEST_F(ScreenLockTest, NothingOfTheLibraryShowsThroughTheLockAtAnyFrame)
{
    // Glyph edges, even greyed and under the veil, step by tens of levels; blurred they don't.
    constexpr int readable = 12;
    const QSize sizes[] = {{980, 620}, {1280, 820}, {1600, 1000}};
    for (const bool startsLocked : {true, false}) {
        for (const QSize& size : sizes) {
            SCOPED_TRACE(QStringLiteral("%1 at %2×%3")
                             .arg(startsLocked ? u"started locked" : u"locked from the menu")
                             .arg(size.width())
                             .arg(size.height())
                             .toStdString());
            freshHome();
            writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
            setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), startsLocked);
            TobaruApp::Environment env = environment();
            env.authenticator = [] { return std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()); };
            TobaruApp& app = startApp(std::move(env));
            MainWindow* window = app.mainWindow();
            ContentView* content = window->contentView();
            window->resize(size);
            const auto frame = [&] { return window->screen()->grabWindow(window->winId()).toImage(); };
            const auto contentArea = [&] { return QRect(content->mapTo(window, QPoint()), content->size()); };
            if (!startsLocked) {
                window->show();
                ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
                settle();
                ASSERT_FALSE(locked(app));
                // The measure sees the figures while nothing covers them.
                ASSERT_GT(glyphTiles(frame(), contentArea(), {}, readable), 20);
                app.preferences()->setValue(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
                window->activateWindow();
                ASSERT_TRUE(QTest::qWaitForWindowActive(window));
                keys::click(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
            } else {
                window->show();
            }
            ASSERT_TRUE(locked(app));
            const auto settled = [&] {
                const auto* blur = qobject_cast<QGraphicsBlurEffect*>(content->splitView()->graphicsEffect());
                return content->coverScreen() && !content->coverScreen()->graphicsEffect() && blur
                    && blur->blurRadius() == ContentView::blurRadius;
            };
            int frames = 0;
            int afterSettling = 3;
            for (int turn = 0; turn < 20'000 && afterSettling > 0; ++turn) {
                QApplication::processEvents();
                if (!window->windowHandle() || !window->windowHandle()->isExposed()) {
                    continue;
                }
                // The lock's card holds its own texts.
                const QRect card(lockView(app)->panel()->mapTo(window, QPoint()), lockView(app)->panel()->size());
                const int glyphs = glyphTiles(frame(), contentArea(), card, readable);
                ++frames;
                ASSERT_EQ(glyphs, 0) << "frame " << frames << " shows the library";
                if (settled()) {
                    --afterSettling;
                }
            }
            EXPECT_TRUE(settled());
        }
    }
}

TEST_F(ScreenLockTest, OnePasswordAtStartUpLiftsTheGateAndTheLock)
{
    struct Case {
        const char* what;
        bool systemChecks;
        std::optional<QString> remembered;
        bool lockShownAfterGate;
    };
    const Case cases[] = {
        {"no system check, nothing remembered", false, std::nullopt, false},
        {"a system check, nothing remembered", true, std::nullopt, false},
        {"remembered: no password was typed, so the lock asks", true, dataPassword, true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        writeOpenLibrary(Library(QStringLiteral("CAD")));
        {
            TobaruApp& first = startApp();
            protect(first, dataPassword);
        }
        setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
        // A second run over the same home: the first one ends with the fresh environment.
        TobaruApp::Environment env = environment(c.remembered);
        env.authenticator = [available = c.systemChecks] {
            return std::make_shared<FakeAuthenticator>(FakeAuthenticator::success(), available);
        };
        endApps();
        TobaruApp& app = startApp(std::move(env));
        app.showMainWindow();
        settle();
        if (!c.remembered) {
            ASSERT_EQ(app.mainWindow()->contentView()->cover(), ContentView::Cover::accessGate);
            QFuture<void> opened = app.store()->unlock(dataPassword, false);
            settle([&] { return opened.isFinished(); });
        }
        EXPECT_EQ(locked(app), c.lockShownAfterGate);
    }
}

TEST_F(ScreenLockTest, TheUnlockButtonStaysPutWhileACheckRuns)
{
    // As on a one-processor machine: Qt's global pool, which helps paint large areas, has one
    // thread. A check running there would hold up the next paint until it answered.
    QThreadPool* global = QThreadPool::globalInstance();
    const int threads = global->maxThreadCount();
    global->setMaxThreadCount(1);
    const auto restore = qScopeGuard([&] { global->setMaxThreadCount(threads); });
    auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::failure(QStringLiteral("No.")));
    // The check answers only once the window has been looked at while it runs.
    authenticator->hold();
    const auto answer = qScopeGuard([&] { authenticator->release(); });
    TobaruApp& app = startLocked(authenticator);
    LockView* view = lockView(app);
    ASSERT_NE(view, nullptr);
    view->passwordField()->setText(systemPassword);
    settle();
    const QRect before = view->unlockButton()->geometry();
    const int centre = view->unlockButton()->mapTo(view->panel(), view->unlockButton()->rect().center()).x();
    EXPECT_NEAR(centre, view->panel()->width() / 2, 2) << "centred under the field";
    view->unlockButton()->click();
    settle();
    ASSERT_TRUE(app.screenLock()->isWorking());
    EXPECT_TRUE(view->indicator()->isVisible());
    EXPECT_EQ(view->unlockButton()->geometry(), before);
    authenticator->release();
    settle([&] { return !app.screenLock()->isWorking(); });
    EXPECT_EQ(authenticator->checks(), 1);
    EXPECT_EQ(view->errorText(), QStringLiteral("No."));
}

TEST_F(ScreenLockTest, TheDataFilePasswordIsTriedBeforeTheSystemIsAsked)
{
    struct Case {
        const char* what;
        QString typed;
        bool unlocked;
        // How often the slow system check ran.
        int systemChecks;
        std::optional<QString> error;
    };
    const Case cases[] = {
        {"the data file's password: the system is never asked", dataPassword, true, 0, std::nullopt},
        {"the system password, once the data file's doesn't match", systemPassword, true, 1, std::nullopt},
        {"neither", QStringLiteral("guess"), false, 1, QStringLiteral("That password is incorrect.")},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success());
        authenticator->accept(systemPassword);
        // A system that takes its time to refuse, as PAM's failure delay does: it answers once
        // the running check has been seen.
        authenticator->hold();
        const auto answer = qScopeGuard([&] { authenticator->release(); });
        TobaruApp& app = startLocked(authenticator, true);
        app.mainWindow()->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(app.mainWindow()));
        LockView* view = lockView(app);
        ASSERT_NE(view, nullptr);
        QLineEdit* field = view->passwordField();
        ASSERT_EQ(QApplication::focusWidget(), field);
        QTest::keyClicks(field, c.typed);
        settle();
        QTest::keyClick(field, Qt::Key_Return);
        // The check shows as running from the key press on.
        EXPECT_TRUE(app.screenLock()->isWorking());
        EXPECT_TRUE(view->indicator()->isVisible());
        EXPECT_FALSE(field->isEnabled());
        authenticator->release();
        settle([&] { return !app.screenLock()->isWorking(); });
        EXPECT_EQ(!locked(app), c.unlocked);
        EXPECT_EQ(authenticator->checks(), c.systemChecks);
        if (!c.unlocked) {
            EXPECT_EQ(lockView(app)->errorText(), c.error);
        }
    }
}

// Unlocking gives the keyboard back to the window: to where it was when the lock came
// down (Ctrl+Shift+L), or, for a window that started locked, to its first stop.
TEST_F(ScreenLockTest, UnlockingGivesTheKeyboardBackToTheWindow)
{
    auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success(), true);
    TobaruApp& app = startLocked(authenticator);
    QWidget* window = app.mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    QWidget* split = app.mainWindow()->contentView()->splitView();
    const auto unlock = [&] {
        ASSERT_TRUE(locked(app));
        type(app, systemPassword);
        settle();
        ASSERT_FALSE(locked(app));
    };
    unlock();
    ASSERT_NE(QApplication::focusWidget(), nullptr) << "the keyboard went nowhere";
    EXPECT_TRUE(split->isAncestorOf(QApplication::focusWidget()));

    // Somewhere further in, then locked and unlocked again.
    QTest::keyClick(QApplication::focusWidget(), Qt::Key_Tab);
    QWidget* was = QApplication::focusWidget();
    ASSERT_NE(was, nullptr);
    ASSERT_TRUE(split->isAncestorOf(was));
    keys::click(window, Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier);
    settle();
    unlock();
    EXPECT_EQ(QApplication::focusWidget(), was);
}

// Unlocking gives the keyboard back where the person had it as the lock came down, wherever in
// the window that was: the screen, its toolbar (the search field, a picker, a button, each
// switched off under the lock) or the sidebar; locked from the keys or from the menu. Keys typed
// then land there.
TEST_F(ScreenLockTest, UnlockingGivesTheKeyboardBackToTheToolbarOrTheScreen)
{
    auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success(), true);
    TobaruApp& app
        = startWithLock(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()), true, authenticator);
    MainWindow* window = app.mainWindow();
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    type(app, systemPassword);
    ASSERT_FALSE(locked(app));
    const Library& library = app.store()->library();
    ASSERT_FALSE(library.accounts.isEmpty());
    app.appState()->setSelection(SidebarItem::account(library.accounts.front().id));
    settle();
    auto* screen = qobject_cast<RegisterView*>(window->contentView()->detailView()->currentScreen());
    ASSERT_NE(screen, nullptr);
    const auto toolbarButton = [window](const char* name) -> QWidget* {
        QAction* action = window->findChild<QAction*>(QString::fromLatin1(name));
        return action ? window->toolBar()->widgetForAction(action) : nullptr;
    };
    // Keys typed into the window, one by one.
    const auto typeKeys = [window](const QString& text) {
        for (const QChar c : text) {
            QTest::keyClick(window->windowHandle(), c.toLatin1());
        }
    };
    struct Place {
        const char* name;
        QWidget* widget;
    };
    const Place places[] = {
        {"the register's table", screen->findChild<QTableView*>(QStringLiteral("registerTable"))},
        {"the register's search field", screen->searchField()},
        {"the register's filter", screen->filterPicker()},
        {"the toolbar's New Transaction", toolbarButton("register.newTransaction")},
        {"the sidebar's Add", qobject_cast<SidebarView*>(window->contentView()->sidebar())->addButton()},
    };
    struct Way {
        const char* name;
        std::function<void()> lock;
    };
    const Way ways[] = {
        {"Ctrl+Shift+L",
            [&] { keys::click(window->windowHandle(), Qt::Key_L, Qt::ControlModifier | Qt::ShiftModifier); }},
        {"Lock Tobaru in the menu", [&] { window->menuCommands()->action(QStringLiteral("lock"))->trigger(); }},
    };
    for (const Place& place : places) {
        for (const Way& way : ways) {
            SCOPED_TRACE(std::string(place.name) + ", locked with " + way.name);
            ASSERT_NE(place.widget, nullptr);
            for (int step = 0; step < 200 && QApplication::focusWidget() != place.widget; ++step) {
                QTest::keyClick(window->windowHandle(), Qt::Key_Tab);
            }
            ASSERT_EQ(QApplication::focusWidget(), place.widget) << "Tab never reached it";
            way.lock();
            settle();
            ASSERT_TRUE(locked(app));
            LockView* lock = lockView(app);
            ASSERT_NE(lock, nullptr);
            ASSERT_EQ(QApplication::focusWidget(), lock->passwordField());
            typeKeys(systemPassword);
            QTest::keyClick(window->windowHandle(), Qt::Key_Return);
            settle([&] { return !locked(app); });
            settle();
            ASSERT_FALSE(locked(app));
            EXPECT_EQ(QApplication::focusWidget(), place.widget);
            if (place.widget == screen->searchField()) {
                typeKeys(QStringLiteral("zz"));
                EXPECT_EQ(screen->searchField()->text(), "zz") << "the keys typed land in it";
                screen->searchField()->clear();
            }
        }
    }
}

// The screen lock's checkbox, pressed with Space, waits greyed while its question and the check
// run; then the keyboard is back on it, whatever the answer.
TEST_F(ScreenLockTest, TheKeyboardIsBackOnTheLocksCheckboxAfterItsQuestion)
{
    const std::optional<QString> answers[] = {systemPassword, QStringLiteral("guess"), std::nullopt};
    for (const std::optional<QString>& typed : answers) {
        SCOPED_TRACE(typed.value_or(QStringLiteral("Cancel")).toStdString());
        freshHome();
        auto authenticator = std::make_shared<FakeAuthenticator>(FakeAuthenticator::success());
        authenticator->accept(systemPassword);
        TobaruApp& app = startWithLock(Library(QStringLiteral("CAD")), false, authenticator);
        app.showSettings();
        SettingsWindow* settings = app.settingsWindow();
        SettingsView* view = settings->view();
        view->setCurrentWidget(view->security());
        settings->show();
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        settle();
        QCheckBox* toggle = view->security()->screenLockToggle();
        view->tabBar()->setFocus(Qt::TabFocusReason);
        for (int step = 0; step < 50 && QApplication::focusWidget() != toggle; ++step) {
            QTest::keyClick(settings->windowHandle(), Qt::Key_Tab);
        }
        ASSERT_EQ(QApplication::focusWidget(), toggle);
        QTest::keyClick(settings->windowHandle(), Qt::Key_Space);
        settle();
        Alert* prompt = app.screenLockGuard()->prompt();
        ASSERT_NE(prompt, nullptr);
        prompt->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(prompt));
        if (typed) {
            QTest::keyClicks(prompt->findChild<QLineEdit*>(), *typed);
            QTest::keyClick(prompt->windowHandle(), Qt::Key_Return);
        } else {
            QTest::keyClick(prompt->windowHandle(), Qt::Key_Escape);
        }
        ScreenLockSwitch* lockSwitch = view->security()->screenLock();
        settle([&] { return !lockSwitch->isAsking(); });
        settle();
        EXPECT_EQ(app.preferences()->requireAuthentication(), typed == systemPassword);
        // A refusal says so in an alert of its own; once it is read, the settings come back.
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* alert = qobject_cast<Alert*>(widget); alert && alert->isVisible()) {
                alert->reject();
            }
        }
        settle();
        settings->activateWindow();
        ASSERT_TRUE(QTest::qWaitForWindowActive(settings));
        settle();
        EXPECT_TRUE(toggle->isEnabled());
        EXPECT_EQ(QApplication::focusWidget(), toggle);
    }
}
