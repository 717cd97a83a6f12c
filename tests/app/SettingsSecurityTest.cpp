/*
 * Exercises the Security tab of the Settings window: setting, changing, removing and remembering
 * the data file's password through its sheets, how the tab's label and footer follow the store,
 * keyring failures, and the screen-lock switch with and without a guard. Password sheets do their
 * work asynchronously. The fixture's submit clicks a button, waits until the sheet stops working
 * or is gone, then reports whether it closed or which error it shows. FakeGuard lets a test decide
 * whether the screen lock is available, and answer a turn-off request later through a promise it
 * keeps.
 */
#include "SettingsFixture.h"

#include "gate/ChangePasswordSheet.h"
#include "gate/NewPasswordForm.h"
#include "gate/PasswordChoiceButtons.h"
#include "gate/RememberPasswordSheet.h"
#include "gate/SetPasswordSheet.h"
#include "kit/Color.h"
#include "kit/NoteLabel.h"
#include "settings/ScreenLockGuard.h"
#include "settings/ScreenLockSwitch.h"
#include "settings/SecuritySettings.h"
#include "settings/SettingsSection.h"

#include <QCheckBox>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QPointer>
#include <QPromise>
#include <QPushButton>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// The exact error a sheet shows for a wrong password; results from submit are compared against it.
const QString wrong = QStringLiteral("That password is incorrect.");
// A second password, different from storetest::password, for the change tests.
const QString newPassword = QStringLiteral("new words");

class SecuritySettingsTest : public SettingsTest
{
protected:
    // Builds the view, with a backup controller if none exists, and brings the Security tab to the
    // front.
    SecuritySettings* securityTab() { return showTab(makeView().security()); }

    // Returns the sheet the tab has open, cast to the expected type; a wrong or missing sheet
    // already fails here, and callers then ASSERT on the pointer to stop.
    template <typename Sheet> Sheet* sheet(SecuritySettings* tab)
    {
        auto* open = qobject_cast<Sheet*>(tab->openSheet());
        EXPECT_NE(open, nullptr);
        EXPECT_TRUE(open && open->isVisible());
        return open;
    }

    // Presses the sheet's submit button and waits for its operation; answers whether the sheet
    // closed, and the error it shows otherwise.
    std::pair<bool, std::optional<QString>> submit(PasswordSheet* sheet, QPushButton* button)
    {
        // QPointer turns null if the sheet deletes itself on success, so the checks below never
        // touch a destroyed object.
        const QPointer<PasswordSheet> shown(sheet);
        EXPECT_TRUE(button->isEnabled());
        button->click();
        // Done working with the sheet still visible means the operation failed and the sheet kept
        // its error.
        EXPECT_TRUE(waitUntil([&shown] { return !shown || !shown->isWorking(); }));
        settle();
        // A closed sheet, whether deleted or only hidden, counts as success with no error text.
        if (!shown || !shown->isVisible()) {
            return {true, std::nullopt};
        }
        return {false, shown->errorText()};
    }

    static void fill(NewPasswordForm* form, const QString& password, const QString& confirm)
    {
        form->passwordField()->setText(password);
        form->confirmField()->setText(confirm);
    }
};

// Builds each sheet type on its own over the store, shows it, and checks its fixed width and that
// its height reaches its minimum size hint.
TEST_F(SecuritySettingsTest, EachPasswordSheetHasItsWidth)
{
    openProtectedStore(sampleLibrary());
    struct Case {
        const char* what;
        std::function<PasswordSheet*()> make;
        int width;
    };
    const Case cases[] = {
        {"set", [this] { return new SetPasswordSheet(store.get(), true); }, SetPasswordSheet::sheetWidth},
        {"change", [this] { return new ChangePasswordSheet(store.get()); }, ChangePasswordSheet::sheetWidth},
        {"remember", [this] { return new RememberPasswordSheet(store.get()); }, RememberPasswordSheet::sheetWidth},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        // Owned here rather than by the view, so each sheet is destroyed at the end of its pass.
        std::unique_ptr<PasswordSheet> sheet(c.make());
        sheet->show();
        settle();
        EXPECT_EQ(sheet->width(), c.width);
        EXPECT_GE(sheet->height(), sheet->minimumSizeHint().height()) << "the wrapped texts fit";
        if (auto* change = qobject_cast<ChangePasswordSheet*>(sheet.get())) {
            // Both button rectangles are mapped into the sheet's coordinates so they can be
            // compared.
            const QRect cancel(
                change->buttons()->cancelButton()->mapTo(change, QPoint()), change->buttons()->cancelButton()->size());
            const QRect noPassword(change->buttons()->noPasswordButton()->mapTo(change, QPoint()),
                change->buttons()->noPasswordButton()->size());
            // Widening Cancel by 4 pixels on each side and still not meeting the other button
            // means at least 4 clear pixels lie between them.
            EXPECT_FALSE(cancel.adjusted(-4, 0, 4, 0).intersects(noPassword)) << "the buttons don't touch";
        }
    }
}

