#pragma once

#include "BenchApplication.h"
#include "backup/BackupController.h"
#include "shell/TobaruApp.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryStore.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QTemporaryDir>

#include <memory>

namespace tobaru
{

// The program over the 200,000-transaction generated library, open and shown offscreen.
struct LargeLibraryWindow {
    QTemporaryDir home;
    std::unique_ptr<TobaruApp> app;

    LargeLibraryWindow()
    {
        ensureBenchApplication();
        qputenv("HOME", home.path().toLocal8Bit());
        qputenv("XDG_DATA_HOME", (home.path() + "/data").toLocal8Bit());
        qputenv("XDG_CONFIG_HOME", (home.path() + "/config").toLocal8Bit());
        TobaruApp::Environment env = TobaruApp::systemEnvironment();
        QDir().mkpath(QFileInfo(env.dataFilePath).absolutePath());
        QFile file(env.dataFilePath);
        file.open(QIODevice::WriteOnly);
        file.write(LibraryStore::encode(LibraryGenerator::generate()));
        file.close();
        QSettings(env.settingsFilePath, QSettings::IniFormat).setValue(LibraryStore::unencryptedKey, true);
        env.passwordStore = [] { return std::make_unique<InMemoryPasswordStore>(); };
        env.legacyKeys = [] { return std::make_unique<InMemoryLegacyKeyStore>(); };
        env.clock = std::make_shared<BenchClock>();
        env.quitOnSignals = false;
        app = std::make_unique<TobaruApp>(std::move(env));
        app->start();
        app->showMainWindow();
        // The automatic backup due at the first frame is written before anything is timed.
        while (!app->backups()->isStarted()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        QApplication::processEvents();
    }
};

// The one such window of a benchmark run, made on first use.
inline LargeLibraryWindow& largeLibraryWindow()
{
    return keptForRun<LargeLibraryWindow>();
}

} // namespace tobaru
