/*
 * Stores the last backup problem and signals only when it changes.
 */
#include "BackupHooks.h"

namespace tobaru
{

void BackupHooks::setLastError(std::optional<QString> message)
{
    if (m_lastError == message) {
        return;
    }
    m_lastError = std::move(message);
    emit lastErrorChanged();
}

} // namespace tobaru
