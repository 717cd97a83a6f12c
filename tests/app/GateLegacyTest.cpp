#include "GateFixture.h"

#include "core/LibraryStoreFixture.h"
#include "frame/Confirmation.h"
#include "gate/GatePanel.h"
#include "gate/LegacyUnavailableView.h"
#include "gate/ProtectExistingDataView.h"
#include "gate/WelcomeView.h"
#include "gate/WorkingIndicator.h"
#include "kit/Alert.h"

#include <QDir>
#include <QPointer>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

// Files in the older layouts, from the independent fixture generator: the library of
// all-entities.json sealed with a data key that no keyring here holds, with and without a
// recovery-passphrase slot.
QByteArray fixture(const char* name)
{
    QFile file(QStringLiteral(TOBARU_FIXTURES_DIR "/backups/") + QLatin1StringView(name));
    return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
}

Library fixtureLibrary()
{
    QFile file(QStringLiteral(TOBARU_FIXTURES_DIR "/library/all-entities.json"));
    EXPECT_TRUE(file.open(QIODevice::ReadOnly));
    return LibraryStore::decode(file.readAll());
}

const QString recoveryPassphrase = QStringLiteral("older recovery words");
const QString missingKeyReason = QStringLiteral("The keyring key that earlier versions used for this file is missing.");

class GateLegacyTest : public GateFixture
{
protected:
    LegacyUnavailableView* olderFile(const char* name)
    {
        const QByteArray bytes = fixture(name);
        EXPECT_FALSE(bytes.isEmpty());
        writeDataFile(bytes);
        launch();
        LegacyUnavailableView* view = screen<LegacyUnavailableView>();
        EXPECT_NE(view, nullptr);
        return view;
    }

    // Types a passphrase and opens with it; answers the error shown, if any.
    std::optional<QString> openWith(LegacyUnavailableView* view, const QString& passphrase)
    {
        type(view->passphraseField(), passphrase);
        view->openButton()->click();
        EXPECT_TRUE(view->isWorking());
        // A screen that succeeded goes once the gate has moved on.
        const QPointer<LegacyUnavailableView> shown(view);
        EXPECT_TRUE(waitUntil([&shown] { return !shown || !shown->isWorking(); }));
        settle();
        return shown ? shown->errorText() : std::nullopt;
    }

    QStringList dataFolderFiles() const
    {
        return QDir(QFileInfo(dataFile()).path()).entryList(QDir::Files, QDir::Name);
    }
};

} // namespace

TEST_F(GateLegacyTest, AFileWithoutASlotOffersOnlyStartOverAndTryAgain)
{
    LegacyUnavailableView* view = olderFile("older-v2-no-slot.quorvane");
    ASSERT_NE(view, nullptr);
    EXPECT_EQ(view->panel()->symbol(), QStringLiteral("key.slash"));
    EXPECT_EQ(view->panel()->title(), QStringLiteral("Your Data File Can’t Be Opened Yet"));
    EXPECT_EQ(view->panel()->message(),
        missingKeyReason
            + " It was encrypted by an earlier version of Tobaru with a key kept in your keyring. If your keyring "
              "asks for access, allow it, then try again.");
    EXPECT_EQ(view->passphraseField(), nullptr);
    EXPECT_EQ(view->openButton(), nullptr);
    EXPECT_TRUE(view->startOverButton()->isVisible());
    EXPECT_TRUE(view->tryAgainButton()->isVisible());

    // The key is still missing: the screen stays.
    view->tryAgainButton()->click();
    settle();
    EXPECT_EQ(screen<LegacyUnavailableView>(), view);
}

TEST_F(GateLegacyTest, TheKeyringAdviceComesOnlyWhereAKeyIsWhatIsMissing)
{
    // A folder in the data file's place can't be read at all; no older version had a hand in it.
    QDir().mkpath(dataFile());
    launch();
    LegacyUnavailableView* view = screen<LegacyUnavailableView>();
    ASSERT_NE(view, nullptr);
    EXPECT_TRUE(view->panel()->message().startsWith(QStringLiteral("Your data file couldn’t be read")));
    EXPECT_FALSE(view->panel()->message().contains(QStringLiteral("earlier version")));
    EXPECT_FALSE(view->panel()->message().contains(QStringLiteral("keyring")));
}

