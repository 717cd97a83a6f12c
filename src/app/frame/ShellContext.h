#pragma once

#include <QString>

namespace tobaru
{

class AppState;
class BackupController;
class Clock;
class LibraryStore;
class Preferences;
class ScreenLock;
class WindowLock;

// What every screen, sheet and cover of the window is given: the program's one store, the
// window's navigation state, the backup controller, the settings and the clock. The library's
// currency code is read from the store each time, so it follows the library.
struct ShellContext {
    LibraryStore* store = nullptr;
    AppState* appState = nullptr;
    BackupController* backups = nullptr;
    Preferences* preferences = nullptr;
    const Clock* clock = nullptr;
    // What lifts the window's screen lock; shared by the lock view and Settings.
    ScreenLock* screenLock = nullptr;
    // Whether the window's lock is down, and what it covers.
    WindowLock* windowLock = nullptr;

    QString currencyCode() const;
};

} // namespace tobaru
