#include "DialogBackupPanels.h"

#include "backup/PasswordPrompt.h"
#include "frame/FilePanel.h"
#include "frame/PanelParts.h"
#include "kit/Alert.h"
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

DialogBackupPanels::DialogBackupPanels(QWidget* parent, std::function<QString()> backupFolder)
    : m_parent(parent)
    , m_backupFolder(std::move(backupFolder))
{
}

QString DialogBackupPanels::startFolder(const QString& folder)
{
    return FilePanel::startFolder(nullptr, folder.isEmpty() ? QString() : QDir(folder).absolutePath());
}

std::optional<QString> DialogBackupPanels::chooseBackupToRestore()
{
    QFileDialog dialog(m_parent, QStringLiteral("Restore from Backup"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Tobaru Backups (*.%1 *.quorvane *.json)").arg(AutoBackup::fileExtension),
        QStringLiteral("All Files (*)")});
    return FilePanel::run(dialog, nullptr, startFolder(m_backupFolder ? m_backupFolder() : QString()));
}

bool DialogBackupPanels::confirmRestore()
{
    Alert box(Alert::Icon::warning, QStringLiteral("Replace your current data with this backup?"),
        QStringLiteral("You can undo this with Edit ▸ Undo until you quit Tobaru."), m_parent);
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), Alert::Role::accept);
    box.addButton(QStringLiteral("Cancel"), Alert::Role::cancel);
    box.setDefaultButton(restore);
    box.exec();
    return box.clickedButton() == restore;
}

std::optional<QString> DialogBackupPanels::askPassword(const QString& message)
{
    return PasswordPrompt::ask(message, m_parent);
}

std::optional<BackupPanels::BackupDestination> DialogBackupPanels::chooseBackupDestination(
    const QString& suggestedName, bool canProtect)
{
    QFileDialog dialog(m_parent, QStringLiteral("Back Up"));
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
    protect->setChecked(canProtect);
    protect->setEnabled(canProtect);
    PanelParts::addBelow(dialog, protect);
    const std::optional<QString> chosen
        = FilePanel::run(dialog, nullptr, startFolder(m_backupFolder ? m_backupFolder() : QString()), suggestedName);
    if (!chosen) {
        return std::nullopt;
    }
    return BackupDestination {*chosen, canProtect && protect->isChecked()};
}

void DialogBackupPanels::showError(const QString& message)
{
    Alert::showError(m_parent, message);
}

} // namespace tobaru
