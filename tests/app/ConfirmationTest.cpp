#include "FakeAuthenticator.h"
#include "Keys.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/SheetScaffold.h"
#include "gate/ChangePasswordSheet.h"
#include "gate/PasswordChoiceButtons.h"
#include "gate/ScreenLock.h"
#include "kit/ActionText.h"
#include "kit/Alert.h"
#include "settings/DataSettings.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "shell/ScreenLockSettingsGuard.h"
#include "sidebar/SidebarView.h"

#include <QApplication>
#include <QLineEdit>
#include <QPointer>
#include <QPushButton>
#include <QtTest/QTest>

using namespace tobaru;

namespace
{

using events::settle;

const QString dataPassword = QStringLiteral("data-file secret");

// Gives `window` the keyboard and presses `button` with Space, as a person tabbing to it does.
void press(QWidget* window, QPushButton* button)
{
    window->activateWindow();
    ASSERT_TRUE(QTest::qWaitForWindowActive(window));
    button->setFocus(Qt::TabFocusReason);
    ASSERT_EQ(QApplication::focusWidget(), button);
    QTest::keyClick(button, Qt::Key_Space);
    settle();
}

} // namespace

class ConfirmationTest : public ShellFixture
{
protected:
    // The sample library, open; with `protectedFile` it has a data-file password, and with
    // `lockOn` the screen lock is on, lifted with the data file's password (so the system
    // password has not yet been seen to work).
    TobaruApp& start(bool protectedFile, bool lockOn)
    {
        TobaruApp& app = startWithLock(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()), lockOn,
            std::make_shared<FakeAuthenticator>(FakeAuthenticator::success()),
            protectedFile ? std::optional(dataPassword) : std::nullopt);
        if (lockOn) {
            app.screenLock()->attempt(dataPassword);
            settle([&] { return app.appState()->isUnlocked(); });
        }
        return app;
    }

    // Settings ▸ Security ▸ Change Password…, its current password typed, "Don’t Use a Password"
    // pressed: the question whether to keep the data unencrypted.
    static Alert* askNoPassword(TobaruApp& app)
    {
        app.showSettings();
        SecuritySettings* security = app.settingsWindow()->view()->security();
        app.settingsWindow()->view()->showTab(security);
        settle();
        press(app.settingsWindow(), security->changePasswordButton());
        auto* sheet = qobject_cast<ChangePasswordSheet*>(security->openSheet());
        if (!sheet) {
            return nullptr;
        }
        sheet->activateWindow();
        EXPECT_TRUE(QTest::qWaitForWindowActive(sheet));
        sheet->currentField()->setFocus(Qt::TabFocusReason);
        QTest::keyClicks(sheet->currentField(), dataPassword);
        press(sheet, sheet->buttons()->noPasswordButton());
        return sheet->buttons()->confirmation();
    }
};

// Every confirmation of a step that loses data or protection opens with the focus on the button
// that loses nothing, its ring showing, so Space or Return pressed at once changes nothing.
TEST_F(ConfirmationTest, SpaceOrReturnAtOnceChangesNothing)
{
    struct Case {
        // The title, or how it starts.
        const char* title;
        bool protectedFile;
        bool lockOn;
        std::function<Alert*(TobaruApp&)> open;
    };
    const Case cases[] = {
        {"Erase all data?", false, false,
            [](TobaruApp& app) -> Alert* {
                app.showSettings();
                DataSettings* data = app.settingsWindow()->view()->data();
                app.settingsWindow()->view()->showTab(data);
                settle();
                press(app.settingsWindow(), data->eraseButton());
                return data->confirmation();
            }},
        {"Keep your data unencrypted?", true, false, &ConfirmationTest::askNoPassword},
        {"Turn Off the Screen Lock?", true, true,
            [](TobaruApp& app) -> Alert* {
                Alert* keep = askNoPassword(app);
                if (!keep) {
                    return nullptr;
                }
                press(keep, PasswordChoiceButtons::confirmButton(keep));
                return app.screenLockGuard()->prompt();
            }},
        // "Delete “Chequing”?"
        {"Delete “", false, false,
            [](TobaruApp& app) -> Alert* {
                auto* sidebar = qobject_cast<SidebarView*>(app.mainWindow()->contentView()->sidebar());
                sidebar->requestDelete(app.store()->library().accounts.front());
                settle();
                return app.mainWindow()->findChild<Alert*>(QStringLiteral("deleteAccountConfirmation"));
            }},
        {"Delete Transaction?", false, false,
            [](TobaruApp& app) -> Alert* {
                app.appState()->setSheet(ActiveSheet::editTransaction(app.store()->library().transactions[0].id));
                settle();
                QDialog* sheet = app.mainWindow()->contentView()->sheetDialog();
                auto* scaffold = sheet ? sheet->findChild<SheetScaffold*>() : nullptr;
                if (!scaffold || !scaffold->destructiveButton()) {
                    return nullptr;
                }
                press(sheet, scaffold->destructiveButton());
                return scaffold->destructiveConfirmation();
            }},
    };
    for (const Case& c : cases) {
        for (const Qt::Key key : {Qt::Key_Space, Qt::Key_Return}) {
            SCOPED_TRACE(std::string(c.title) + (key == Qt::Key_Space ? " Space" : " Return"));
            freshHome();
            TobaruApp& app = start(c.protectedFile, c.lockOn);
            const Library before = app.store()->library();
            QPointer<Alert> box = c.open(app);
            ASSERT_NE(box, nullptr);
            EXPECT_TRUE(box->title().startsWith(QString::fromUtf8(c.title))) << box->title().toStdString();
            ASSERT_TRUE(QTest::qWaitForWindowActive(box));

            auto* focused = qobject_cast<QPushButton*>(QApplication::focusWidget());
            ASSERT_NE(focused, nullptr);
            EXPECT_EQ(ActionText::shown(focused->text()), QStringLiteral("Cancel"));
            // The ring shows before any Tab: the button looks otherwise once the focus leaves it.
            const QImage ringed = focused->grab().toImage();
            QTest::keyClick(focused, Qt::Key_Tab);
            ASSERT_NE(QApplication::focusWidget(), focused);
            EXPECT_NE(focused->grab().toImage(), ringed) << "the focused button shows no ring";
            keys::click(QApplication::focusWidget(), Qt::Key_Tab, Qt::ShiftModifier);
            ASSERT_EQ(QApplication::focusWidget(), focused);

            QTest::keyClick(focused, key);
            settle();
            EXPECT_TRUE(!box || !box->isVisible()) << "the key answered the question";
            EXPECT_EQ(app.store()->library(), before);
            EXPECT_EQ(app.store()->usesPassword(), c.protectedFile);
            EXPECT_EQ(app.preferences()->requireAuthentication(), c.lockOn);
        }
    }
}
