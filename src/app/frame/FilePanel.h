#pragma once

#include <QString>

#include <optional>

class QFileDialog;
class QWidget;

namespace tobaru
{

class Preferences;

// Every open and save panel of the program (statements, the other program's data, exports,
// backups) starts in a folder a person knows: the one asked for, else the folder last chosen in
// any panel (kept in the settings), else the home folder; never the program's working folder.
// A folder that is gone gives way to its nearest existing parent.
class FilePanel
{
public:
    FilePanel() = delete;

    static constexpr const char* lastFolderKey = "lastPanelFolder";

    // Where a panel starts. `preferences` may be null (nothing remembered).
    static QString startFolder(const Preferences* preferences, const QString& preferred = QString());
    // Points `dialog` at its start folder, suggesting `suggestedName` there for a save.
    static void prepare(QFileDialog& dialog, const Preferences* preferences, const QString& preferred = QString(),
        const QString& suggestedName = QString());
    // Remembers the folder of `chosen` (a file, or a folder chosen as one item) for the next panel.
    static void remember(Preferences* preferences, const QString& chosen);
    // Prepares and runs `dialog`; on a choice, remembers its folder and returns the chosen path.
    static std::optional<QString> run(QFileDialog& dialog, Preferences* preferences,
        const QString& preferred = QString(), const QString& suggestedName = QString());
    // An open panel for one existing file.
    static std::optional<QString> openFile(
        QWidget* parent, const QString& title, const QString& filter, Preferences* preferences);
    // A save panel suggesting `suggestedName` in the start folder.
    static std::optional<QString> saveFile(
        QWidget* parent, const QString& suggestedName, const QString& filter, Preferences* preferences);
};

} // namespace tobaru