TEST_F(SecuritySettingsTest, SettingAPasswordEncryptsTheFileAndRemembersIt)
{
    // An unencrypted store shows the orange "Off" label, the set-password button, no remember
    // toggle, and a footer about the unencrypted file.
    openStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    EXPECT_EQ(tab->encryptionLabel()->text(), QStringLiteral("Off: no password"));
    EXPECT_EQ(tab->encryptionLabel()->color(), Color::orange());
    EXPECT_TRUE(tab->setPasswordButton()->isVisible());
    EXPECT_FALSE(tab->rememberToggle()->isVisible());
    EXPECT_TRUE(tab->passwordSection()->footerText().startsWith(QStringLiteral("Your data file is saved unencrypted")));

    tab->setPasswordButton()->click();
    SetPasswordSheet* set = sheet<SetPasswordSheet>(tab);
    ASSERT_NE(set, nullptr);
    // Remember starts checked in the set-password form.
    EXPECT_TRUE(set->form()->rememberToggle()->isChecked());
    EXPECT_FALSE(set->submitButton()->isEnabled());
    // Mismatched fields keep submit disabled.
    fill(set->form(), QStringLiteral("a"), QStringLiteral("b"));
    EXPECT_FALSE(set->submitButton()->isEnabled());
    // No minimum length.
    fill(set->form(), password, password);
    EXPECT_EQ(submit(set, set->submitButton()), std::make_pair(true, std::optional<QString>()));

    // The file on disk now decrypts with the password to the same library, the keyring holds the
    // password, and the unencrypted-by-choice flag is cleared.
    EXPECT_EQ(decryptedDataFile(password), sampleLibrary());
    EXPECT_EQ(passwords->load(), password);
    EXPECT_FALSE(unencryptedByChoice());
    // Lets the tab pick up the store's change before its label, toggle and footer are read.
    settle();
    EXPECT_EQ(tab->encryptionLabel()->text(), QStringLiteral("AES-256-GCM with your password"));
    EXPECT_EQ(tab->encryptionLabel()->color(), Color::green());
    EXPECT_TRUE(tab->rememberToggle()->isChecked());
    EXPECT_FALSE(tab->setPasswordButton()->isVisible());
    EXPECT_TRUE(tab->passwordSection()->footerText().startsWith(QStringLiteral("Tobaru opens without asking")));
}

TEST_F(SecuritySettingsTest, SetPasswordPromisesToSealTheAutomaticBackupsOnlyWhileTheyAreProtected)
{
    const QString sealsBackups
        = QStringLiteral("Tobaru will encrypt your data file and its automatic backups with this password.");
    const QString fileOnly = QStringLiteral("Tobaru will encrypt your data file with this password.");
    openStore(sampleLibrary());
    // Each pass drops the old view and makes a new backup controller with protection switched,
    // then a new tab over it.
    for (const bool protectedBackups : {true, false}) {
        SCOPED_TRACE(protectedBackups ? "password-protected backups" : "unprotected backups");
        view.reset();
        makeBackups().setPasswordProtected(protectedBackups);
        SecuritySettings* tab = securityTab();
        tab->setPasswordButton()->click();
        SetPasswordSheet* set = sheet<SetPasswordSheet>(tab);
        ASSERT_NE(set, nullptr);
        QStringList promises;
        // Collects every label that begins "Tobaru will encrypt", so the check also fails when
        // both wordings, or neither, appear.
        for (const QLabel* label : set->findChildren<QLabel*>()) {
            if (label->text().startsWith(QStringLiteral("Tobaru will encrypt"))) {
                promises.append(label->text());
            }
        }
        EXPECT_EQ(promises, QStringList {protectedBackups ? sealsBackups : fileOnly});
        // Rejecting closes the sheet without setting a password, so the store is still unencrypted
        // for the next pass.
        static_cast<QDialog*>(set)->reject();
        settle();
    }
}

