/*
 * Drives the unlock screen that appears when the data file on disk is encrypted, through the
 * GateFixture harness. Each test writes an encrypted sample library, launches the app, and works
 * the UnlockView's password field, remember toggle and Open button as a user would. Key derivation
 * runs off the window's thread, so tests poll with waitUntil until isWorking clears or the store
 * opens. The checks cover the screen's first look, a wrong password followed by a retry, and what
 * the keyring holds afterwards for each state of the toggle.
 */
#include "GateFixture.h"

#include "gate/GatePanel.h"
#include "gate/UnlockView.h"
#include "gate/WorkingIndicator.h"

#include <QCheckBox>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// The error the screen shows after a failed unlock; it is compared with errorText() once
// derivation has ended.
const QString wrongMessage = QStringLiteral("That password is incorrect.");

class GateUnlockTest : public GateFixture
{
protected:
    // Writes the sample library, encrypted with the fixture's password, as the data file and then
    // launches; rememberedPassword, when set, is what the keyring holds before start. EXPECT_NE is
    // used because a gtest ASSERT can't return from a non-void helper, so callers ASSERT on the
    // returned pointer themselves.
    UnlockView* lockedLibrary(std::optional<QString> rememberedPassword = std::nullopt)
    {
        writeDataFile(encryptedFile(sampleLibrary(), password));
        launch(std::move(rememberedPassword));
        UnlockView* view = screen<UnlockView>();
        EXPECT_NE(view, nullptr);
        return view;
    }

    // Polls until the view leaves its working state; it returns false if waitUntil gives up first,
    // and callers turn that into a fatal assertion.
    bool finished(UnlockView* view)
    {
        return waitUntil([view] { return !view->isWorking(); });
    }
};

} // namespace

TEST_F(GateUnlockTest, AskForThePasswordWithTheCaretInItsField)
{
    UnlockView* view = lockedLibrary();
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->panel()->symbol(), "lock.fill");
    EXPECT_EQ(view->panel()->title(), "Enter Your Password");
    EXPECT_EQ(view->panel()->message(), "Your Tobaru data is encrypted. Enter its password to open it.");
    EXPECT_EQ(view->passwordField()->echoMode(), QLineEdit::Password);
    EXPECT_TRUE(hasFocus(view->passwordField()));
    EXPECT_EQ(view->rememberToggle()->text(), "Remember password in keyring");
    // The toggle starts checked, so a plain unlock saves the password to the keyring unless the
    // user unticks it.
    EXPECT_TRUE(view->rememberToggle()->isChecked());
    EXPECT_EQ(view->rememberToggle()->toolTip(),
        "Tobaru opens without asking on this computer. Anyone who can log in to your user account could then open it.");

    // Nothing typed: Open can't be pressed, and Return does nothing.
    EXPECT_FALSE(view->openButton()->isEnabled());
    press(view->passwordField(), Qt::Key_Return);
    EXPECT_FALSE(view->isWorking());
    EXPECT_FALSE(view->errorText());
    // One character is enough to enable Open.
    type(view->passwordField(), QStringLiteral("x"));
    EXPECT_TRUE(view->openButton()->isEnabled());
}

TEST_F(GateUnlockTest, AWrongPasswordIsSaidEmptiedAndTheFieldReadyAgain)
{
    UnlockView* view = lockedLibrary();
    ASSERT_NE(view, nullptr);
    type(view->passwordField(), QStringLiteral("not it"));
    view->openButton()->click();

    // While the key is derived the screen waits, disabled, and a second submit is refused.
    EXPECT_TRUE(view->isWorking());
    EXPECT_FALSE(view->passwordField()->isEnabled());
    EXPECT_FALSE(view->rememberToggle()->isEnabled());
    EXPECT_FALSE(view->openButton()->isEnabled());
    EXPECT_FALSE(view->indicator()->isHidden());
    press(view->passwordField(), Qt::Key_Return);
    view->openButton()->click();

    // Waits on isWorking rather than a fixed time, since derivation time depends on the machine.
    ASSERT_TRUE(finished(view));
    EXPECT_EQ(view->errorText(), wrongMessage) << "the refused second attempt leaves no trace";
    // The wrong password is emptied and focus is returned so the user can type again at once,
    // while the library stays locked and the gate keeps the same UnlockView.
    EXPECT_TRUE(view->passwordField()->text().isEmpty());
    EXPECT_TRUE(view->passwordField()->isEnabled());
    EXPECT_TRUE(hasFocus(view->passwordField()));
    EXPECT_TRUE(view->indicator()->isHidden());
    EXPECT_TRUE(store().accessState().is(LibraryStore::AccessState::Case::locked));
    EXPECT_EQ(screen<UnlockView>(), view) << "the same screen stays";

    // Typing again and pressing Return retries, and first takes the message away.
    type(view->passwordField(), password);
    press(view->passwordField(), Qt::Key_Return);
    EXPECT_TRUE(view->isWorking());
    EXPECT_FALSE(view->errorText());
    // Success is seen as the store opening; settle lets the gate be torn down before gate() is
    // checked against null.
    ASSERT_TRUE(waitUntil([this] { return isOpen(); }));
    settle();
    EXPECT_EQ(gate(), nullptr);
    // One account matches the sample library the test wrote, showing its contents were decrypted.
    EXPECT_EQ(store().library().accounts.size(), 1);
}

TEST_F(GateUnlockTest, TheKeyringKeepsThePasswordOnlyWhenAsked)
{
    struct Case {
        const char* what;
        bool remember;
        std::optional<QString> rememberedBefore;
        std::optional<QString> rememberedAfter;
    };
    // Each case sets the keyring before launch and the toggle before Open, then checks the keyring
    // afterwards: a checked toggle stores the typed password, replacing any stale one, and an
    // unchecked toggle leaves nothing, even clearing a stale entry.
    const Case cases[] = {
        {"remember on", true, std::nullopt, password},
        {"remember off", false, std::nullopt, std::nullopt},
        {"remember off forgets a stale password", false, QStringLiteral("stale"), std::nullopt},
        {"remember on replaces a stale password", true, QStringLiteral("stale"), password},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // quit and freshHome reset the app and its home directory between cases, so a file or
        // keyring entry from one case can't carry into the next.
        quit();
        freshHome();
        UnlockView* view = lockedLibrary(c.rememberedBefore);
        ASSERT_NE(view, nullptr);
        view->rememberToggle()->setChecked(c.remember);
        type(view->passwordField(), password);
        view->openButton()->click();
        ASSERT_TRUE(waitUntil([this] { return isOpen(); }));
        EXPECT_EQ(remembered(), c.rememberedAfter);
        // isPasswordSaved must agree with the keyring: true exactly when a password was left
        // there.
        EXPECT_EQ(store().isPasswordSaved(), c.rememberedAfter.has_value());
    }
}
