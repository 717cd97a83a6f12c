#include "BusyWork.h"

#include "frame/AppState.h"

namespace tobaru
{

QString BusyWork::stillBusyMessage(const QString& busyMessage)
{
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
    if (const std::optional<QString>& holding = appState.busyMessage()) {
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
    if (appState.busyMessage() == message) {
        appState.setBusyMessage(std::nullopt);
    }
}

} // namespace tobaru
