#pragma once

#include "model/Library.h"

#include <QString>

#include <functional>

namespace tobaru
{

class AppState;
class BackupController;
class Clock;
class LibraryStore;

// The Data tab's "Start Over": the library replaced by the sample library or erased down to the
// default categories, in the same currency, as one undoable step, after a backup of what was
// there.
class StartOver
{
public:
    StartOver() = delete;

    // DataSettings::ResetKind.
    enum class Kind { sample, erase };

    // "Replace your data with sample data?", "Erase all data?".
    static QString confirmationTitle(Kind kind);
    // The confirmation's button: "Load Sample Data", "Erase".
    static QString actionTitle(Kind kind);
    // The undo step: "Load Sample Data", "Erase All Data".
    static QString undoTitle(Kind kind);
    static QString confirmationMessage();

    // What replaces `current`: the sample library made now, or an empty one holding the default
    // categories; either way in `current`'s currency.
    static Library replacement(Kind kind, const Library& current, const Clock& clock);

    // Starts a backup of the library into the backup folder behind the window's busy panel; once
    // it is written, replaces the library and shows the dashboard. Nothing is replaced without
    // that backup: when it fails the library stays as it was and the backup controller's message
    // says why. `done` hears whether the library was replaced. Only while the library is open and
    // the busy panel is free: false, and nothing started, otherwise (the window's alert says what
    // holds the panel).
    static bool run(Kind kind, LibraryStore& store, BackupController& backups, AppState& appState, const Clock& clock,
        std::function<void(bool replaced)> done = {});
};

} // namespace tobaru
