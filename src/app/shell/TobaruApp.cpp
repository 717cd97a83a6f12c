#include "TobaruApp.h"

#include "KeychainLegacyKeyStore.h"
#include "KeychainPasswordStore.h"
#include "PamAuthenticator.h"
#include "SystemClock.h"
#include "backup/BackupActions.h"
#include "backup/BackupController.h"
#include "backup/BackupPanels.h"
#include "backup/SystemBackupDesktop.h"
#include "frame/AppState.h"
#include "frame/ModalWindows.h"
#include "frame/Preferences.h"
#include "frame/WindowInUse.h"
#include "frame/WindowLock.h"
#include "gate/ScreenLock.h"
#include "kit/Alert.h"
#include "kit/FocusRules.h"
#include "kit/PickerSearch.h"
#include "kit/PressRules.h"
#include "model/Library.h"
#include "settings/SettingsWindow.h"
#include "shell/EveryWindowActions.h"
#include "shell/FileActions.h"
#include "shell/InstanceLock.h"
#include "shell/MainWindow.h"
#include "shell/MenuCommands.h"
#include "shell/QuitOnSignal.h"
#include "shell/ScreenLockSettingsGuard.h"
#include "shell/StartupTrace.h"
#include "store/LibraryStore.h"

#include <QApplication>
#include <QSessionManager>
#include <QStandardPaths>

namespace tobaru
{

TobaruApp::Environment TobaruApp::systemEnvironment()
{
    Environment environment;
    environment.dataFilePath
        = LibraryStore::defaultFilePath(QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation));
    environment.settingsFilePath = Preferences::defaultFilePath();
    environment.passwordStore = [] {
        return std::make_unique<KeychainPasswordStore>(
            KeychainPasswordStore::applicationService(), KeychainPasswordStore::applicationAccount());
    };
    environment.legacyKeys = [] { return std::make_unique<KeychainLegacyKeyStore>(); };
    environment.clock = std::make_shared<SystemClock>();
    environment.authenticator = [] { return std::make_shared<PamAuthenticator>(); };
    // The variables the C library reads for money formatting, in its order.
    for (const char* variable : {"LC_ALL", "LC_MONETARY", "LANG"}) {
        if (environment.localeName = qEnvironmentVariable(variable); !environment.localeName.isEmpty()) {
            break;
        }
    }
    environment.refuse = [](const QString& title, const QString& message) {
        Alert box(Alert::Icon::warning, title, message);
        box.addButton(QStringLiteral("Quit"), Alert::Role::cancel);
        box.exec();
    };
    return environment;
}

TobaruApp::TobaruApp(Environment environment, QObject* parent)
    : QObject(parent)
    , m_environment(std::move(environment))
{
}

TobaruApp::~TobaruApp()
{
    m_everyWindow.reset();
    m_mainWindow.reset();
    m_settingsWindow.reset();
    m_lockGuard.reset();
    m_screenLock.reset();
    m_windowLock.reset();
}

ShellContext TobaruApp::context() const
{
    return ShellContext {m_store.get(), m_appState.get(), m_backups.get(), m_preferences.get(),
        m_environment.clock.get(), m_screenLock.get(), m_windowLock.get()};
}

