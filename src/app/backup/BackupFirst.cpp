#include "BackupFirst.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "store/LibraryStore.h"

namespace tobaru
{

namespace
{

bool isOpen(const LibraryStore& store)
{
    return store.accessState().is(LibraryStore::AccessState::Case::open);
}

} // namespace

QString BackupFirst::busyMessage()
{
    return QStringLiteral("Backing up…");
}

bool BackupFirst::run(LibraryStore& store, BackupController& backups, AppState& appState, std::function<void()> replace,
    std::function<void(bool replaced)> done)
{
    // One piece of work behind the busy panel at a time: a restore or another replacement
    // under way would otherwise be wiped by this one, or this one by it.
    if (!isOpen(store) || appState.busyMessage()) {
        return false;
    }
    appState.setBusyMessage(busyMessage());
    // The controller tells this only while it lives; quitting meanwhile waits for the write and
    // replaces nothing.
    backups.backUpNow([&store, &appState, replace = std::move(replace), done = std::move(done)](bool written) {
        appState.setBusyMessage(std::nullopt);
        // Without its backup nothing is replaced.
        const bool replacing = written && isOpen(store);
        if (replacing) {
            replace();
        }
        if (done) {
            done(replacing);
        }
    });
    return true;
}

} // namespace tobaru
