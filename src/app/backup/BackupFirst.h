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
// written and the library is still open. What the person changes meanwhile is not lost: a library
// that changed while its backup was written is backed up again, so the backup written last holds
// exactly the library replaced. When a backup fails nothing is replaced and the controller's
// problem is left for the window's alert. `done` hears whether `replace` ran.
class BackupFirst
{
public:
    BackupFirst() = delete;

    // The busy panel's text while the backup is written.
    static QString busyMessage();

    // False, and nothing started, while the library isn't open or the busy panel is up for other
    // work (the window's alert then says so).
    static bool run(LibraryStore& store, BackupController& backups, AppState& appState, std::function<void()> replace,
        std::function<void(bool replaced)> done = {});
};

} // namespace tobaru
