#include "BenchApplication.h"
#include "frame/AppState.h"
#include "money/Clock.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryStore.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QDir>
#include <QFile>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

namespace
{

// The program over the 200,000-transaction generated library, open and shown offscreen.
struct LargeLibraryWindow {
    QTemporaryDir home;
    std::unique_ptr<TobaruApp> app;

    LargeLibraryWindow()
    {
        ensureOffscreenApplication();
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
        QApplication::processEvents();
    }
};

// From setting the selection to the new screen drawn: the route, the screen's refresh and a
// full paint of the window.
void BM_SwitchSidebarItem(benchmark::State& state)
{
    static LargeLibraryWindow window;
    std::vector<SidebarItem> items(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    const Library& library = window.app->store()->library();
    for (std::size_t i = 0; i < 3 && i < library.accounts.size(); ++i) {
        items.push_back(SidebarItem::account(library.accounts[i].id));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        window.app->appState()->setSelection(items[next++ % items.size()]);
        QApplication::processEvents();
        benchmark::DoNotOptimize(window.app->mainWindow()->grab());
    }
}
BENCHMARK(BM_SwitchSidebarItem)->Unit(benchmark::kMillisecond);

} // namespace
