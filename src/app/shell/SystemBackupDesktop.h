#pragma once

#include "shell/BackupDesktop.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tobaru
{

// The folder panel as a QFileDialog over `parent`, and the file manager over D-Bus, falling back
// to opening the folder with the desktop's default handler.
class SystemBackupDesktop : public QObject, public BackupDesktop
{
    Q_OBJECT

public:
    explicit SystemBackupDesktop(QWidget* parent = nullptr);

    std::optional<QString> chooseFolder(const FolderPanel& panel) override;
    void showInFileManager(const QString& path) override;

private:
    QPointer<QWidget> m_parent;
};

} // namespace tobaru
