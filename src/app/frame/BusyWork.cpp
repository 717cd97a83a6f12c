/*
 * Lets one piece of work at a time hold the turn, through AppState's busy or waiting message.
 * begin and wait claim the turn only after mayStart succeeds. end and endWait clear it only when
 * the text still matches.
 */
#include "BusyWork.h"

#include "frame/AppState.h"

namespace tobaru
{

QString BusyWork::stillBusyMessage(const QString& busyMessage)
{
    // "Backing up…" becomes "backing up", giving "Tobaru is still busy: backing up. Try again when
    // it finishes."
    QString doing = busyMessage;
    if (doing.endsWith(u'…')) {
        doing.chop(1);
    }
    if (!doing.isEmpty()) {
        doing[0] = doing[0].toLower();
    }
    return QStringLiteral("Tobaru is still busy: ") + doing + QStringLiteral(". Try again when it finishes.");
}

bool BusyWork::mayStart(AppState& appState)
{
    // When both are set, the busy panel's message is the one reported.
    const std::optional<QString>& holding = appState.busyMessage() ? appState.busyMessage() : appState.waitingMessage();
    if (holding) {
        appState.setAlertMessage(stillBusyMessage(*holding));
        return false;
    }
    return true;
}

bool BusyWork::begin(AppState& appState, const QString& message)
{
    if (!mayStart(appState)) {
        return false;
    }
    appState.setBusyMessage(message);
    return true;
}

void BusyWork::end(AppState& appState, const QString& message)
{
    // Matching the text keeps one piece of work from taking down a panel that other work put up.
    if (appState.busyMessage() == message) {
        appState.setBusyMessage(std::nullopt);
    }
}

bool BusyWork::wait(AppState& appState, const QString& message)
{
    if (!mayStart(appState)) {
        return false;
    }
    appState.setWaitingMessage(message);
    return true;
}

void BusyWork::endWait(AppState& appState, const QString& message)
{
    if (appState.waitingMessage() == message) {
        appState.setWaitingMessage(std::nullopt);
    }
}

} // namespace tobaru
