#pragma once

#include <functional>

#include <QString>

namespace tobaru
{

class AppState;
class BackupController;
class LibraryStore;

// A step that replaces the whole library (Start Over, replacing it with the other program's data)
// after a backup of it. The backup is written on the backup controller's worker while the window
// goes on behind its busy panel; `replace` runs on the window's thread only once that backup is
// written and the library is still open. When the backup fails nothing is replaced and the
// controller's problem is left for the window's alert. `done` hears whether `replace` ran.
class BackupFirst
{
public:
    BackupFirst() = delete;

    // The busy panel's text while the backup is written.
    static QString busyMessage();

    // False, and nothing started, while the library isn't open.
    static bool run(LibraryStore& store, BackupController& backups, AppState& appState, std::function<void()> replace,
        std::function<void(bool replaced)> done = {});
};

} // namespace tobaru
