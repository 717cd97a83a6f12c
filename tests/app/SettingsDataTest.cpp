/*
 * Tests the Data settings tab: its two start-over actions, which erase the library or replace it
 * with sample data, and its data file row. A start-over asks for confirmation and makes a backup
 * on the controller's worker, even with automatic backups off. Only once that backup succeeds does
 * it replace the library, as one undoable step. Cancelling, a failed backup, other busy work or a
 * locked store leave the library, the undo stack and the backup folder as they were.
 */
#include "SettingsFixture.h"

#include "frame/Confirmation.h"
#include "kit/Alert.h"
#include "kit/Color.h"
#include "model/SampleData.h"
#include "settings/DataSettings.h"
#include "settings/PathLabel.h"
#include "settings/StartOver.h"

#include <QMessageBox>
#include <QPushButton>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using DataSettingsTest = SettingsTest;
using Kind = StartOver::Kind;

// The category tree without its fresh ids.
QStringList categoryShape(const Library& library)
{
    // Every id is mapped to its name first, so a child can name its parent wherever the parent
    // sits in the list.
    QHash<QUuid, QString> names;
    for (const Category& category : library.categories) {
        names.insert(category.id, category.name);
    }
    QStringList shape;
    for (const Category& category : library.categories) {
        // Each category becomes "parent/name/kind", with an empty parent when it has none. For
        // example, a top-level income category Salary gives "/Salary/income". The list keeps the
        // library's order, so order counts in comparisons.
        shape.append(
            QStringLiteral("%1/%2/%3")
                .arg(category.parentID ? names.value(*category.parentID) : QString(), category.name,
                    category.kind == CategoryKind::income ? QStringLiteral("income") : QStringLiteral("expense")));
    }
    return shape;
}

class DataStartOverTest : public DataSettingsTest
{
protected:
    // Opens the start-over question for `kind` and answers it.
    void startOver(DataSettings* tab, Kind kind, bool confirm)
    {
        (kind == Kind::erase ? tab->eraseButton() : tab->loadSampleButton())->click();
        // While the question is open, the tab holds its alert.
        Alert* box = tab->confirmation();
        ASSERT_NE(box, nullptr);
        EXPECT_EQ(box->title(), StartOver::confirmationTitle(kind));
        EXPECT_EQ(box->message(), QStringLiteral("Tobaru makes a backup first, and you can undo this until you quit."));
        // confirmReset holds the kind that the open question is for.
        EXPECT_EQ(tab->confirmReset(), kind);
        // The button that replaces the library reads as one that destroys.
        EXPECT_EQ(
            Confirmation::actionButton(box)->palette().color(QPalette::Active, QPalette::ButtonText), Color::red());
        if (confirm) {
            Confirmation::actionButton(box)->click();
            // The backup is written on the controller's worker; the library is replaced when it
            // is, and no second start-over begins meanwhile.
            for (QPushButton* button : {tab->eraseButton(), tab->loadSampleButton()}) {
                // Right after the click, both start-over buttons are disabled for exactly as long
                // as the controller is still backing up.
                EXPECT_EQ(button->isEnabled(), !backups->isBackingUp());
            }
            // Once the worker is done, both buttons must be enabled again.
            EXPECT_TRUE(waitUntil([this] { return !backups->isBackingUp(); }));
            EXPECT_TRUE(tab->eraseButton()->isEnabled() && tab->loadSampleButton()->isEnabled());
        } else {
            box->reject();
        }
        settle();
        // Whether answered or cancelled, the question is gone after settling.
        EXPECT_EQ(tab->confirmation(), nullptr);
    }
};

TEST_F(DataStartOverTest, EraseBacksUpFirstKeepsTheCurrencyAndUndoesWhole)
{
    Library before = sample();
    // A currency other than the sample's shows that erasing keeps it.
    before.currencyCode = QStringLiteral("GBP");
    openStore(before);
    appState->setSelection(SidebarItem::account(before.accounts[0].id));
    DataSettings* tab = showTab(makeView().data());

    startOver(tab, Kind::erase, true);
    ASSERT_EQ(backupFiles().size(), 1);
    // The backup holds what was erased.
    const QByteArray backup = [&] {
        QFile file(QDir(backups->folder()).filePath(backupFiles().constFirst()));
        return file.open(QIODevice::ReadOnly) ? file.readAll() : QByteArray();
    }();
    // The backup decodes to the library exactly as it was before the erase.
    EXPECT_EQ(store->decodeBackup(backup), before);

    const Library& erased = store->library();
    EXPECT_EQ(erased.currencyCode, QStringLiteral("GBP"));
    // The erased library's categories have fresh ids, so they are compared by shape with an empty
    // library in the same currency.
    EXPECT_EQ(categoryShape(erased), categoryShape(SampleData::emptyLibrary(QStringLiteral("GBP"))));
    EXPECT_TRUE(erased.accounts.empty());
    EXPECT_TRUE(erased.transactions.empty());
    EXPECT_TRUE(erased.securities.empty());
    EXPECT_TRUE(erased.investmentTransactions.empty());
    EXPECT_TRUE(erased.scheduled.empty());
    EXPECT_TRUE(erased.budget.isEmpty());
    EXPECT_TRUE(erased.goals.empty());
    // The selected account no longer exists, so the selection falls back to the dashboard.
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));

    ASSERT_EQ(undo.undoCount(), 1u);
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Erase All Data"));
    // A single undo brings back the whole library, accounts and currency included.
    undo.undo();
    EXPECT_EQ(store->library(), before);
}

