/*
 * Supplies the Start Over confirmation and undo wording, builds the replacement library, and runs
 * the replacement through BackupFirst so it happens only after a backup. Each text helper chooses
 * by Kind, sample or erase.
 */
#include "StartOver.h"

#include "backup/BackupFirst.h"
#include "frame/AppState.h"
#include "model/SampleData.h"
#include "money/Clock.h"
#include "ops/SampleLibrary.h"
#include "store/LibraryStore.h"

namespace tobaru
{

QString StartOver::confirmationTitle(Kind kind)
{
    return kind == Kind::sample ? QStringLiteral("Replace your data with sample data?")
                                : QStringLiteral("Erase all data?");
}

QString StartOver::actionTitle(Kind kind)
{
    return kind == Kind::sample ? QStringLiteral("Load Sample Data") : QStringLiteral("Erase");
}

QString StartOver::undoTitle(Kind kind)
{
    return kind == Kind::sample ? QStringLiteral("Load Sample Data") : QStringLiteral("Erase All Data");
}

QString StartOver::confirmationMessage()
{
    return QStringLiteral("Tobaru makes a backup first, and you can undo this until you quit.");
}

Library StartOver::replacement(Kind kind, const Library& current, const Clock& clock)
{
    // The currency is kept from current; the sample library is dated from the clock's now and
    // calendar.
    return kind == Kind::sample ? SampleLibrary::make(clock.now(), current.currencyCode, clock.calendar())
                                : SampleData::emptyLibrary(current.currencyCode);
}

bool StartOver::run(Kind kind, LibraryStore& store, BackupController& backups, AppState& appState, const Clock& clock,
    std::function<void(bool replaced)> done)
{
    // The promised backup comes first; without it nothing is replaced.
    return BackupFirst::run(
        store, backups, appState,
        [kind, &store, &appState, &clock] {
            // The library is read when the backup finishes, not when run is called; store,
            // appState and clock are captured by reference, so they must outlive the backup.
            store.replaceLibrary(replacement(kind, store.library(), clock), undoTitle(kind));
            appState.setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
        },
        std::move(done));
}

} // namespace tobaru
