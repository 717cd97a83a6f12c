#pragma once

#include <QString>

#include <optional>

class QWidget;

namespace tobaru
{

// What the backup controller asks of the desktop: the folder panel and the file manager. The
// window uses SystemBackupDesktop; tests answer in place of the user.
class BackupDesktop
{
public:
    virtual ~BackupDesktop() = default;

    struct FolderPanel {
        QString title;
        QString message;
        // The default button's text.
        QString prompt;
        // The window it opens over, so closing it goes back there; none: the desktop's own.
        QWidget* over = nullptr;
    };

    // A modal panel where the user picks one folder (and may create one); none when cancelled.
    virtual std::optional<QString> chooseFolder(const FolderPanel& panel) = 0;
    // Shows `path` selected in the file manager.
    virtual void showInFileManager(const QString& path) = 0;
};

} // namespace tobaru
