#include "FakeAuthenticator.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "gate/ErrorMessage.h"
#include "gate/GatePanel.h"
#include "gate/LockView.h"
#include "gate/ScreenLock.h"
#include "kit/Alert.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/GeneralSettings.h"
#include "settings/ScreenLockSwitch.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsSection.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/ScreenLockSettingsGuard.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QThread>

using namespace tobaru;

namespace
{

const QString dataPassword = QStringLiteral("data-file secret");
const QString systemPassword = QStringLiteral("system secret");

void settle(const std::function<bool()>& done = {})
{
    QElapsedTimer waited;
    waited.start();
    while (done && !done() && waited.elapsed() < 20'000) {
        QApplication::processEvents();
        QThread::msleep(2);
    }
    for (int i = 0; i < 5; ++i) {
        QApplication::processEvents();
    }
}

} // namespace

class ScreenLockTest : public ShellFixture
{
protected:
    // A plain library that opens at start-up, the lock on, and the given system check; with
    // `protectedFile` the library gets a data-file password first.
    TobaruApp& startLocked(std::shared_ptr<FakeAuthenticator> authenticator, bool protectedFile = false)
    {
        writeOpenLibrary(Library(QStringLiteral("CAD")));
        setSetting(QString::fromLatin1(Preferences::requireAuthenticationKey), true);
        TobaruApp::Environment env = environment();
        env.authenticator = [authenticator] { return authenticator; };
        TobaruApp& app = startApp(std::move(env));
        if (protectedFile) {
            QFuture<void> done = app.store()->setPassword(dataPassword, false);
            settle([&] { return done.isFinished(); });
        }
        app.showMainWindow();
        settle();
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
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        freshHome();
        auto authenticator = std::make_shared<FakeAuthenticator>(c.answer, c.available);
        TobaruApp& app = startLocked(authenticator, c.protectedFile);
        ASSERT_TRUE(locked(app));
        EXPECT_FALSE(app.mainWindow()->contentView()->splitView()->isEnabled());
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
    EXPECT_FALSE(app.preferences()->requireAuthentication());

    // Once the data file has a password, that can lift it.
    QFuture<void> done = app.store()->setPassword(dataPassword, false);
    settle([&] { return done.isFinished(); });
    ASSERT_TRUE(app.store()->usesPassword());
    EXPECT_TRUE(lockSwitch->isEnabled());
    lockSwitch->request(true);
    EXPECT_TRUE(app.preferences()->requireAuthentication());
}
