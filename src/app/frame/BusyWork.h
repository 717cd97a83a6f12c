#pragma once

#include <QString>

namespace tobaru
{

class AppState;

// The busy panel over the window holds one piece of work at a time: a replacement's backup, a
// restore, a manual backup, a statement or the other program's file being read. Work that finds
// the panel up for other work doesn't start: the window's alert says at once what holds the
// panel, and nothing else changes. Only the work that put the panel up takes it down. Work that
// waits for the person midway (a restore asking for its backup's password) keeps its turn
// meanwhile without the panel: other work is refused as while the panel is up.
class BusyWork
{
public:
    BusyWork() = delete;

    // "Tobaru is still busy: <what it is doing>. Try again when it finishes.", what it is doing
    // being the panel's `busyMessage` as part of a sentence ("Backing up…": "backing up").
    static QString stillBusyMessage(const QString& busyMessage);

    // True while neither the panel nor a waiting work holds the turn; otherwise the alert says
    // what holds it.
    static bool mayStart(AppState& appState);
    // mayStart(), then the panel shows `message`.
    static bool begin(AppState& appState, const QString& message);
    // Takes the panel down while it shows `message`, the text its work put up with begin().
    static void end(AppState& appState, const QString& message);

    // mayStart(), then the work keeps its turn while it waits for the person, `message` saying
    // what for (the panel down).
    static bool wait(AppState& appState, const QString& message);
    // Gives the turn back while `message` holds it, the text its work set with wait().
    static void endWait(AppState& appState, const QString& message);
};

} // namespace tobaru
