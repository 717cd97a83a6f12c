#include "BackupController.h"

#include "shell/Preferences.h"

namespace tobaru {

BackupController::BackupController(LibraryStore& store, Preferences& preferences, QObject* parent)
    : QObject(parent)
    , m_store(store)
    , m_preferences(preferences)
{
}

bool BackupController::enabled() const
{
    return m_preferences.boolValue(QLatin1StringView(enabledKey), true);
}

void BackupController::start()
{
    if (m_started) {
        return;
    }
    m_started = true;
    runIfDue();
}

// The backup files and their due test arrive with the backup rules; until then no step writes.
void BackupController::runIfDue() { }

void BackupController::setLastError(std::optional<QString> message)
{
    if (m_lastError == message) {
        return;
    }
    m_lastError = std::move(message);
    emit lastErrorChanged();
}

} // namespace tobaru
