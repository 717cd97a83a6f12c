#pragma once

#include "backup/BackupController.h"
#include "backup/BackupDesktop.h"

#include <QStringList>

#include <memory>
#include <optional>
#include <vector>

namespace tobaru
{

// Answers the folder panel in place of the user and records what the file manager was asked.
struct DesktopLog {
    std::optional<QString> folderAnswer;
    std::vector<BackupDesktop::FolderPanel> panels;
    QStringList shown;
};

class FakeDesktop : public BackupDesktop
{
public:
    explicit FakeDesktop(std::shared_ptr<DesktopLog> log)
        : m_log(std::move(log))
    {
    }
    std::optional<QString> chooseFolder(const FolderPanel& panel) override
    {
        m_log->panels.push_back(panel);
        return m_log->folderAnswer;
    }
    void showInFileManager(const QString& path) override { m_log->shown.append(path); }

private:
    std::shared_ptr<DesktopLog> m_log;
};

// A controller's dependencies over a test store, its settings and clock, with the default backup
// folder beside `dataPath` and the file manager answered from `log`.
inline BackupController::Dependencies backupDependencies(LibraryStore* store, QSettings* settings, const Clock* clock,
    const QString& dataPath, std::shared_ptr<DesktopLog> log)
{
    BackupController::Dependencies dependencies;
    dependencies.store = store;
    dependencies.defaults = settings;
    dependencies.clock = clock;
    dependencies.defaultLibraryFilePath = dataPath;
    dependencies.desktop = std::make_unique<FakeDesktop>(std::move(log));
    return dependencies;
}

} // namespace tobaru