TEST_F(SecuritySettingsTest, SettingAPasswordWithoutRememberingLeavesTheKeyringEmpty)
{
    openStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    tab->setPasswordButton()->click();
    SetPasswordSheet* set = sheet<SetPasswordSheet>(tab);
    ASSERT_NE(set, nullptr);
    // With remember off before submitting, the file is still encrypted, but the keyring stays
    // empty and the footer says the password will be asked for.
    set->form()->rememberToggle()->setChecked(false);
    fill(set->form(), password, password);
    EXPECT_TRUE(submit(set, set->submitButton()).first);
    EXPECT_EQ(decryptedDataFile(password), sampleLibrary());
    EXPECT_EQ(passwords->load(), std::nullopt);
    settle();
    EXPECT_FALSE(tab->rememberToggle()->isChecked());
    EXPECT_TRUE(tab->passwordSection()->footerText().startsWith(QStringLiteral("Tobaru asks for your password")));
}

TEST_F(SecuritySettingsTest, ChangingThePasswordNeedsTheCurrentOne)
{
    openProtectedStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    tab->changePasswordButton()->click();
    ChangePasswordSheet* change = sheet<ChangePasswordSheet>(tab);
    ASSERT_NE(change, nullptr);
    QPushButton* submitButton = change->buttons()->submitButton();
    fill(change->form(), newPassword, newPassword);
    // A matching new password without the current one keeps submit disabled and shows the
    // current-password hint.
    EXPECT_FALSE(submitButton->isEnabled());
    EXPECT_TRUE(change->currentHint()->isVisible());

    // A snapshot of the file's bytes, to prove that a failed change writes nothing.
    const QByteArray before = readDataFile();
    change->currentField()->setText(QStringLiteral("not it"));
    // Typing into the current field hides its hint.
    EXPECT_FALSE(change->currentHint()->isVisible());
    EXPECT_EQ(submit(change, submitButton), std::make_pair(false, std::optional<QString>(wrong)));
    EXPECT_EQ(readDataFile(), before);
    EXPECT_EQ(passwords->load(), password);
    // What was typed stays for another try.
    EXPECT_EQ(change->form()->password(), newPassword);

    change->currentField()->setText(password);
    EXPECT_TRUE(submit(change, submitButton).first);
    // After the right current password, only the new password decrypts the file; the old one
    // throws LibraryCryptoError.
    EXPECT_EQ(decryptedDataFile(newPassword), sampleLibrary());
    EXPECT_THROW(decryptedDataFile(password), LibraryCryptoError);
    // The keyring follows the new password.
    EXPECT_EQ(passwords->load(), newPassword);
}

TEST_F(SecuritySettingsTest, AKeyringFailureAfterAChangeIsAKeyringNoteNotAFailedChange)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    // The keyring gives back the remembered password for opening but fails to save, so the change
    // succeeds on disk while the store reports a keyring problem rather than a last error.
    makeStore({.remembered = password, .failingKeyring = true});
    SecuritySettings* tab = securityTab();
    tab->changePasswordButton()->click();
    ChangePasswordSheet* change = sheet<ChangePasswordSheet>(tab);
    ASSERT_NE(change, nullptr);
    change->currentField()->setText(password);
    fill(change->form(), newPassword, newPassword);
    EXPECT_TRUE(submit(change, change->buttons()->submitButton()).first);
    EXPECT_EQ(decryptedDataFile(newPassword), sampleLibrary());
    EXPECT_EQ(store->lastError(), std::nullopt);
    ASSERT_TRUE(store->keyringProblem().has_value());
    EXPECT_TRUE(store->keyringProblem()->contains(QStringLiteral("couldn’t be saved in the keyring")));
}

TEST_F(SecuritySettingsTest, RemovingThePasswordWritesThePlainFile)
{
    openProtectedStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    tab->changePasswordButton()->click();
    ChangePasswordSheet* change = sheet<ChangePasswordSheet>(tab);
    ASSERT_NE(change, nullptr);
    const QByteArray before = readDataFile();

    // Without the current password the removal only says so.
    change->buttons()->noPasswordButton()->click();
    // Removal goes through a confirmation, whose confirm button is pressed to go ahead.
    PasswordChoiceButtons::confirmButton(change->buttons()->confirmation())->click();
    settle();
    // With no current password it stops at once: an error shows, nothing is working, and the file
    // bytes are unchanged.
    EXPECT_EQ(change->errorText(), QStringLiteral("Enter your current password to remove it."));
    EXPECT_FALSE(change->isWorking());
    EXPECT_EQ(readDataFile(), before);

    // The new-password fields play no part.
    fill(change->form(), QStringLiteral("x"), QStringLiteral("y"));
    change->currentField()->setText(password);
    // Guarded, because the sheet may delete itself when the removal finishes.
    const QPointer<ChangePasswordSheet> shown(change);
    change->buttons()->noPasswordButton()->click();
    PasswordChoiceButtons::confirmButton(change->buttons()->confirmation())->click();
    // Everything in the sheet waits, Cancel included.
    ASSERT_TRUE(shown && shown->isWorking());
    EXPECT_FALSE(change->buttons()->cancelButton()->isEnabled());
    EXPECT_FALSE(change->currentField()->isEnabled());
    EXPECT_TRUE(waitUntil([&shown] { return !shown || !shown->isWorking(); }));
    settle();
    EXPECT_TRUE(!shown || !shown->isVisible());

    // The file on disk is now the plain encoding, the unencrypted-by-choice flag is set, and the
    // keyring is cleared.
    EXPECT_EQ(LibraryStore::decode(readDataFile()), sampleLibrary());
    EXPECT_TRUE(unencryptedByChoice());
    EXPECT_EQ(passwords->load(), std::nullopt);
    EXPECT_EQ(tab->encryptionLabel()->text(), QStringLiteral("Off: no password"));
    EXPECT_TRUE(tab->setPasswordButton()->isVisible());
}