TEST_F(DataStartOverTest, LoadSampleKeepsTheCurrency)
{
    Library before = sampleLibrary();
    before.currencyCode = QStringLiteral("JPY");
    openStore(before);
    makeBackups().setEnabled(false);
    DataSettings* tab = showTab(makeView().data());
    startOver(tab, Kind::sample, true);
    // The backup is made even with automatic backups off.
    EXPECT_EQ(backupFiles().size(), 1);
    // A sample built for the same now, currency and calendar gives the expected counts. Only the
    // counts are compared.
    Library expected = SampleLibrary::make(clock.now(), QStringLiteral("JPY"), clock.calendar());
    EXPECT_EQ(store->library().currencyCode, QStringLiteral("JPY"));
    EXPECT_EQ(store->library().accounts.size(), expected.accounts.size());
    EXPECT_EQ(store->library().transactions.size(), expected.transactions.size());
    EXPECT_EQ(undo.undoActionName(), QStringLiteral("Load Sample Data"));
}

TEST_F(DataStartOverTest, CancelChangesNothingAndMakesNoBackup)
{
    openStore(sampleLibrary());
    const Library before = store->library();
    DataSettings* tab = showTab(makeView().data());
    for (Kind kind : {Kind::erase, Kind::sample}) {
        startOver(tab, kind, false);
    }
    EXPECT_EQ(store->library(), before);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_EQ(undo.undoCount(), 0u);
}

TEST_F(DataStartOverTest, WithoutItsBackupNothingIsReplaced)
{
    openStore(sampleLibrary());
    const Library before = store->library();
    appState->setSelection(SidebarItem::account(before.accounts[0].id));
    // A chosen folder on a drive that isn't there: reported, never made.
    const QString missing = home.filePath(QStringLiteral("unplugged/Backups"));
    // The chosen folder's parent does not exist.
    makeBackups().setCustomFolder(missing);
    DataSettings* tab = showTab(makeView().data());
    for (Kind kind : {Kind::erase, Kind::sample}) {
        startOver(tab, kind, true);
        EXPECT_EQ(store->library(), before);
        EXPECT_EQ(undo.undoCount(), 0u);
        EXPECT_EQ(appState->selection(), SidebarItem::account(before.accounts[0].id));
        ASSERT_TRUE(backups->lastError().has_value());
        EXPECT_TRUE(backups->lastError()->startsWith(QStringLiteral("Backup failed: ")));
        // The failed backup creates no folder at the missing path.
        EXPECT_FALSE(QFileInfo::exists(missing));
    }
}

// Confirmed while the busy panel is up for other work, a start over says so in the window's alert
// and changes nothing; its buttons are back for when that work ends.
TEST_F(DataStartOverTest, WhileOtherWorkHoldsTheBusyPanelNothingIsReplaced)
{
    openStore(sampleLibrary());
    const Library before = store->library();
    DataSettings* tab = showTab(makeView().data());
    appState->setBusyMessage(QStringLiteral("Reading Statement.csv…"));
    for (Kind kind : {Kind::erase, Kind::sample}) {
        // The alert is cleared before each kind, so each start-over must set it afresh.
        appState->setAlertMessage(std::nullopt);
        startOver(tab, kind, true);
        // Here the busy message appears in lower case and without its trailing ellipsis.
        EXPECT_EQ(appState->alertMessage(),
            QStringLiteral("Tobaru is still busy: reading Statement.csv. Try again when it finishes."));
        EXPECT_EQ(appState->busyMessage(), QStringLiteral("Reading Statement.csv…"));
        EXPECT_EQ(store->library(), before);
        EXPECT_EQ(undo.undoCount(), 0u);
        EXPECT_TRUE(backupFiles().isEmpty());
    }
}

TEST_F(DataSettingsTest, DataFileRowAndItsButtons)
{
    openStore(sampleLibrary());
    DataSettings* tab = showTab(makeView().data());
    EXPECT_EQ(tab->locationLabel()->path(), dataPath());
    tab->showFileButton()->click();
    tab->backUpButton()->click();
    tab->restoreButton()->click();
    tab->importButton()->click();
    // The fixture's recorder shows that each button handed off exactly one call.
    EXPECT_EQ(calls->shownFiles, QStringList {dataPath()});
    EXPECT_EQ(calls->backUp, 1);
    EXPECT_EQ(calls->restore, 1);
    EXPECT_EQ(calls->importQuickenData, 1);
}

TEST_F(DataSettingsTest, AStoreWithoutAFileReadsInMemory)
{
    // A preview store has no file behind it.
    store = LibraryStore::preview(*settings, clock);
    DataSettings* tab = showTab(makeView().data());
    EXPECT_EQ(tab->locationLabel()->path(), QStringLiteral("In memory"));
    tab->showFileButton()->click();
    // With no file there is nothing to show, so the button asks for nothing.
    EXPECT_TRUE(calls->shownFiles.isEmpty());
}

TEST_F(DataSettingsTest, BehindTheGateTheWholeTabIsDisabled)
{
    lockedStore(sampleLibrary());
    DataSettings* tab = showTab(makeView().data());
    EXPECT_FALSE(tab->isEnabled());
    // Switched off, "Erase All Data…" no longer looks ready to destroy.
    EXPECT_NE(tab->eraseButton()->palette().color(QPalette::Disabled, QPalette::ButtonText), Color::red());
    // Even if a start-over got through, nothing is backed up or replaced.
    const Library before = store->library();
    // run refuses a locked store, so nothing is backed up or replaced.
    EXPECT_FALSE(StartOver::run(Kind::erase, *store, *backups, *appState, clock));
    EXPECT_EQ(store->library(), before);
    EXPECT_TRUE(backupFiles().isEmpty());
}

} // namespace
