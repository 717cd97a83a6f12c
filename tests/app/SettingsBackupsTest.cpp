/*
 * Tests the backup settings tab and the static rules that word its steppers, notes and times. Each
 * test opens a store through the shared fixture (plain, password-protected or locked), makes the
 * backup controller, shows the tab and drives its controls. It then checks the controller, the
 * stored settings and the labels. Backups are written on the controller's worker, so the tests
 * wait for the backup and settle the event loop before they read labels. Times come from the
 * fixture's clock, which the tests set.
 */
#include "SettingsFixture.h"

#include "kit/Color.h"
#include "kit/Formatting.h"
#include "kit/NoteLabel.h"
#include "settings/BackupSettings.h"
#include "settings/BackupSettingsRules.h"
#include "settings/GeneralSettings.h"
#include "settings/PathLabel.h"
#include "settings/SettingsSection.h"
#include "settings/WordedSpinBox.h"
#include "store/AutoBackup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>

#include <unistd.h>

using namespace tobaru;
using namespace tobaru::storetest;

namespace
{

using BackupSettingsTest = SettingsTest;
using Note = BackupSettingsRules::Note;

// Only 1 takes the singular wording. From 2 on the number is written out, and the wording itself
// has no cap, even past the steppers' bounds.
TEST(BackupSettingsRulesTest, IntervalAndKeepWording)
{
    const struct {
        int value;
        const char* interval;
        const char* keep;
    } cases[] = {
        {1, "Day", "Latest Backup"},
        {2, "2 Days", "Latest 2 Backups"},
        {10, "10 Days", "Latest 10 Backups"},
        {90, "90 Days", "Latest 90 Backups"},
        {100, "100 Days", "Latest 100 Backups"},
    };
    for (const auto& c : cases) {
        EXPECT_EQ(BackupSettingsRules::intervalText(c.value), QString::fromUtf8(c.interval)) << c.value;
        EXPECT_EQ(BackupSettingsRules::keepText(c.value), QString::fromUtf8(c.keep)) << c.value;
    }
}

TEST_F(BackupSettingsTest, SteppersReadAsWordsAndStopAtTheirBounds)
{
    openStore(sampleLibrary());
    BackupSettings* tab = showTab(makeView().backups());
    WordedSpinBox* interval = tab->intervalStepper();
    EXPECT_EQ(interval->text(), QStringLiteral("Day"));
    // Stepping down from 1 leaves the interval at 1, its lower bound.
    interval->stepDown();
    EXPECT_EQ(backups->intervalDays(), 1);
    interval->stepUp();
    EXPECT_EQ(interval->text(), QStringLiteral("2 Days"));
    EXPECT_EQ(backups->intervalDays(), 2);
    // Each change is written to settings at once, under the controller's key.
    EXPECT_EQ(settings->value(BackupController::intervalDaysKey).toInt(), 2);
    // Values past the upper bound are clamped: 500 days becomes 90, and below 1000 backups become
    // 100.
    interval->setValue(500);
    EXPECT_EQ(backups->intervalDays(), 90);

    WordedSpinBox* keep = tab->keepStepper();
    // A fresh store keeps the latest 10 backups.
    EXPECT_EQ(keep->text(), QStringLiteral("Latest 10 Backups"));
    keep->setValue(1);
    EXPECT_EQ(keep->text(), QStringLiteral("Latest Backup"));
    keep->setValue(1000);
    EXPECT_EQ(backups->keep(), 100);
}

TEST_F(BackupSettingsTest, TheNoteFollowsProtectionAndPassword)
{
    // Choosing no protection gives the unprotected note whether or not there is a password. The
    // no-password note appears only when protection is chosen but the store has no password.
    const struct {
        bool protect;
        bool withPassword;
        Note note;
    } cases[] = {
        {true, true, Note::none},
        {true, false, Note::noPassword},
        {false, true, Note::unprotected},
        {false, false, Note::unprotected},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(::testing::Message() << "protect " << c.protect << ", password " << c.withPassword);
        EXPECT_EQ(BackupSettingsRules::note(c.protect, c.withPassword), c.note);
        // Each case opens a new store and resets the view at its end, so the next case builds a
        // fresh tab.
        c.withPassword ? openProtectedStore(sampleLibrary()) : openStore(sampleLibrary());
        makeBackups().setPasswordProtected(c.protect);
        BackupSettings* tab = showTab(makeView().backups());
        NoteLabel* note = tab->note();
        // The label is hidden for Note::none, and only the unprotected note is orange.
        EXPECT_EQ(note->isVisible(), c.note != Note::none);
        EXPECT_EQ(note->text(), BackupSettingsRules::noteText(c.note));
        EXPECT_EQ(note->color() == Color::orange(), c.note == Note::unprotected);
        // Index 0 of the picker is protected and index 1 is unprotected.
        EXPECT_EQ(tab->protectionPicker()->currentIndex(), c.protect ? 0 : 1);
        view.reset();
    }
}

// A plain automatic backup the sealing can't take (here one too large to read) is named in the
// Status section until it is no longer there; while backups are to stay unprotected it isn't.
TEST_F(BackupSettingsTest, StatusSaysHowManyAutomaticBackupsAreStillUnencrypted)
{
    openProtectedStore(sampleLibrary());
    const QString folder = QDir(dataFolder()).filePath(QStringLiteral("Backups"));
    ASSERT_TRUE(QDir().mkpath(folder));
    const QString large
        = QDir(folder).filePath(AutoBackup::fileName(pinnedNow.addingSeconds(-86'400), clock.calendar()));
    // The content "{" is then stretched to 300 MB, past the 200 MB limit the note names.
    writeFile(large, "{");
    // Sparse: no disk space taken.
    ASSERT_EQ(::truncate(QFile::encodeName(large).constData(), 300LL * 1024 * 1024), 0);
    BackupController& c = makeBackups();
    c.start();
    // The backup run at start leaves this file plain, and the tab counts it.
    c.waitForBackup();
    BackupSettings* tab = showTab(makeView().backups());
    EXPECT_TRUE(tab->unsealedNote()->isVisible());
    // With its cause and what to do, as the alert gives it.
    EXPECT_EQ(tab->unsealedNote()->text(),
        QStringLiteral("1 automatic backup is still unencrypted, as Tobaru can’t open it: “%1” is larger than 200 "
                       "MB. Move it to another folder or delete it; until then it stays unencrypted.")
            .arg(QFileInfo(large).fileName()));
    EXPECT_EQ(tab->unsealedNote()->color(), Color::orange());

    // Turning protection off hides the note. Turning it back on runs another backup, which is
    // awaited before the note is expected back.
    c.setPasswordProtected(false);
    settle();
    EXPECT_FALSE(tab->unsealedNote()->isVisible());
    c.setPasswordProtected(true);
    c.waitForBackup();
    settle();
    EXPECT_TRUE(tab->unsealedNote()->isVisible());

    // Once the file is gone, a manual backup clears both the count and the last error.
    ASSERT_TRUE(QFile::remove(large));
    c.backUpNow();
    c.waitForBackup();
    settle();
    EXPECT_EQ(c.lastError(), std::nullopt);
    EXPECT_FALSE(tab->unsealedNote()->isVisible());
}

TEST_F(BackupSettingsTest, ChoosingUnprotectedStoresIt)
{
    openProtectedStore(sampleLibrary());
    BackupSettings* tab = showTab(makeView().backups());
    // Emitting activated(1) acts as the user's choice of "unprotected".
    emit tab->protectionPicker()->activated(1);
    settle();
    EXPECT_FALSE(backups->passwordProtected());
    EXPECT_FALSE(settings->value(BackupController::passwordProtectedKey).toBool());
    EXPECT_EQ(tab->note()->text(), BackupSettingsRules::noteText(Note::unprotected));
}

TEST_F(BackupSettingsTest, NextBackupRowOnlyWhileAutomaticBackupsAreOn)
{
    openStore(sampleLibrary());
    // With automatic backups off and none made yet, the last-backup label reads Never.
    makeBackups().setEnabled(false);
    BackupSettings* tab = showTab(makeView().backups());
    EXPECT_FALSE(tab->isNextBackupShown());
    EXPECT_EQ(tab->lastBackupLabel()->text(), QStringLiteral("Never"));

    // Turning them on with none made yet writes one at once, and the next is a day later.
    tab->enabledToggle()->click();
    // Written on the backup worker; the tab hears of it when it is done.
    backups->waitForBackup();
    settle();
    EXPECT_TRUE(backups->enabled());
    EXPECT_EQ(backupFiles().size(), 1);
    EXPECT_NE(tab->lastBackupLabel()->text(), QStringLiteral("Never"));
    ASSERT_TRUE(tab->isNextBackupShown());
    EXPECT_EQ(tab->nextBackupLabel()->text(),
        BackupSettingsRules::nextBackupText(backups->nextBackup(), clock.now(), Formatting(), clock.calendar()));
    // A backup made just now is due a day ahead, so a time is shown rather than the due wording.
    EXPECT_NE(tab->nextBackupLabel()->text(), QStringLiteral("When Tobaru next checks"));

    // A day later, the tab shown again says the backup is due.
    clock.setNow(Instant::fromSeconds(clock.now().seconds() + 86'400));
    showTab(view->general());
    showTab(tab);
    EXPECT_EQ(tab->nextBackupLabel()->text(), QStringLiteral("When Tobaru next checks"));

    // The due wording is also what the rule gives when the next backup time equals now.
    EXPECT_EQ(BackupSettingsRules::nextBackupText(clock.now(), clock.now(), Formatting(), clock.calendar()),
        QStringLiteral("When Tobaru next checks"));
}

TEST_F(BackupSettingsTest, UseDefaultForgetsTheChosenFolder)
{
    openStore(sampleLibrary());
    const QString chosen = home.filePath(QStringLiteral("external"));
    ASSERT_TRUE(QDir().mkpath(chosen));
    // The fixture's desktop answers the folder picker with this folder.
    desktop->folderAnswer = chosen;
    BackupSettings* tab = showTab(makeView().backups());
    EXPECT_FALSE(tab->useDefaultButton()->isVisible());
    EXPECT_EQ(tab->folderLabel()->path(), QStringLiteral("Default (beside the data file)"));

    tab->chooseFolderButton()->click();
    settle();
    EXPECT_EQ(tab->folderLabel()->path(), chosen);
    ASSERT_TRUE(tab->useDefaultButton()->isVisible());

    tab->useDefaultButton()->click();
    settle();
    // Use Default removes the key from settings instead of storing an empty path.
    EXPECT_FALSE(backups->customFolder().has_value());
    EXPECT_FALSE(settings->contains(BackupController::folderKey));
    EXPECT_FALSE(tab->useDefaultButton()->isVisible());
    EXPECT_EQ(tab->folderLabel()->path(), QStringLiteral("Default (beside the data file)"));
}

TEST_F(BackupSettingsTest, BackUpNowWritesABackupAndShowsItsTime)
{
    openStore(sampleLibrary());
    makeBackups().setEnabled(false);
    BackupSettings* tab = showTab(makeView().backups());
    tab->backUpNowButton()->click();
    // Written on the controller's worker; the tab shows its time once told.
    ASSERT_EQ(backupFiles().size(), 1);
    settle();
    EXPECT_EQ(backups->lastBackup(), clock.now());
    EXPECT_EQ(tab->lastBackupLabel()->text(),
        BackupSettingsRules::lastBackupText(clock.now(), Formatting(), clock.calendar()));
    // Automatic backups are off, so no next-backup row is shown.
    EXPECT_FALSE(tab->isNextBackupShown());

    // "Show in File Manager" selects it.
    tab->showFolderButton()->click();
    // The desktop was asked to show the new backup file itself, not just its folder.
    EXPECT_EQ(desktop->shown, QStringList {QDir(backups->folder()).filePath(backupFiles().constFirst())});
}

TEST_F(BackupSettingsTest, BehindTheGateOnlyTheLocationWorks)
{
    lockedStore(sampleLibrary());
    makeBackups().setEnabled(false);
    backups->setPasswordProtected(true);
    BackupSettings* tab = showTab(makeView().backups());
    EXPECT_FALSE(tab->automaticSection()->isEnabled());
    EXPECT_FALSE(tab->backUpNowButton()->isEnabled());
    // The file behind the gate is encrypted: no note says it has no password.
    EXPECT_NE(tab->note()->text(), BackupSettingsRules::noteText(Note::noPassword));
    EXPECT_TRUE(tab->locationSection()->isEnabled());
    EXPECT_TRUE(tab->chooseFolderButton()->isEnabled());
    EXPECT_TRUE(tab->showFolderButton()->isEnabled());
    // The check behind the button holds too.
    BackupSettingsRules::backUpNow(*backups, *store);
    EXPECT_TRUE(backupFiles().isEmpty());
    EXPECT_FALSE(backups->lastError().has_value());
}

} // namespace
