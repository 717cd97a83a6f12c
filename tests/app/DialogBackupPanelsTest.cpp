#include "Activate.h"
#include "PanelAnswer.h"
#include "ShellFixture.h"

#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "backup/DialogBackupPanels.h"
#include "frame/Preferences.h"
#include "settings/BackupSettings.h"
#include "settings/DataSettings.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/MainWindow.h"
#include "store/AutoBackup.h"
#include "store/AutoBackupPolicy.h"
#include "store/BackupJob.h"

#include <QAction>
#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QPushButton>
#include <QTemporaryDir>
#include <QTimer>
#include <QWindow>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Opens a panel, notes the folder it shows, and cancels it.
template <typename Open> QString folderShownBy(Open open)
{
    PanelAnswer answer;
    answer.answerNext(QString());
    open();
    return answer.folder;
}

} // namespace

class DialogBackupPanelsTest : public ShellFixture
{
protected:
    void SetUp() override
    {
        ShellFixture::SetUp();
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(m_home->filePath(QStringLiteral("panels.conf")), QSettings::IniFormat));
        backups = m_home->filePath(QStringLiteral("Quorvane/Backups"));
        ASSERT_TRUE(QDir().mkpath(backups));
        window.show();
    }

    DialogBackupPanels makePanels()
    {
        return DialogBackupPanels(&window, {[this] { return backups; }, [] { return 3; }}, preferences.get());
    }

    std::unique_ptr<Preferences> preferences;
    QString backups;
    QWidget window;
};

TEST_F(DialogBackupPanelsTest, RestoreOpensInTheBackupFolder)
{
    DialogBackupPanels panels = makePanels();
    EXPECT_EQ(folderShownBy([&] { panels.chooseBackupToRestore(); }), backups);

    // A folder not made yet: the nearest one above it.
    backups = m_home->filePath(QStringLiteral("Quorvane/Backups/Chosen/Deeper"));
    EXPECT_EQ(
        folderShownBy([&] { panels.chooseBackupToRestore(); }), m_home->filePath(QStringLiteral("Quorvane/Backups")));
}

