/*
 * Picks the start folder for file dialogs and remembers the last chosen folder in Preferences
 * under lastFolderKey. startFolder tries the preferred folder and then the remembered one, walking
 * each up to an existing parent, and otherwise falls back to the home folder. run chains prepare,
 * exec and remember, so a cancelled dialog changes nothing.
 */
#include "FilePanel.h"

#include "frame/Preferences.h"

#include <QDir>
#include <QFileDialog>
#include <QFileInfo>

namespace tobaru
{

namespace
{

// `folder` if it is one, else its nearest existing parent; empty when there is none.
QString existingFolder(const QString& folder)
{
    // Relative paths are refused because they would resolve against the working folder.
    if (folder.isEmpty() || QDir::isRelativePath(folder)) {
        return QString();
    }
    QString path = QDir::cleanPath(folder);
    // Walks up the path: for /home/a/gone/deeper, where only /home/a exists, it tries /home/a/gone
    // and then returns /home/a.
    while (!QFileInfo(path).isDir()) {
        const QString parent = QFileInfo(path).path();
        // At the filesystem root the parent equals the path, so the walk ends with nothing found.
        if (parent == path) {
            return QString();
        }
        path = parent;
    }
    return path;
}

} // namespace

QString FilePanel::startFolder(const Preferences* preferences, const QString& preferred)
{
    // The preferred folder is tried first, then the remembered one; an empty or unusable candidate
    // yields empty and is skipped.
    for (const QString& candidate :
        {preferred, preferences ? preferences->value(QLatin1StringView(lastFolderKey)).toString() : QString()}) {
        if (const QString folder = existingFolder(candidate); !folder.isEmpty()) {
            return folder;
        }
    }
    return QDir::homePath();
}

void FilePanel::prepare(
    QFileDialog& dialog, const Preferences* preferences, const QString& preferred, const QString& suggestedName)
{
    const QString folder = startFolder(preferences, preferred);
    dialog.setDirectory(folder);
    if (!suggestedName.isEmpty()) {
        // A name alone would be read against the working folder.
        dialog.selectFile(QDir(folder).filePath(QFileInfo(suggestedName).fileName()));
    }
}

void FilePanel::remember(Preferences* preferences, const QString& chosen)
{
    if (!preferences || chosen.isEmpty()) {
        return;
    }
    // The folder holding the choice, also when a folder was chosen as one item.
    preferences->setValue(QLatin1StringView(lastFolderKey), QFileInfo(chosen).absolutePath());
}

std::optional<QString> FilePanel::run(
    QFileDialog& dialog, Preferences* preferences, const QString& preferred, const QString& suggestedName)
{
    prepare(dialog, preferences, preferred, suggestedName);
    // A cancel or an empty selection returns nothing and remembers nothing.
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    const QString chosen = dialog.selectedFiles().constFirst();
    remember(preferences, chosen);
    return chosen;
}

std::optional<QString> FilePanel::openFile(
    QWidget* parent, const QString& title, const QString& filter, Preferences* preferences)
{
    QFileDialog dialog(parent, title, QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    // ExistingFile lets the panel accept only a file that exists.
    dialog.setFileMode(QFileDialog::ExistingFile);
    return run(dialog, preferences);
}

std::optional<QString> FilePanel::saveFile(
    QWidget* parent, const QString& suggestedName, const QString& filter, Preferences* preferences)
{
    QFileDialog dialog(parent, QString(), QString(), filter);
    dialog.setAcceptMode(QFileDialog::AcceptSave);
    dialog.setFileMode(QFileDialog::AnyFile);
    // With no preferred folder, the save panel starts in the remembered folder or home.
    return run(dialog, preferences, QString(), suggestedName);
}

} // namespace tobaru
