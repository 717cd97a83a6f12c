#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tobaru
{

// What the main window asks of the automatic backups: start the hourly loop once, run a due
// backup whenever the library opens, and show the last backup problem under "Backup problem".
// The backup controller stands behind it; on its own it keeps only the problem text and backs
// nothing up.
class BackupHooks : public QObject
{
    Q_OBJECT
public:
    using QObject::QObject;

    // Starts the hourly loop; later calls do nothing.
    virtual void start() { }
    // One automatic-backup step: backs up only while backups are on, the library is open and
    // a backup is due.
    virtual void runIfDue() { }

    virtual std::optional<QString> lastError() const { return m_lastError; }
    virtual void clearError() { setLastError(std::nullopt); }
    void setLastError(std::optional<QString> message);

signals:
    void lastErrorChanged();

private:
    std::optional<QString> m_lastError;
};

} // namespace tobaru
