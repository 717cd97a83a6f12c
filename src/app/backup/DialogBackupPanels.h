#pragma once

#include "backup/BackupPanels.h"

#include <QPointer>

class QWidget;

namespace tobaru
{

// The backup and restore panels as window-modal Qt dialogs over the main window.
class DialogBackupPanels : public BackupPanels
{
public:
    explicit DialogBackupPanels(QWidget* parent);

    std::optional<QString> chooseBackupToRestore() override;
    bool confirmRestore() override;
    std::optional<QString> askPassword(const QString& message) override;
    std::optional<BackupDestination> chooseBackupDestination(const QString& suggestedName, bool canProtect) override;
    void showError(const QString& message) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace tobaru
