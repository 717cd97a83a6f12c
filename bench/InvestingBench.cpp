#include "BenchApplication.h"
#include "LargeLibraryWindow.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "index/LibraryIndex.h"
#include "investing/InvestingView.h"
#include "investing/SecurityInspector.h"
#include "investing/UpdatePricesView.h"
#include "ops/LibraryOperations.h"
#include "shell/MainWindow.h"
#include "store/LibraryStore.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

// The investing screens over a portfolio of 40 securities, each with five years of daily
// prices (1,826 points), 5,000 investment entries across the investment accounts and 20,000
// other transactions.

namespace
{

constexpr std::size_t securityCount = 40;
constexpr std::size_t dailyPoints = 1826;

Library portfolioLibrary()
{
    LibraryGeneratorOptions options;
    options.transactions = 20'000;
    options.securities = securityCount;
    options.pricePointsPerSecurity = dailyPoints;
    options.investmentTransactions = 5000;
    Library library = LibraryGenerator::generate(options);
    // The generator spaces prices a week apart; these are daily, ending on its last day.
    constexpr std::int64_t day = 86400;
    for (std::size_t i = 0; i < library.securities.size(); ++i) {
        library.securities.modify(i, [&](Security& security) {
            for (qsizetype p = 0; p < security.priceHistory.size(); ++p) {
                security.priceHistory[p].date
                    = options.end.addingSeconds(-static_cast<std::int64_t>(security.priceHistory.size() - 1 - p) * day);
            }
        });
    }
    return library;
}

struct LargePortfolio {
    QTemporaryDir home;
    BenchClock clock;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<Preferences> preferences;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<AppState> appState;
    ShellContext context;
    std::unique_ptr<InvestingView> view;

    LargePortfolio()
    {
        ensureBenchApplication();
        settings = std::make_unique<QSettings>(home.filePath("settings.ini"), QSettings::IniFormat);
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(home.filePath("preferences.ini"), QSettings::IniFormat));
        store = LibraryStore::preview(*settings, clock);
        store->replaceLibrary(portfolioLibrary());
        appState = std::make_unique<AppState>(false);
        context = ShellContext {store.get(), appState.get(), nullptr, preferences.get(), &clock};
        view = std::make_unique<InvestingView>(context);
        view->resize(1280, 820);
        view->show();
        QApplication::processEvents();
    }

    static LargePortfolio& shared() { return keptForRun<LargePortfolio>(); }

    // An edit the overview must show (a new price), so the next drawing reads a new index
    // whose merged holdings are not made yet.
    void editPrice(int step)
    {
        const Security& security = store->library().securities[0];
        const QUuid id = security.id;
        const Decimal price = security.price + Decimal::fromCents(step % 2 == 0 ? 1 : -1);
        store->mutate(QStringLiteral("Update Prices"), [this, id, price](Library& library) {
            LibraryOperations::updatePrice(library, id, price, clock.now(), clock.calendar());
        });
    }
};

// From a new price to the overview drawn: the edit and the index rebuilt, totals, the holdings
// table, the inspector with its chart and donut, and the window painted.
void BM_InvestingOverviewRedraw(benchmark::State& state)
{
    LargePortfolio& portfolio = LargePortfolio::shared();
    int step = 0;
    for (auto _ : state) {
        portfolio.editPrice(step++);
        untilPainted();
    }
    state.counters["holdings"] = static_cast<double>(portfolio.store->index()->allHoldings().size());
}
BENCHMARK(BM_InvestingOverviewRedraw)->Unit(benchmark::kMillisecond);

// From choosing another security to its inspector drawn: the price chart over 1,826 points,
// the position and the allocation.
void BM_SecurityInspectorSwitch(benchmark::State& state)
{
    LargePortfolio& portfolio = LargePortfolio::shared();
    const Library& library = portfolio.store->library();
    const QUuid first = library.securities[1].id;
    const QUuid second = library.securities[2].id;
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        portfolio.view->select(flip ? first : second);
        untilPainted();
    }
    state.counters["points"] = static_cast<double>(library.securities[1].priceHistory.size());
}
BENCHMARK(BM_SecurityInspectorSwitch)->Unit(benchmark::kMillisecond);

// The window over the 200,000-transaction library with 200 securities, each held.
constexpr std::size_t manySecurities = 200;

// From the sidebar's click to the overview drawn in the window, over an index no screen has read
// yet (an edit elsewhere, not timed, comes first): totals, holdings, the inspector and its chart.
void BM_InvestingOverviewOpen(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    const ChangedLibrary portfolio(window, [](Library& library) { withSecurities(library, manySecurities, true); });
    AppState* appState = window.app->appState();
    LibraryStore& store = *window.app->store();
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        appState->setSelection(SidebarItem::overview(SidebarItem::Kind::categories));
        store.mutate(QStringLiteral("Edit Transaction"),
            [&](Library& library) { library.transactions.mutableAt(0).memo = QString::number(++edit); });
        QApplication::processEvents();
        state.ResumeTiming();
        appState->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
        untilPainted();
    }
    state.counters["securities"] = static_cast<double>(store.library().securities.size());
    state.counters["holdings"] = static_cast<double>(store.index()->allHoldings().size());
}
BENCHMARK(BM_InvestingOverviewOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

// The overview in the window with 200 securities after a new price: the edit, the index rebuilt,
// the overview brought up to date and the window drawn.
void BM_InvestingOverviewRefresh(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    const ChangedLibrary portfolio(window, [](Library& library) { withSecurities(library, manySecurities, true); });
    window.app->appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
    QApplication::processEvents();
    LibraryStore& store = *window.app->store();
    const BenchClock clock;
    int step = 0;
    for (auto _ : state) {
        const Security& security = store.library().securities[0];
        const QUuid id = security.id;
        const Decimal price = security.price + Decimal::fromCents(step++ % 2 == 0 ? 1 : -1);
        store.mutate(QStringLiteral("Update Prices"), [&](Library& library) {
            LibraryOperations::updatePrice(library, id, price, clock.now(), clock.calendar());
        });
        untilPainted();
    }
}
BENCHMARK(BM_InvestingOverviewRefresh)->Unit(benchmark::kMillisecond)->Iterations(5);

// From Update Prices chosen to its sheet drawn, in the window whose library holds 1,000
// securities: a row and a price field for each.
void BM_UpdatePricesOpen(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    const ChangedLibrary portfolio(window, [](Library& library) { withSecurities(library, 1000, false); });
    AppState* appState = window.app->appState();
    appState->setSelection(SidebarItem::overview(SidebarItem::Kind::investing));
    QApplication::processEvents();
    for (auto _ : state) {
        appState->setSheet(ActiveSheet::updatePrices());
        untilPainted();
        state.PauseTiming();
        if (!shownSheet<UpdatePricesView>(state, window)) {
            break;
        }
        appState->setSheet(std::nullopt);
        untilPainted();
        // A closed sheet left in the window would add its thousands of widgets to every opening.
        if (!sheetsGone(state, window)) {
            break;
        }
        state.ResumeTiming();
    }
    state.counters["securities"] = static_cast<double>(window.app->store()->library().securities.size());
}
BENCHMARK(BM_UpdatePricesOpen)->Unit(benchmark::kMillisecond)->Iterations(5);

} // namespace
