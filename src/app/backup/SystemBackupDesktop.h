#pragma once

#include "backup/BackupDesktop.h"

#include <QObject>
#include <QPointer>

class QWidget;

namespace tobaru
{

// The folder panel as a QFileDialog over `window`, and the file manager over D-Bus, falling back
// to opening the folder with the desktop's default handler. Owned by the backup controller, so it
// takes no QObject parent; the window is held weakly.
class SystemBackupDesktop : public QObject, public BackupDesktop
{
    Q_OBJECT

public:
    explicit SystemBackupDesktop(QWidget* window = nullptr);

    // The controller is made before the window; the panel is parented to it once it exists.
    void setWindow(QWidget* window) { m_window = window; }

    std::optional<QString> chooseFolder(const FolderPanel& panel) override;
    void showInFileManager(const QString& path) override;

private:
    QPointer<QWidget> m_window;
};

} // namespace tobaru
