#include "backup/DialogBackupPanels.h"

#include <QApplication>
#include <QDir>
#include <QFileDialog>
#include <QTemporaryDir>
#include <QTimer>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Opens a panel, notes the folder it shows, and cancels it.
template <typename Open> QString folderShownBy(Open open)
{
    QString shown;
    QTimer::singleShot(0, [&shown] {
        for (QWidget* widget : QApplication::topLevelWidgets()) {
            if (auto* dialog = qobject_cast<QFileDialog*>(widget); dialog && dialog->isVisible()) {
                shown = dialog->directory().absolutePath();
                dialog->reject();
            }
        }
    });
    open();
    return shown;
}

} // namespace

TEST(DialogBackupPanelsTest, BothFilePanelsOpenInTheBackupFolder)
{
    QTemporaryDir home;
    const QString backups = home.filePath(QStringLiteral("Quorvane/Backups"));
    ASSERT_TRUE(QDir().mkpath(backups));
    QWidget window;
    window.show();
    QString folder = backups;
    DialogBackupPanels panels(&window, [&folder] { return folder; });

    EXPECT_EQ(
        folderShownBy([&] { panels.chooseBackupDestination(QStringLiteral("Tobaru Backup.tobaru"), false); }), backups);
    EXPECT_EQ(folderShownBy([&] { panels.chooseBackupToRestore(); }), backups);

    // A folder not made yet: the nearest one above it.
    folder = home.filePath(QStringLiteral("Quorvane/Backups/Chosen/Deeper"));
    EXPECT_EQ(folderShownBy([&] { panels.chooseBackupToRestore(); }), backups);
}