TEST_F(SecuritySettingsTest, TheRememberToggleFollowsTheKeyring)
{
    // The store knows the password, but the keyring has forgotten it, so the toggle starts off.
    openProtectedStore(sampleLibrary(), false);
    SecuritySettings* tab = securityTab();
    QCheckBox* remember = tab->rememberToggle();
    EXPECT_FALSE(remember->isChecked());

    // Cancelled: the toggle stays off.
    remember->click();
    settle();
    // Clicking opens the remember sheet instead of checking the box; the toggle turns on only once
    // that sheet succeeds.
    EXPECT_FALSE(remember->isChecked());
    RememberPasswordSheet* sheetShown = sheet<RememberPasswordSheet>(tab);
    ASSERT_NE(sheetShown, nullptr);
    sheetShown->cancelButton()->click();
    settle();
    EXPECT_EQ(tab->openSheet(), nullptr);
    EXPECT_FALSE(remember->isChecked());
    EXPECT_EQ(passwords->load(), std::nullopt);

    // A wrong password saves nothing; the right one turns it on.
    remember->click();
    settle();
    RememberPasswordSheet* again = sheet<RememberPasswordSheet>(tab);
    ASSERT_NE(again, nullptr);
    // Submit is disabled while the password field is empty.
    EXPECT_FALSE(again->submitButton()->isEnabled());
    again->passwordField()->setText(QStringLiteral("guess"));
    EXPECT_EQ(submit(again, again->submitButton()), std::make_pair(false, std::optional<QString>(wrong)));
    EXPECT_EQ(passwords->load(), std::nullopt);
    again->passwordField()->setText(password);
    EXPECT_TRUE(submit(again, again->submitButton()).first);
    EXPECT_EQ(passwords->load(), password);
    EXPECT_TRUE(remember->isChecked());

    // Off forgets it, at once and without a sheet.
    remember->click();
    // Forgetting runs asynchronously, so the test waits on the store before reading the toggle.
    EXPECT_TRUE(waitUntil([this] { return !store->isPasswordSaved(); }));
    settle();
    EXPECT_FALSE(remember->isChecked());
    EXPECT_EQ(passwords->load(), std::nullopt);
    EXPECT_FALSE(tab->errorLabel()->isVisible());
}

TEST_F(SecuritySettingsTest, AKeyringThatWontForgetIsSaidInRed)
{
    writeDataFile(encryptedFile(sampleLibrary(), password));
    // The failing keyring was given the remembered password, so the toggle starts on, and turning
    // it off then fails to forget.
    makeStore({.remembered = password, .failingKeyring = true});
    SecuritySettings* tab = securityTab();
    ASSERT_TRUE(tab->rememberToggle()->isChecked());
    tab->rememberToggle()->click();
    // The failure arrives asynchronously; the error label becoming visible marks it.
    EXPECT_TRUE(waitUntil([tab] { return tab->errorLabel()->isVisible(); }));
    settle();
    // After the failed forget the toggle is back on, and the error is non-empty and red.
    EXPECT_TRUE(tab->rememberToggle()->isChecked());
    EXPECT_EQ(tab->errorLabel()->color(), Color::red());
    EXPECT_FALSE(tab->errorLabel()->text().isEmpty());
}

