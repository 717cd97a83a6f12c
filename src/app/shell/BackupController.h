#pragma once

#include <QObject>
#include <QString>

#include <optional>

namespace tobaru {

class LibraryStore;
class Preferences;

// The automatic-backup settings and the hourly loop, shared by the main window and the
// Settings window. The window starts the loop once, asks for a due backup whenever the library
// opens, and shows `lastError` under "Backup problem".
class BackupController : public QObject {
    Q_OBJECT
public:
    static constexpr const char* enabledKey = "autoBackupEnabled";

    BackupController(LibraryStore& store, Preferences& preferences, QObject* parent = nullptr);

    bool enabled() const;

    // Starts the hourly loop; later calls do nothing.
    virtual void start();
    // One automatic-backup step: backs up only while backups are on, the library is open and
    // a backup is due.
    virtual void runIfDue();

    const std::optional<QString>& lastError() const { return m_lastError; }
    void setLastError(std::optional<QString> message);
    void clearError() { setLastError(std::nullopt); }

    bool isStarted() const { return m_started; }

signals:
    void lastErrorChanged();

protected:
    LibraryStore& m_store;
    Preferences& m_preferences;

private:
    bool m_started = false;
    std::optional<QString> m_lastError;
};

} // namespace tobaru
