/*
 * Checks the screen offered when the data file is unencrypted and the no-password choice was never
 * made. The tests cover cancelling, setting a password, and a write that can't land. plainLibrary
 * writes the encoded sample library as the data file and launches, so the gate opens on
 * ProtectExistingDataView. Submission finishes off the click. Tests see the panel working, then
 * wait on the store's access state or the panel's working flag before reading the file, the
 * keyring and the unencrypted preference.
 */
#include "GateFixture.h"

#include "gate/GatePanel.h"
#include "gate/ProtectExistingDataView.h"
#include "gate/StrengthMeter.h"
#include "store/LibraryCrypto.h"

#include <QCheckBox>
#include <QLabel>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

class GateProtectTest : public GateFixture
{
protected:
    ProtectExistingDataView* plainLibrary()
    {
        plainBytes = LibraryStore::encode(sampleLibrary());
        writeDataFile(plainBytes);
        launch();
        ProtectExistingDataView* view = screen<ProtectExistingDataView>();
        EXPECT_NE(view, nullptr);
        return view;
    }

    QByteArray plainBytes;
};

} // namespace

// A second GateView on the same store, built with a counting quit callback, so quitting can be
// seen without ending the running Tobaru.
TEST_F(GateProtectTest, CancelQuitsAndLeavesTheFileAsItWas)
{
    writeDataFile(LibraryStore::encode(sampleLibrary()));
    launch();
    const QByteArray before = dataFileBytes();
    int quits = 0;
    GateView gate(ShellContext {&store(), nullptr, nullptr, nullptr, nullptr}, [&quits] { ++quits; });
    gate.show();
    settle();
    auto* view = qobject_cast<ProtectExistingDataView*>(gate.screen());
    ASSERT_NE(view, nullptr);
    NewPasswordPanel* panel = view->passwordPanel();
    EXPECT_EQ(panel->buttons()->cancelButton()->toolTip(), "Quit Tobaru without changing your data file");
    // Half-typed, mismatched fields must not hold back cancelling.
    fill(panel->form(), QStringLiteral("half typed"), QStringLiteral("half"));

    panel->buttons()->cancelButton()->click();
    EXPECT_EQ(quits, 1);
    // Escape reaches the screen from the focused field and quits as Cancel does.
    press(panel->form()->passwordField(), Qt::Key_Escape);
    EXPECT_EQ(quits, 2);
    // Waits past the store's save delay, then quits with a last save, so any write that cancelling
    // had queued would already show in the file.
    spin(LibraryStore::saveDelayMilliseconds + 200);
    quit();
    EXPECT_EQ(dataFileBytes(), before);
}

TEST_F(GateProtectTest, AnyMatchingPasswordProtectsTheFile)
{
    ProtectExistingDataView* view = plainLibrary();
    ASSERT_NE(view, nullptr);
    NewPasswordPanel* panel = view->passwordPanel();
    EXPECT_EQ(panel->panel()->symbol(), "lock.shield");
    EXPECT_EQ(panel->panel()->title(), "Protect Your Data with a Password");
    EXPECT_EQ(panel->panel()->message(),
        "Tobaru can encrypt your data file with a password you choose. Your existing data and backups will be "
        "converted.");
    QPushButton* submit = panel->buttons()->submitButton();
    EXPECT_EQ(submit->text(), "Set Password");
    EXPECT_TRUE(hasFocus(panel->form()->passwordField()));

    // Mismatched: submit stays off and Return in the confirm field starts nothing.
    fill(panel->form(), QStringLiteral("x"), QStringLiteral("y"));
    EXPECT_FALSE(submit->isEnabled());
    EXPECT_EQ(panel->form()->hintLabel()->text(), "The passwords don’t match.");
    press(panel->form()->confirmField(), Qt::Key_Return);
    EXPECT_FALSE(panel->isWorking());

    // One character rates weak and is accepted.
    fill(panel->form(), QStringLiteral("x"), QStringLiteral("x"));
    EXPECT_EQ(panel->form()->meter()->ratingText(), "Weak");
    ASSERT_TRUE(submit->isEnabled());
    // While working, the form and the no-password button are disabled, so the request can't be
    // changed midway.
    submit->click();
    EXPECT_TRUE(panel->isWorking());
    EXPECT_FALSE(panel->form()->isEnabled());
    EXPECT_FALSE(panel->buttons()->noPasswordButton()->isEnabled());
    // Once open, the file decrypts with "x" back to the sample library. The keyring holds "x" with
    // the remember toggle left as the form set it. The preference records no plain choice.
    ASSERT_TRUE(waitUntil([this] { return isOpen(); }));
    EXPECT_EQ(decryptedDataFile(QStringLiteral("x")), sampleLibrary());
    EXPECT_EQ(remembered(), QStringLiteral("x"));
    EXPECT_FALSE(unencryptedByChoice());
}

TEST_F(GateProtectTest, AFailedWriteIsShownAndThePasswordsStay)
{
    ProtectExistingDataView* view = plainLibrary();
    ASSERT_NE(view, nullptr);
    // The data file's place taken by a folder: no write can land there.
    ASSERT_TRUE(QFile::remove(dataFile()));
    ASSERT_TRUE(QDir().mkdir(dataFile()));
    NewPasswordPanel* panel = view->passwordPanel();
    fill(panel->form(), password, password);
    panel->buttons()->submitButton()->click();
    ASSERT_TRUE(waitUntil([panel] { return !panel->isWorking(); }));
    ASSERT_TRUE(panel->errorText().has_value());
    EXPECT_FALSE(panel->errorText()->isEmpty());
    // A failure keeps both fields and the form usable, puts the store back to needsPassword and
    // keeps this screen.
    EXPECT_EQ(panel->form()->password(), password);
    EXPECT_EQ(panel->form()->confirm(), password);
    EXPECT_TRUE(panel->form()->isEnabled());
    EXPECT_TRUE(store().accessState().is(LibraryStore::AccessState::Case::needsPassword));
    EXPECT_EQ(screen<ProtectExistingDataView>(), view);

    // Keeping the data plain fails the same way, and says so in the same place.
    answerNoPassword(panel->buttons(), true);
    // The write fails on a worker.
    EXPECT_TRUE(waitUntil([panel] { return panel->errorText().has_value(); }));
    // A failed plain save leaves the library closed and doesn't record the no-password choice.
    EXPECT_FALSE(isOpen());
    EXPECT_FALSE(unencryptedByChoice());
}