// The manual backup's panel never opens where the automatic backups are pruned: at home, then in
// the folder of the last manual backup, and at home again when that was the automatic folder.
TEST_F(DialogBackupPanelsTest, ManualBackupOpensInTheLastManualFolderElseHome)
{
    const QString kept = m_home->filePath(QStringLiteral("Kept"));
    ASSERT_TRUE(QDir().mkpath(kept));
    struct Case {
        const char* name;
        QString lastWritten;
        QString expected;
    };
    const Case cases[] = {
        {"no manual backup yet", QString(), QDir::homePath()},
        {"the last manual backup's folder", kept + QStringLiteral("/mine.tobaru"), kept},
        {"never the automatic backups' folder", backups + QStringLiteral("/mine.tobaru"), QDir::homePath()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        DialogBackupPanels panels = makePanels();
        preferences->remove(QLatin1StringView(DialogBackupPanels::manualFolderKey));
        if (!c.lastWritten.isEmpty()) {
            panels.backupWritten(c.lastWritten);
        }
        EXPECT_EQ(folderShownBy([&] { panels.chooseBackupDestination(QStringLiteral("Tobaru Backup.tobaru"), false); }),
            c.expected);
    }
}

// Saved with the automatic backups under a name they are pruned by, the backup is confirmed
// first, with the number kept; declining goes back to the panel.
TEST_F(DialogBackupPanelsTest, SavingWhereBackupsAreRotatedIsConfirmedFirst)
{
    DialogBackupPanels panels = makePanels();
    const QString rotated = backups + QStringLiteral("/Tobaru Backup 2026-03-15 12-00-00.tobaru");

    PanelAnswer declined;
    declined.expectAlert = true;
    declined.alertButton = QStringLiteral("Choose Another Folder");
    PanelAnswer again;
    declined.afterAlert = [&again] { again.answerNext(QString()); };
    declined.answerNext(rotated);
    EXPECT_EQ(panels.chooseBackupDestination(QFileInfo(rotated).fileName(), false), std::nullopt);
    ASSERT_TRUE(declined.alertShown);
    EXPECT_EQ(declined.alertIcon, Alert::Icon::warning);
    EXPECT_TRUE(declined.alertMessage.contains(QStringLiteral("only the newest 3 backups")));
    ASSERT_TRUE(again.answered) << "declining shows the panel again";
    EXPECT_EQ(again.folder, backups);

    PanelAnswer accepted;
    accepted.expectAlert = true;
    accepted.alertButton = QStringLiteral("Save Here");
    accepted.answerNext(rotated);
    const auto chosen = panels.chooseBackupDestination(QFileInfo(rotated).fileName(), false);
    ASSERT_TRUE(chosen.has_value());
    EXPECT_EQ(chosen->path, rotated);
    EXPECT_TRUE(accepted.alertShown);

    // Another name there is never pruned, and elsewhere nothing is asked.
    EXPECT_FALSE(DialogBackupPanels::isRotated(backups + QStringLiteral("/March.tobaru"), backups));
    // Named like a backup but not stamped: pruning never removes it, so nothing is said.
    EXPECT_FALSE(DialogBackupPanels::isRotated(backups + QStringLiteral("/Tobaru Backup March.tobaru"), backups));
    EXPECT_FALSE(DialogBackupPanels::isRotated(m_home->filePath(QFileInfo(rotated).fileName()), backups));
    EXPECT_TRUE(DialogBackupPanels::isRotated(
        backups + QStringLiteral("/../Backups/") + QFileInfo(rotated).fileName(), backups));
}

// File ▸ Back Up… taken as the panel proposes, then twenty automatic backups that keep one: the
// manual backup is still there.
TEST_F(DialogBackupPanelsTest, AManualBackupWithThePanelsDefaultsSurvivesTheAutomaticOnes)
{
    writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    TobaruApp& app = startApp();
    app.showMainWindow();
    events::settle();
    app.backups()->setKeep(1);
    auto* backUp = app.mainWindow()->findChild<QAction*>(QStringLiteral("backUp"));
    ASSERT_NE(backUp, nullptr);

    PanelAnswer answer;
    answer.answerNext(QStringLiteral("."));
    backUp->trigger();
    // Written on the work pool.
    events::settle([&app] { return !app.mainWindow()->backupActions()->isWorking(); });
    ASSERT_TRUE(answer.answered);
    const QString manual = answer.suggested;
    ASSERT_TRUE(QFileInfo(manual).isFile()) << manual.toStdString();

    const QString folder = app.backups()->folder();
    const AutoBackupPolicy policy(true, 1, app.backups()->keep(), false);
    for (int day = 1; day <= 20; ++day) {
        const Instant at = Instant::fromSeconds(now.seconds() + day * 86'400);
        const std::optional<BackupJob> job = app.store()->dueAutoBackup(policy, folder, std::nullopt, at);
        ASSERT_TRUE(job.has_value());
        job->writeAndPrune(policy.keep);
    }
    EXPECT_EQ(AutoBackup::backups(folder, Calendar::utc()).size(), 1);
    EXPECT_TRUE(QFileInfo(manual).isFile()) << manual.toStdString();
}

// A file panel opened from Settings ▸ Data is Settings' own, the window the desktop goes back to
// on Cancel; never the main window, which would come in front of Settings.
TEST_F(DialogBackupPanelsTest, APanelOpenedFromSettingsGoesBackToSettings)
{
    writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    TobaruApp& app = startApp();
    app.showMainWindow();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_NE(settings, nullptr);
    DataSettings* data = settings->view()->data();
    struct Case {
        const char* name;
        QPushButton* button;
    };
    const Case cases[] = {
        {"Back Up…", data->backUpButton()},
        {"Restore…", data->restoreButton()},
        {"Import…", data->importButton()},
        {"Choose Folder…", settings->view()->backups()->chooseFolderButton()},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        activate(*settings);
        bool shown = false;
        QPointer<QWidget> owner;
        QPointer<QWindow> transientParent;
        PanelAnswer::whenModal<QFileDialog>([&](QFileDialog* panel) {
            shown = true;
            owner = panel->parentWidget();
            transientParent = panel->windowHandle()->transientParent();
            panel->reject();
        });
        c.button->click();
        events::settle();
        ASSERT_TRUE(shown);
        EXPECT_EQ(owner, settings);
        EXPECT_EQ(transientParent, settings->windowHandle());
    }
}

// The warning counts the backups kept in the singular when one is kept.
TEST(DialogBackupPanelsRotationTest, TheWarningCountsTheBackupsKept)
{
    EXPECT_TRUE(DialogBackupPanels::rotationWarning(1).contains(QStringLiteral("keeps only the newest backup here")));
    EXPECT_TRUE(
        DialogBackupPanels::rotationWarning(3).contains(QStringLiteral("keeps only the newest 3 backups here")));
}
