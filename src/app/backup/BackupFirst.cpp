#include "BackupFirst.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/BusyWork.h"
#include "store/LibraryStore.h"

#include <memory>

namespace tobaru
{

namespace
{

bool isOpen(const LibraryStore& store)
{
    return store.accessState().is(LibraryStore::AccessState::Case::open);
}

struct Replacement {
    std::function<void()> replace;
    std::function<void(bool replaced)> done;
};

// Backs the library up as it is now; once that backup is written, replaces the library, unless
// it changed meanwhile (an edit, an undo): then the library as it has become is backed up again
// first, so the backup written last before the replacement always holds what is replaced.
void backUpThenReplace(
    LibraryStore& store, BackupController& backups, AppState& appState, std::shared_ptr<Replacement> replacement)
{
    auto changed = std::make_shared<bool>(false);
    auto watch = std::make_shared<QMetaObject::Connection>(
        QObject::connect(&store, &LibraryStore::libraryChanged, &store, [changed] { *changed = true; }));
    // The controller tells this only while it lives; quitting meanwhile waits for the write and
    // replaces nothing.
    backups.backUpNow([&store, &backups, &appState, replacement, changed, watch](bool written) {
        QObject::disconnect(*watch);
        const bool replacing = written && isOpen(store);
        if (replacing && *changed) {
            backUpThenReplace(store, backups, appState, replacement);
            return;
        }
        BusyWork::end(appState, BackupFirst::busyMessage());
        // Without its backup nothing is replaced.
        if (replacing) {
            replacement->replace();
        }
        appState.endReplacingLibrary();
        if (replacement->done) {
            replacement->done(replacing);
        }
    });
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
    if (!isOpen(store) || !BusyWork::begin(appState, busyMessage())) {
        return false;
    }
    // Work that ends meanwhile was done for the library being replaced: its review waits, and
    // goes with it.
    appState.beginReplacingLibrary();
    backUpThenReplace(
        store, backups, appState, std::make_shared<Replacement>(Replacement {std::move(replace), std::move(done)}));
    return true;
}

} // namespace tobaru
