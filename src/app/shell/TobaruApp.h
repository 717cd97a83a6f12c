#pragma once

#include "frame/ShellContext.h"

#include <QObject>
#include <QString>

#include <cstdint>
#include <functional>
#include <memory>
#include <optional>

class QWidget;

namespace tobaru
{

class AppState;
class Authenticator;
class ScreenLock;
class ScreenLockSettingsGuard;
class BackupController;
class BackupPanels;
class Clock;
class EveryWindowActions;
class InstanceLock;
class LegacyKeyStore;
class LibraryStore;
class MainWindow;
class ModalWindows;
class PasswordStore;
class Preferences;
class QuitOnSignal;
class SettingsWindow;
class SystemBackupDesktop;
class WindowLock;

// The program: it holds the data folder's lock, makes the store (which loads the library at
// once), the backup controller and the app state in that order, then the main window; the
// Settings window is made when it is first wanted. It saves once more whenever the program is
// about to end: on quit, at the end of the desktop session, and on SIGTERM or SIGINT.
class TobaruApp : public QObject
{
    Q_OBJECT
public:
    // Where the program finds its data, settings, secrets and time. The system environment
    // follows XDG_DATA_HOME and XDG_CONFIG_HOME; tests point them at temporary folders and use
    // in-memory secret stores and a pinned clock.
    struct Environment {
        QString dataFilePath;
        QString settingsFilePath;
        std::function<std::unique_ptr<PasswordStore>()> passwordStore;
        std::function<std::unique_ptr<LegacyKeyStore>()> legacyKeys;
        std::shared_ptr<const Clock> clock;
        std::optional<std::int64_t> kdfIterations;
        // The locale money is formatted for, named as the system sets it ("en_CA.UTF-8").
        QString localeName;
        // The panels of File ▸ Back Up… and File ▸ Restore from Backup… over the main window;
        // none: the window's dialogs.
        std::function<std::unique_ptr<BackupPanels>(QWidget* window)> backupPanels;
        // Tells the user why the program cannot start (another Tobaru holds the data folder, or
        // the folder can't be made or locked): what failed, and why.
        std::function<void(const QString& title, const QString& message)> refuse;
        bool quitOnSignals = true;
        // Checks the user's system password for the screen lock; none: no system check.
        std::function<std::shared_ptr<const Authenticator>()> authenticator;
    };

    static Environment systemEnvironment();

    explicit TobaruApp(Environment environment, QObject* parent = nullptr);
    ~TobaruApp() override;

    // Takes the data folder and loads the library, then makes the windows. False, after the
    // message, when another Tobaru runs with the same data folder: nothing was loaded.
    bool start();
    void showMainWindow();
    void showSettings();

    LibraryStore* store() const { return m_store.get(); }
    AppState* appState() const { return m_appState.get(); }
    BackupController* backups() const { return m_backups.get(); }
    Preferences* preferences() const { return m_preferences.get(); }
    MainWindow* mainWindow() const { return m_mainWindow.get(); }
    // The Settings window, made on first use (null before start()).
    SettingsWindow* settingsWindow();
    bool hasSettingsWindow() const { return m_settingsWindow != nullptr; }
    ScreenLock* screenLock() const { return m_screenLock.get(); }
    ScreenLockSettingsGuard* screenLockGuard() const { return m_lockGuard.get(); }
    WindowLock* windowLock() const { return m_windowLock.get(); }
    ShellContext context() const;

private:
    void saveNow();

    Environment m_environment;
    std::unique_ptr<InstanceLock> m_lock;
    std::unique_ptr<Preferences> m_preferences;
    std::unique_ptr<LibraryStore> m_store;
    std::unique_ptr<BackupController> m_backups;
    // Owned by the backup controller; its folder panel opens over the main window.
    SystemBackupDesktop* m_backupDesktop = nullptr;
    std::unique_ptr<AppState> m_appState;
    // Offered sheets wait while any of these is open.
    std::unique_ptr<ModalWindows> m_modalWindows;
    std::unique_ptr<WindowLock> m_windowLock;
    std::unique_ptr<ScreenLock> m_screenLock;
    std::unique_ptr<ScreenLockSettingsGuard> m_lockGuard;
    std::unique_ptr<SettingsWindow> m_settingsWindow;
    std::unique_ptr<MainWindow> m_mainWindow;
    // Quit, given to every window of the program as it shows.
    std::unique_ptr<EveryWindowActions> m_everyWindow;
    std::unique_ptr<QuitOnSignal> m_quitOnSignal;
};

} // namespace tobaru