TEST_F(GateLegacyTest, TheRightPassphraseMovesOnToProtectingTheLibrary)
{
    LegacyUnavailableView* view = olderFile("older-v2-slot.quorvane");
    ASSERT_NE(view, nullptr);
    const QByteArray before = dataFileBytes();
    ASSERT_NE(view->passphraseField(), nullptr);
    EXPECT_TRUE(hasFocus(view->passphraseField()));
    // Nothing typed: Open can't be pressed and Return does nothing.
    EXPECT_FALSE(view->openButton()->isEnabled());
    press(view->passphraseField(), Qt::Key_Return);
    EXPECT_FALSE(view->isWorking());

    EXPECT_EQ(openWith(view, recoveryPassphrase), std::nullopt);
    EXPECT_NE(screen<ProtectExistingDataView>(), nullptr);
    EXPECT_EQ(store().library(), fixtureLibrary());
    // Held in memory only, until the user protects it or keeps it plain.
    EXPECT_EQ(dataFileBytes(), before);
}

TEST_F(GateLegacyTest, AWrongPassphraseIsSaidAndStaysInTheField)
{
    LegacyUnavailableView* view = olderFile("older-v2-slot.quorvane");
    ASSERT_NE(view, nullptr);
    // Used exactly as typed: the right words with spaces around them are wrong.
    const QString typed = u' ' + recoveryPassphrase + u' ';
    EXPECT_EQ(openWith(view, typed), QStringLiteral("That password is incorrect."));
    EXPECT_EQ(screen<LegacyUnavailableView>(), view);
    EXPECT_EQ(view->passphraseField()->text(), typed);
    EXPECT_FALSE(view->indicator()->isVisible());
    EXPECT_TRUE(view->openButton()->isEnabled());

    // Trying again leaves the error in place; the right passphrase then opens it.
    view->tryAgainButton()->click();
    settle();
    ASSERT_EQ(screen<LegacyUnavailableView>(), view);
    EXPECT_TRUE(view->errorText().has_value());
    EXPECT_EQ(openWith(view, recoveryPassphrase), std::nullopt);
    EXPECT_NE(screen<ProtectExistingDataView>(), nullptr);
}

TEST_F(GateLegacyTest, StartOverSetsTheFileAsideOnlyWhenConfirmed)
{
    LegacyUnavailableView* view = olderFile("older-v2-slot.quorvane");
    ASSERT_NE(view, nullptr);
    const QByteArray before = dataFileBytes();

    view->startOverButton()->click();
    Alert* box = view->startOverConfirmation();
    ASSERT_NE(box, nullptr);
    EXPECT_EQ(box->title(), QStringLiteral("Start over with an empty library?"));
    EXPECT_EQ(box->message(),
        QStringLiteral("Your current data file isn’t deleted. It’s renamed and kept next to the new one, so it can "
                       "still be opened later if the key turns up."));
    box->reject();
    settle();
    EXPECT_EQ(screen<LegacyUnavailableView>(), view);
    EXPECT_EQ(dataFileBytes(), before);

    view->startOverButton()->click();
    box = view->startOverConfirmation();
    ASSERT_NE(box, nullptr);
    Confirmation::actionButton(box)->click();
    settle();
    EXPECT_NE(screen<WelcomeView>(), nullptr);
    EXPECT_TRUE(store().isNewLibrary());
    const QString setAside = QStringLiteral("Library.damaged-%1.quorvane").arg(now.seconds());
    EXPECT_EQ(dataFolderFiles().filter(QStringLiteral("damaged")), QStringList {setAside});
    QFile kept(QFileInfo(dataFile()).dir().filePath(setAside));
    ASSERT_TRUE(kept.open(QIODevice::ReadOnly));
    EXPECT_EQ(kept.readAll(), before);
    EXPECT_FALSE(QFileInfo::exists(dataFile()));
}
