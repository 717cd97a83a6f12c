#pragma once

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

} // namespace tobaru
