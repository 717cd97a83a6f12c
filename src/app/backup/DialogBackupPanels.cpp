/*
 * Implements the backup panels with QFileDialog and Alert boxes, parented to the window given to
 * setWindow or else to the constructor's parent. The restore panel starts in the automatic
 * backups' folder. The save panel starts in the remembered manual folder, or in the home folder
 * when that folder resolves to the automatic one. A destination that isRotated flags must pass
 * confirmRotatedFolder; declining reopens the panel on the same folder and name. backupWritten
 * stores the written backup's folder in preferences, which is where manualStartFolder looks next
 * time, and every folder comparison goes through comparable.
 */
#include "DialogBackupPanels.h"

#include "backup/PasswordPrompt.h"
#include "frame/FilePanel.h"
#include "frame/PanelParts.h"
#include "frame/Preferences.h"
#include "kit/Alert.h"
#include "kit/Formatting.h"
#include "store/AutoBackup.h"

#include <QCheckBox>
#include <QDialog>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QPushButton>

namespace tobaru
{

namespace
{

// The same folder, however it is written; a folder not made yet compares as written.
QString comparable(const QString& folder)
{
    // canonicalFilePath resolves links and ".." but is empty for a path that doesn't exist, so the
    // cleaned absolute path stands in; "/home/a/Backups/" and "/home/a/x/../Backups" then both
    // give "/home/a/Backups" before the folder is made.
    const QString canonical = QFileInfo(folder).canonicalFilePath();
    return canonical.isEmpty() ? QDir::cleanPath(QDir(folder).absolutePath()) : canonical;
}

} // namespace

DialogBackupPanels::DialogBackupPanels(QWidget* parent, AutomaticBackups automatic, Preferences* preferences)
    : m_parent(parent)
    , m_automatic(std::move(automatic))
    , m_preferences(preferences)
{
}

void DialogBackupPanels::setWindow(QWidget* window)
{
    m_window = window;
}

QWidget* DialogBackupPanels::window() const
{
    // Both are QPointers, so a window destroyed since setWindow reads as null and the panels fall
    // back to the parent.
    return m_window ? m_window : m_parent;
}

QString DialogBackupPanels::automaticFolder() const
{
    // With no folder callback the result is empty, which isRotated and manualStartFolder treat as
    // having no automatic folder.
    return m_automatic.folder ? m_automatic.folder() : QString();
}

bool DialogBackupPanels::isRotated(const QString& path, const QString& automaticFolder)
{
    const QFileInfo file(path);
    // All three must hold: an automatic folder is known, the file name is one
    // AutoBackup::isPrunable matches, and the file sits in that folder; a backup-like name
    // elsewhere, or any other name there, needs no confirmation.
    return !automaticFolder.isEmpty() && AutoBackup::isPrunable(file.fileName())
        && comparable(file.absolutePath()) == comparable(automaticFolder);
}

QString DialogBackupPanels::rotationWarning(int keep)
{
    return Formatting().count(keep, u"This is the folder of the automatic backups. Tobaru keeps only the newest backup",
               u"This is the folder of the automatic backups. Tobaru keeps only the newest %1 backups")
        + QStringLiteral(" here and removes older ones, so this backup would be removed in time. To keep it, save it "
                         "in another folder or give it another name.");
}

QString DialogBackupPanels::manualStartFolder() const
{
    // Without preferences nothing is remembered and FilePanel::startFolder gets an empty folder.
    const QString remembered
        = m_preferences ? m_preferences->value(QLatin1StringView(manualFolderKey)).toString() : QString();
    const QString folder = FilePanel::startFolder(nullptr, remembered);
    const QString automatic = automaticFolder();
    // The remembered folder can be the automatic one, if the last manual backup was confirmed into
    // it; the panel then opens in the home folder instead.
    if (!automatic.isEmpty() && comparable(folder) == comparable(automatic)) {
        return QDir::homePath();
    }
    return folder;
}

bool DialogBackupPanels::confirmRotatedFolder() const
{
    // An unset keep callback counts as 1, the singular wording.
    Alert box(Alert::Icon::warning, QStringLiteral("Save this backup with the automatic backups?"),
        rotationWarning(m_automatic.keep ? m_automatic.keep() : 1), window());
    QPushButton* save = box.addButton(QStringLiteral("Save Here"), Alert::Role::accept);
    QPushButton* elsewhere = box.addButton(QStringLiteral("Choose Another Folder"), Alert::Role::cancel);
    // "Choose Another Folder" is the default, so pressing Return doesn't leave the backup where
    // pruning can remove it.
    box.setDefaultButton(elsewhere);
    box.exec();
    // Anything but "Save Here", closing the alert included, returns false and the save panel
    // reopens.
    return box.clickedButton() == save;
}

void DialogBackupPanels::backupWritten(const QString& path)
{
    if (m_preferences) {
        // Only the folder is kept, not the file name; manualStartFolder reads it for the next
        // manual backup.
        m_preferences->setValue(QLatin1StringView(manualFolderKey), QFileInfo(path).absolutePath());
    }
}

QString DialogBackupPanels::startFolder(const QString& folder)
{
    // An empty folder stays empty: QDir("").absolutePath() would be the working directory.
    return FilePanel::startFolder(nullptr, folder.isEmpty() ? QString() : QDir(folder).absolutePath());
}

std::optional<QString> DialogBackupPanels::chooseBackupToRestore()
{
    QFileDialog dialog(window(), QStringLiteral("Restore from Backup"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    // Older ".quorvane" backups and JSON files are listed with the current extension; "All Files"
    // lets any other file be picked.
    dialog.setNameFilters({QStringLiteral("Tobaru Backups (*.%1 *.quorvane *.json)").arg(AutoBackup::fileExtension),
        QStringLiteral("All Files (*)")});
    return FilePanel::run(dialog, nullptr, startFolder(automaticFolder()));
}

bool DialogBackupPanels::confirmRestore()
{
    Alert box(Alert::Icon::warning, QStringLiteral("Replace your current data with this backup?"),
        QStringLiteral("You can undo this with Edit ▸ Undo until you quit Tobaru."), window());
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), Alert::Role::accept);
    box.addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    // Unlike the rotated-folder alert, the action itself is the default here.
    box.setDefaultButton(restore);
    box.exec();
    return box.clickedButton() == restore;
}

std::optional<QString> DialogBackupPanels::askPassword(const QString& message)
{
    return PasswordPrompt::ask(message, window());
}

std::optional<BackupPanels::BackupDestination> DialogBackupPanels::chooseBackupDestination(
    const QString& suggestedName, bool canProtect)
{
    QFileDialog dialog(window(), QStringLiteral("Back Up"));
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    dialog.setNameFilter(QStringLiteral("Tobaru Backups (*.%1)").arg(AutoBackup::fileExtension));
    dialog.setDefaultSuffix(AutoBackup::fileExtension);
    PanelParts::addBelow(dialog,
        PanelParts::plainLabel(
            QStringLiteral("A password-protected backup opens anywhere with the password it was made with. An "
                           "unprotected backup can be read by anyone who gets the file."),
            &dialog));
    auto* protect = new QCheckBox(QStringLiteral("Protect with my data-file password"), &dialog);
    // When canProtect is false the box shows unchecked and can't be changed.
    protect->setChecked(canProtect);
    protect->setEnabled(canProtect);
    PanelParts::addBelow(dialog, protect);
    QString startIn = manualStartFolder();
    QString name = suggestedName;
    // Repeats until the user cancels, picks a place pruning won't touch, or confirms saving there
    // anyway.
    for (;;) {
        const std::optional<QString> chosen = FilePanel::run(dialog, nullptr, startIn, name);
        if (!chosen) {
            return std::nullopt;
        }
        if (!isRotated(*chosen, automaticFolder()) || confirmRotatedFolder()) {
            // Anding with canProtect keeps the answer unprotected whenever protection wasn't
            // offered.
            return BackupDestination {*chosen, canProtect && protect->isChecked()};
        }
        // Back to the panel, where the user left it.
        startIn = QFileInfo(*chosen).absolutePath();
        name = QFileInfo(*chosen).fileName();
    }
}

void DialogBackupPanels::showError(const QString& message)
{
    Alert::showError(window(), message);
}

} // namespace tobaru
