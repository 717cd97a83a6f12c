#include "BenchApplication.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "index/LibraryIndex.h"
#include "investing/InvestingView.h"
#include "investing/SecurityInspector.h"
#include "ops/LibraryOperations.h"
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

// From a new index to the overview drawn: totals, the holdings table, the inspector with its
// chart and donut, and a full paint.
void BM_InvestingOverviewRedraw(benchmark::State& state)
{
    LargePortfolio& portfolio = LargePortfolio::shared();
    int step = 0;
    for (auto _ : state) {
        state.PauseTiming();
        portfolio.editPrice(step++);
        state.ResumeTiming();
        QApplication::processEvents();
        benchmark::DoNotOptimize(portfolio.view->grab());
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
    SecurityInspector& inspector = *portfolio.view->inspector();
    bool flip = false;
    for (auto _ : state) {
        flip = !flip;
        portfolio.view->select(flip ? first : second);
        QApplication::processEvents();
        benchmark::DoNotOptimize(inspector.grab());
    }
    state.counters["points"] = static_cast<double>(library.securities[1].priceHistory.size());
}
BENCHMARK(BM_SecurityInspectorSwitch)->Unit(benchmark::kMillisecond);

} // namespace
