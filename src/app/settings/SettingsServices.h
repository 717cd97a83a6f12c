#pragma once

#include <QString>

#include <functional>

namespace tobaru
{

class ScreenLockGuard;

// What the Settings window asks of the rest of the program: the main window's backup, restore
// and import commands, the file manager, and the screen lock's guard. Any may be left empty:
// its button then does nothing.
struct SettingsServices {
    // File ▸ Back Up… (the save panel of a manual backup).
    std::function<void()> backUp;
    // File ▸ Restore from Backup….
    std::function<void()> restore;
    // File ▸ Import Quicken Data File….
    std::function<void()> importQuickenData;
    // Shows a file selected in the file manager.
    std::function<void(const QString& path)> showInFileManager;
    // Decides whether the screen lock may be switched; null: it always may. Not owned; must
    // outlive the window.
    ScreenLockGuard* screenLock = nullptr;
};

} // namespace tobaru