TEST_F(SecuritySettingsTest, BehindTheGateOnlyTheScreenLockWorks)
{
    // An encrypted file with no remembered password leaves the store locked.
    lockedStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    EXPECT_FALSE(tab->passwordSection()->isEnabled());
    // The store holds no key until the unlock, but the file is encrypted and the tab says so.
    EXPECT_EQ(tab->encryptionLabel()->text(), QStringLiteral("AES-256-GCM with your password"));
    EXPECT_FALSE(tab->passwordSection()->footerText().contains(QStringLiteral("unencrypted")));
    // The screen-lock switch stays usable, and writes its preference, while the password section
    // is disabled.
    EXPECT_TRUE(tab->screenLockToggle()->isEnabled());
    tab->screenLockToggle()->click();
    EXPECT_TRUE(preferences->requireAuthentication());

    // Unlocking with the right password is expected to give a null outcome; it enables the
    // password section, and the label stays the same.
    ASSERT_EQ(outcomeOf(store->unlock(password, false)), nullptr);
    settle();
    EXPECT_TRUE(tab->passwordSection()->isEnabled());
    EXPECT_EQ(tab->encryptionLabel()->text(), QStringLiteral("AES-256-GCM with your password"));
}

// A lock that can't authenticate here, or answers a turn-off as the test decides.
class FakeGuard : public ScreenLockGuard
{
public:
    // A reason means the screen lock is unavailable; the switch shows this text as its
    // explanation.
    std::optional<QString> unavailableReason() const override { return reason; }
    // Counts each request and returns the future of a new promise, left running until reply
    // finishes it; each call replaces the previous promise.
    QFuture<bool> authorizeTurningOff() override
    {
        ++asked;
        answer = std::make_shared<QPromise<bool>>();
        answer->start();
        return answer->future();
    }
    void reply(bool granted)
    {
        // Delivers the answer to the latest request and finishes its future.
        answer->addResult(granted);
        answer->finish();
    }

    std::optional<QString> reason;
    int asked = 0;
    std::shared_ptr<QPromise<bool>> answer;
};

TEST_F(SecuritySettingsTest, TheScreenLockSwitchAsksItsGuard)
{
    FakeGuard guard;
    // The fixture copies this pointer into the view's services, so it has to be set before the
    // view is made.
    screenLockGuard = &guard;
    openStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    QCheckBox* toggle = tab->screenLockToggle();
    EXPECT_EQ(toggle->text(), QStringLiteral("Require System Password to Show Window"));

    // Unavailable: it can't go on, and says why.
    guard.reason = QStringLiteral("No way to check your system password here.");
    // Signals the switch to read unavailableReason again.
    emit guard.availabilityChanged();
    settle();
    EXPECT_FALSE(toggle->isEnabled());
    EXPECT_EQ(tab->screenLockExplanation()->text(), *guard.reason);
    // A direct request to turn on is refused while the lock is unavailable, so the preference
    // stays off.
    tab->screenLock()->request(true);
    EXPECT_FALSE(preferences->requireAuthentication());

    guard.reason.reset();
    emit guard.availabilityChanged();
    settle();
    ASSERT_TRUE(toggle->isEnabled());
    EXPECT_FALSE(tab->screenLockExplanation()->isVisible());
    // Turning on needs no consent from the guard: the preference is set at once.
    toggle->click();
    settle();
    EXPECT_TRUE(preferences->requireAuthentication());
    EXPECT_TRUE(toggle->isChecked());

    // Off waits for the guard: a refusal keeps it on, consent turns it off.
    for (bool granted : {false, true}) {
        toggle->click();
        settle();
        EXPECT_TRUE(toggle->isChecked());
        // While the guard is being asked, the toggle stays checked and disabled.
        EXPECT_FALSE(toggle->isEnabled());
        guard.reply(granted);
        // The answer travels through the future, so the test waits until the switch stops asking.
        EXPECT_TRUE(waitUntil([&] { return !tab->screenLock()->isAsking(); }));
        settle();
        EXPECT_EQ(preferences->requireAuthentication(), !granted);
        EXPECT_EQ(toggle->isChecked(), !granted);
        EXPECT_TRUE(toggle->isEnabled());
    }
    // Only the two turn-offs asked the guard; turning on never did.
    EXPECT_EQ(guard.asked, 2);
}

TEST_F(SecuritySettingsTest, WithoutAGuardTheSwitchOnlyStoresTheSetting)
{
    // With no guard, the toggle writes the preference both ways without asking, and turning it off
    // stores the key as false rather than removing it.
    openStore(sampleLibrary());
    SecuritySettings* tab = securityTab();
    tab->screenLockToggle()->click();
    EXPECT_TRUE(preferences->requireAuthentication());
    tab->screenLockToggle()->click();
    EXPECT_FALSE(preferences->requireAuthentication());
    EXPECT_TRUE(preferences->contains(QLatin1StringView(Preferences::requireAuthenticationKey)));
}

} // namespace
