#pragma once

#include "BenchApplication.h"
#include "WriteLibrary.h"
#include "backup/BackupController.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryStore.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QDialog>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSettings>
#include <QSize>
#include <QTemporaryDir>

#include <benchmark/benchmark.h>
#include <functional>
#include <memory>

namespace tobaru
{

// The 200,000-transaction generated library as its file holds it, made once per run.
inline const QByteArray& largeLibraryFile()
{
    // The library a person with decades of data has: 200,000 entries over thirty years.
    static const QByteArray file = LibraryStore::encode(LibraryGenerator::generate(writtenLibraryOptions(200'000)));
    return file;
}

// The program over the 200,000-transaction generated library, open and shown offscreen: the
// window main() makes, with its shell, sidebar and screens, over a data and settings folder of
// its own (so several may be open at once). `remember` writes to its preferences before it
// starts what a person's earlier runs left there.
struct LargeLibraryWindow {
    QTemporaryDir home;
    std::unique_ptr<TobaruApp> app;

    explicit LargeLibraryWindow(const std::function<void(Preferences&)>& remember = {})
    {
        ensureBenchApplication();
        TobaruApp::Environment env = TobaruApp::systemEnvironment();
        env.dataFilePath = LibraryStore::defaultFilePath(home.filePath(QStringLiteral("data")));
        env.settingsFilePath = home.filePath(QStringLiteral("config/Tobaru/Tobaru.conf"));
        QDir().mkpath(QFileInfo(env.dataFilePath).absolutePath());
        QFile file(env.dataFilePath);
        file.open(QIODevice::WriteOnly);
        file.write(largeLibraryFile());
        file.close();
        {
            Preferences preferences(std::make_unique<QSettings>(env.settingsFilePath, QSettings::IniFormat));
            preferences.setValue(LibraryStore::unencryptedKey, true);
            if (remember) {
                remember(preferences);
            }
        }
        env.passwordStore = [] { return std::make_unique<InMemoryPasswordStore>(); };
        env.legacyKeys = [] { return std::make_unique<InMemoryLegacyKeyStore>(); };
        env.clock = std::make_shared<BenchClock>();
        env.quitOnSignals = false;
        app = std::make_unique<TobaruApp>(std::move(env));
        app->start();
        // Measured at the size the window opens at on a common screen, whatever screen the run has.
        app->mainWindow()->resize(1280, 820);
        app->showMainWindow();
        // The automatic backup due at the first frame is written before anything is timed.
        while (!app->backups()->isStarted()) {
            QApplication::processEvents(QEventLoop::WaitForMoreEvents);
        }
        untilPainted();
    }
};

// The one such window of a benchmark run, made on first use.
inline LargeLibraryWindow& largeLibraryWindow()
{
    return keptForRun<LargeLibraryWindow>();
}

// The one sheet of type `Sheet` in the window, on show; null, and the benchmark stopped with an
// error, when there is none or a closed one was left in the window.
template <typename Sheet> Sheet* shownSheet(benchmark::State& state, LargeLibraryWindow& window)
{
    const QList<Sheet*> sheets = window.app->mainWindow()->findChildren<Sheet*>();
    if (sheets.size() != 1 || !sheets.front()->isVisible()) {
        state.SkipWithError(
            sheets.empty() ? "no sheet on show in the window" : "a closed sheet is still in the window");
        return nullptr;
    }
    return sheets.front();
}

// Whether every sheet the window opened is gone once closed (untilPainted() deletes what was
// queued for deletion): a closed sheet left in the window would be found by the next look-up
// instead of the one on show, and never paint. Stops the benchmark with an error when one is
// left.
inline bool sheetsGone(benchmark::State& state, LargeLibraryWindow& window)
{
    if (!window.app->mainWindow()->findChildren<QDialog*>(QStringLiteral("sheet")).isEmpty()) {
        state.SkipWithError("a closed sheet is still in the window");
        return false;
    }
    return true;
}

// Shows a screen made afresh at `size` and waits until it is painted: the wait of a screen's
// first showing. Taking it down is not timed: the window keeps a screen it has shown.
template <typename View> void showFreshScreen(benchmark::State& state, const ShellContext& context, QSize size)
{
    auto view = std::make_unique<View>(context);
    view->resize(size);
    view->show();
    untilPainted();
    state.PauseTiming();
    view.reset();
    state.ResumeTiming();
}

// For one benchmark, the window's library as `change` leaves it (put in without an undo step,
// every screen told); the window's own library again when it ends.
class ChangedLibrary
{
public:
    ChangedLibrary(LargeLibraryWindow& window, const std::function<void(Library&)>& change)
        : m_store(*window.app->store())
        , m_original(m_store.library())
    {
        Library changed = m_original;
        change(changed);
        m_store.replaceLibrary(std::move(changed));
        QApplication::processEvents();
    }
    ~ChangedLibrary()
    {
        m_store.replaceLibrary(std::move(m_original));
        QApplication::processEvents();
    }
    ChangedLibrary(const ChangedLibrary&) = delete;
    ChangedLibrary& operator=(const ChangedLibrary&) = delete;

private:
    LibraryStore& m_store;
    Library m_original;
};

// The register a person with decades of data lives in: 93,000 entries, a main chequing account
// that holds most of a library's everyday entries.
constexpr std::size_t largestRegisterRows = 93'000;

// Moves plain entries (no transfer legs) of the other accounts into the first account until it
// holds `rows`; `neverReconciled`: none of its entries reconciled yet, as in an account brought
// in from elsewhere and reconciled here for the first time. Returns the account.
inline QUuid intoOneRegister(Library& library, std::size_t rows, bool neverReconciled = false)
{
    const QUuid account = library.accounts[0].id;
    std::size_t held = 0;
    for (const Transaction& t : library.transactions) {
        held += t.accountID == account;
    }
    for (std::size_t i = 0; i < library.transactions.size(); ++i) {
        const Transaction& t = library.transactions[i];
        const bool moves = held < rows && t.accountID != account && !t.transferAccountID;
        const bool unreconciles
            = neverReconciled && (t.accountID == account || moves) && t.cleared == ClearedState::reconciled;
        if (moves || unreconciles) {
            library.transactions.modify(i, [&](Transaction& entry) {
                entry.accountID = account;
                if (unreconciles) {
                    entry.cleared = ClearedState::cleared;
                }
            });
            held += moves ? 1 : 0;
        }
    }
    return account;
}

// `count` securities in all: copies of the library's own (new ids and symbols, the same price
// histories), each held through copies of its original's investment entries.
inline void withSecurities(Library& library, std::size_t count, bool held)
{
    const std::size_t originals = library.securities.size();
    const std::size_t entries = library.investmentTransactions.size();
    for (std::size_t n = originals; n < count; ++n) {
        Security copy = library.securities[n % originals];
        const QUuid original = copy.id;
        copy.id = QUuid::createUuid();
        copy.symbol += QStringLiteral(".%1").arg(n / originals);
        copy.name += QStringLiteral(" (Class %1)").arg(n / originals);
        library.securities.push_back(copy);
        for (std::size_t i = 0; held && i < entries; ++i) {
            if (library.investmentTransactions[i].securityID == original) {
                InvestmentTransaction entry = library.investmentTransactions[i];
                entry.id = QUuid::createUuid();
                entry.securityID = copy.id;
                library.investmentTransactions.push_back(entry);
            }
        }
    }
}

} // namespace tobaru