bool TobaruApp::start()
{
    // Before anything is read: a second Tobaru must never load and save the same file.
    m_lock = std::make_unique<InstanceLock>(m_environment.dataFilePath);
    if (!m_lock->isLocked()) {
        if (m_environment.refuse) {
            m_environment.refuse(m_lock->failureTitle(), m_lock->failureMessage());
        }
        return false;
    }

    // Before the first window is made.
    new FocusRules(this);
    new PressRules(this);
    new PickerSearch(this);
    WindowInUse::follow();

    m_preferences = std::make_unique<Preferences>(
        std::make_unique<QSettings>(m_environment.settingsFilePath, QSettings::IniFormat));

    LibraryStore::Dependencies dependencies;
    dependencies.filePath = m_environment.dataFilePath;
    dependencies.passwordStore = m_environment.passwordStore();
    dependencies.legacyKeys = m_environment.legacyKeys();
    dependencies.defaults = &m_preferences->settings();
    dependencies.clock = m_environment.clock.get();
    if (m_environment.kdfIterations) {
        dependencies.kdfIterations = *m_environment.kdfIterations;
    }
    dependencies.newLibraryCurrency = Library::defaultCurrencyCode(m_environment.localeName);
    StartupTrace::mark("reading the library");
    m_store = std::make_unique<LibraryStore>(std::move(dependencies));
    // Read, decrypted, decoded and indexed.
    StartupTrace::mark("store created");

    BackupController::Dependencies backups;
    backups.store = m_store.get();
    backups.defaults = &m_preferences->settings();
    backups.clock = m_environment.clock.get();
    // The default backup folder sits beside the program's default data file.
    backups.defaultLibraryFilePath = m_environment.dataFilePath;
    auto desktop = std::make_unique<SystemBackupDesktop>();
    m_backupDesktop = desktop.get();
    backups.desktop = std::move(desktop);
    m_backups = std::make_unique<BackupController>(std::move(backups));
    m_appState = std::make_unique<AppState>(m_preferences->requireAuthentication());
    m_modalWindows = std::make_unique<ModalWindows>();
    connect(m_modalWindows.get(), &ModalWindows::openChanged, m_appState.get(), &AppState::setPromptOpen);
    m_appState->setPromptOpen(m_modalWindows->anyOpen());
    // What was offered for the library before is no use with another.
    connect(m_store.get(), &LibraryStore::libraryReplaced, m_appState.get(), &AppState::dropWaitingSheets);
    // Made before the main window: as the lock lifts, the sheets and prompts it put away are
    // shown again before the main window lets offered sheets open, so those go on waiting.
    m_windowLock = std::make_unique<WindowLock>(m_store.get(), m_appState.get(), m_preferences.get());
    m_screenLock = std::make_unique<ScreenLock>(
        m_store.get(), m_environment.authenticator ? m_environment.authenticator() : nullptr);
    m_lockGuard = std::make_unique<ScreenLockSettingsGuard>(context(), m_screenLock.get());

    if (auto* app = qobject_cast<QGuiApplication*>(QCoreApplication::instance())) {
        connect(app, &QCoreApplication::aboutToQuit, this, &TobaruApp::saveNow);
        connect(app, &QGuiApplication::commitDataRequest, this, [this](QSessionManager&) { saveNow(); });
    }
    if (m_environment.quitOnSignals) {
        // exit() rather than quit(): a signal ends the program even if a window would refuse.
        m_quitOnSignal = std::make_unique<QuitOnSignal>([] { QCoreApplication::exit(0); });
    }

    StartupTrace::mark("services ready");
    m_mainWindow = std::make_unique<MainWindow>(
        context(), [this] { showSettings(); }, m_environment.backupPanels);
    // The main window holds the lock view.
    WindowLock::keepOverLock(m_mainWindow.get());
    m_everyWindow = std::make_unique<EveryWindowActions>(m_mainWindow->menuCommands()->everyWindowActions());
    m_backupDesktop->setWindow(m_mainWindow.get());
    StartupTrace::mark("main window built");
    return true;
}

void TobaruApp::showMainWindow()
{
    StartupTrace::markFirstPaint(m_mainWindow.get());
    m_mainWindow->show();
}

SettingsWindow* TobaruApp::settingsWindow()
{
    if (m_settingsWindow || !m_mainWindow) {
        return m_settingsWindow.get();
    }
    // Built when first wanted, not at start: the first frame doesn't need it.
    SettingsServices settings;
    // Their panels belong to Settings, so that closing them goes back there.
    settings.backUp = [this] { m_mainWindow->backupActions()->backUp(m_settingsWindow.get()); };
    settings.restore = [this] { m_mainWindow->backupActions()->restore(m_settingsWindow.get()); };
    settings.importQuickenData = [this] { FileActions::importQuickenData(context()); };
    settings.showInFileManager = [this](const QString& path) { m_backupDesktop->showInFileManager(path); };
    settings.screenLock = m_lockGuard.get();
    m_settingsWindow = std::make_unique<SettingsWindow>(context(), std::move(settings));
    m_settingsWindow->addActions(m_mainWindow->menuCommands()->settingsWindowActions());
    m_lockGuard->setPromptParent(m_settingsWindow.get());
    // Settings holds the lock's switch, so it stays over the lock, however late it is made.
    WindowLock::keepOverLock(m_settingsWindow.get());
    StartupTrace::mark("settings window built");
    return m_settingsWindow.get();
}

void TobaruApp::showSettings()
{
    if (SettingsWindow* window = settingsWindow()) {
        window->present(m_mainWindow.get());
    }
}

void TobaruApp::saveNow()
{
    if (m_store) {
        m_store->saveNow();
    }
}

} // namespace tobaru
