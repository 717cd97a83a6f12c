#pragma once

#include "FakeBackupDesktop.h"
#include "core/LibraryStoreFixture.h"

#include "backup/BackupController.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "ops/SampleLibrary.h"
#include "settings/SettingsView.h"

#include <QApplication>

#include <memory>

namespace tobaru
{

// What the Settings window asked of the rest of the program.
struct SettingsCalls {
    int backUp = 0;
    int restore = 0;
    int importQuickenData = 0;
    QStringList shownFiles;
};

// The Settings window's view over a real store in a temporary home (in-memory keyring, pinned
// clock, undo kept in memory), the backup controller and the app state, shown offscreen.
class SettingsTest : public storetest::LibraryStoreTest
{
protected:
    void SetUp() override
    {
        LibraryStoreTest::SetUp();
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(home.filePath(QStringLiteral("preferences.ini")), QSettings::IniFormat));
        appState = std::make_unique<AppState>(false);
    }

    void TearDown() override
    {
        view.reset();
        backups.reset();
        LibraryStoreTest::TearDown();
    }

    // The sample library in Canadian dollars, as made at the pinned instant.
    Library sample() const { return SampleLibrary::make(clock.now(), QStringLiteral("CAD"), clock.calendar()); }

    // An open library kept without a password.
    LibraryStore& openStore(const Library& library)
    {
        writeDataFile(LibraryStore::encode(library));
        setUnencryptedByChoice(true);
        return makeStore();
    }
    // An open library protected by storetest::password, which the keyring remembers or not.
    LibraryStore& openProtectedStore(const Library& library, bool remembered = true)
    {
        writeDataFile(storetest::encryptedFile(library, storetest::password));
        LibraryStore& s = makeStore({.remembered = storetest::password});
        if (!remembered) {
            storetest::outcomeOf(s.setRemembersPassword(false, std::nullopt));
        }
        return s;
    }
    // An encrypted library that no remembered password opened.
    LibraryStore& lockedStore(const Library& library)
    {
        writeDataFile(storetest::encryptedFile(library, storetest::password));
        return makeStore();
    }

    BackupController& makeBackups()
    {
        backups.reset();
        backups = std::make_unique<BackupController>(
            backupDependencies(store.get(), settings.get(), &clock, dataPath(), desktop));
        return *backups;
    }

    ShellContext context() const
    {
        return ShellContext {store.get(), appState.get(), backups.get(), preferences.get(), &clock};
    }

    SettingsServices services()
    {
        SettingsServices s;
        s.backUp = [calls = calls] { ++calls->backUp; };
        s.restore = [calls = calls] { ++calls->restore; };
        s.importQuickenData = [calls = calls] { ++calls->importQuickenData; };
        s.showInFileManager = [calls = calls](const QString& path) { calls->shownFiles.append(path); };
        s.screenLock = screenLockGuard;
        return s;
    }

    // The view over the store made last (and a backup controller, made when missing).
    SettingsView& makeView()
    {
        if (!backups) {
            makeBackups();
        }
        view = std::make_unique<SettingsView>(context(), services());
        view->show();
        settle();
        return *view;
    }

    // Brings a tab to the front, so it redraws as the user would see it.
    template <typename Tab> Tab* showTab(Tab* tab)
    {
        view->showTab(tab);
        settle();
        return tab;
    }

    static void settle()
    {
        for (int i = 0; i < 3; ++i) {
            QApplication::processEvents();
            QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        }
    }

    QStringList backupFiles() const
    {
        // Automatic backups are written on a worker: one in flight counts once it is written.
        backups->waitForBackup();
        return QDir(backups->folder()).entryList({QStringLiteral("*.tobaru")}, QDir::Files, QDir::Name);
    }

    std::shared_ptr<SettingsCalls> calls = std::make_shared<SettingsCalls>();
    std::shared_ptr<DesktopLog> desktop = std::make_shared<DesktopLog>();
    ScreenLockGuard* screenLockGuard = nullptr;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<BackupController> backups;
    std::unique_ptr<SettingsView> view;
};

} // namespace tobaru
