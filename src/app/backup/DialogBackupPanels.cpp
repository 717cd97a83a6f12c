#include "DialogBackupPanels.h"

#include "backup/PasswordPrompt.h"
#include "frame/PanelParts.h"
#include "store/AutoBackup.h"

#include <QCheckBox>
#include <QDialog>
#include <QFileDialog>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>

namespace tobaru
{

DialogBackupPanels::DialogBackupPanels(QWidget* parent)
    : m_parent(parent)
{
}

std::optional<QString> DialogBackupPanels::chooseBackupToRestore()
{
    QFileDialog dialog(m_parent, QStringLiteral("Restore from Backup"));
    dialog.setAcceptMode(QFileDialog::AcceptOpen);
    dialog.setFileMode(QFileDialog::ExistingFile);
    dialog.setNameFilters({QStringLiteral("Tobaru Backups (*.%1 *.quorvane *.json)").arg(AutoBackup::fileExtension),
        QStringLiteral("All Files (*)")});
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return dialog.selectedFiles().constFirst();
}

bool DialogBackupPanels::confirmRestore()
{
    QMessageBox box(m_parent);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Warning);
    box.setTextFormat(Qt::PlainText);
    box.setText(QStringLiteral("Replace your current data with this backup?"));
    box.setInformativeText(QStringLiteral("You can undo this with Edit ▸ Undo until you quit Tobaru."));
    QPushButton* restore = box.addButton(QStringLiteral("Restore"), QMessageBox::AcceptRole);
    box.addButton(QMessageBox::Cancel);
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
    dialog.selectFile(suggestedName);
    PanelParts::addBelow(dialog,
        PanelParts::plainLabel(
            QStringLiteral("A password-protected backup opens anywhere with the password it was made with. An "
                           "unprotected backup can be read by anyone who gets the file."),
            &dialog));
    auto* protect = new QCheckBox(QStringLiteral("Protect with my data-file password"), &dialog);
    protect->setChecked(canProtect);
    protect->setEnabled(canProtect);
    PanelParts::addBelow(dialog, protect);
    if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) {
        return std::nullopt;
    }
    return BackupDestination {dialog.selectedFiles().constFirst(), canProtect && protect->isChecked()};
}

void DialogBackupPanels::showError(const QString& message)
{
    QMessageBox box(m_parent);
    box.setWindowModality(Qt::WindowModal);
    box.setIcon(QMessageBox::Critical);
    box.setTextFormat(Qt::PlainText);
    box.setText(message);
    box.addButton(QMessageBox::Ok);
    box.exec();
}

} // namespace tobaru
