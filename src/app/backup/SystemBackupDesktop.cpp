/*
 * Shows a folder-only QFileDialog over the panel's window or the held one, returning an absolute
 * path. It reveals paths through FileManagerReveal, handing it a fallback that opens a folder with
 * the desktop's default handler.
 */
#include "SystemBackupDesktop.h"

#include "FileManagerReveal.h"
#include "frame/FilePanel.h"
#include "frame/PanelParts.h"

#include <QDesktopServices>
#include <QFileDialog>
#include <QFileInfo>
#include <QLabel>
#include <QUrl>

namespace tobaru
{

SystemBackupDesktop::SystemBackupDesktop(QWidget* window)
    : m_window(window)
{
}

std::optional<QString> SystemBackupDesktop::chooseFolder(const FolderPanel& panel)
{
    // m_window is a QPointer; once that window is gone and no panel window is given, the dialog
    // has no parent.
    QFileDialog dialog(panel.over ? panel.over : m_window.data(), panel.title);
    dialog.setFileMode(QFileDialog::Directory);
    dialog.setOption(QFileDialog::ShowDirsOnly, true);
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setLabelText(QFileDialog::Accept, panel.prompt);
    PanelParts::addBelow(dialog, PanelParts::plainLabel(panel.message, &dialog));
    const std::optional<QString> chosen = FilePanel::run(dialog, nullptr);
    if (!chosen) {
        return std::nullopt;
    }
    return QFileInfo(*chosen).absoluteFilePath();
}

void SystemBackupDesktop::showInFileManager(const QString& path)
{
    FileManagerReveal::showItem(path, this, [path] {
        const QFileInfo info(path);
        // A folder opens as itself, a file as the folder holding it.
        QDesktopServices::openUrl(QUrl::fromLocalFile(info.isDir() ? info.absoluteFilePath() : info.absolutePath()));
    });
}

} // namespace tobaru
