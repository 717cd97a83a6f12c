/*
 * Times the bills and budget planning screens, and the computations behind them, over one
 * generated library that is built once and kept for the run. LargePlanning holds a preview store
 * filled by the generator and the context that views are made from. Each benchmark reaches it
 * through keptForRun, and shownView likewise makes each view type once, so later benchmarks
 * inherit whatever horizon, category filter or month an earlier one left. Screen benchmarks let
 * the event loop do the work and then grab a full frame, while BM_Forecast and BM_BudgetLines call
 * the computations directly on the store's current index.
 */
#include "BenchApplication.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "index/LibraryIndex.h"
#include "money/Clock.h"
#include "planning/BalanceForecast.h"
#include "planning/BillsView.h"
#include "planning/BudgetPlan.h"
#include "planning/BudgetView.h"
#include "store/LibraryStore.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

// The planning screens over the 200,000-transaction generated library with its 300 reminders
// and 120 budget lines: what one redraw costs once the index is built (the redraw that
// follows every edit, a horizon change, a month step).

namespace
{

// A fixed instant and a fixed zone, so every run sees the same split between overdue and upcoming
// reminders and the same month boundaries.
class PlanningClock : public Clock
{
public:
    // The generated library's last day, so some reminders are overdue and most lie ahead.
    Instant now() const override { return Instant::fromSeconds(1772323200); }
    Calendar calendar() const override { return m_calendar; }

private:
    Calendar m_calendar {QByteArrayLiteral("America/Toronto")};
};

// The order of declaration sets the order of destruction, which runs in reverse. The context and
// its raw pointers go first. The store goes before the settings and clock passed to it. The
// temporary home is removed last, after both settings files are closed.
struct LargePlanning {
    QTemporaryDir home;
    PlanningClock clock;
    std::unique_ptr<QSettings> settings;
    std::unique_ptr<LibraryStore> store;
    std::unique_ptr<AppState> appState;
    std::unique_ptr<Preferences> preferences;
    ShellContext context;

    LargePlanning()
    {
        // Harmless when main() has already made the application, and it lets this fixture stand on
        // its own.
        ensureBenchApplication();
        settings = std::make_unique<QSettings>(home.filePath("settings.ini"), QSettings::IniFormat);
        preferences = std::make_unique<Preferences>(
            std::make_unique<QSettings>(home.filePath("preferences.ini"), QSettings::IniFormat));
        // The store starts as a preview over the ini settings and then has its whole library
        // replaced by the generated one.
        store = LibraryStore::preview(*settings, clock);
        store->replaceLibrary(LibraryGenerator::generate());
        appState = std::make_unique<AppState>(false);
        context = ShellContext {store.get(), appState.get(), nullptr, preferences.get(), &clock};
    }

    // The first call builds the store and generates the library; later calls return the same
    // object until closeBenchObjects().
    static LargePlanning& shared() { return keptForRun<LargePlanning>(); }
};

// The context is used only when the view is first made; later calls return the same view in its
// current state.
template <typename View> View& shownView(LargePlanning& planning)
{
    View& view = keptForRun<View>(planning.context);
    if (!view.isVisible()) {
        view.resize(1100, 900);
        view.show();
        // Lets the first show and layout finish before any timing starts.
        QApplication::processEvents();
    }
    return view;
}

// Recompute and repaint, as after an edit.
void redraw(Screen& view)
{
    // processEvents runs whatever markStale sets off, and grab then paints the whole view into an
    // image, so each iteration includes one full paint.
    view.markStale();
    QApplication::processEvents();
    benchmark::DoNotOptimize(view.grab());
}

void BM_BillsViewRedraw(benchmark::State& state)
{
    LargePlanning& planning = LargePlanning::shared();
    BillsView& view = shownView<BillsView>(planning);
    // Set before the loop and left untimed; the argument is the horizon in days, 30 or 90.
    view.setHorizonDays(static_cast<int>(state.range(0)));
    QApplication::processEvents();
    for (auto _ : state) {
        redraw(view);
    }
    // Read once after the loop, from the view's last state.
    state.counters["occurrences"] = static_cast<double>(view.upcoming().size());
}
BENCHMARK(BM_BillsViewRedraw)->Arg(30)->Arg(90)->Unit(benchmark::kMillisecond);

// From a horizon choice to the screen drawn with the new list and curve.
void BM_BillsViewHorizonSwitch(benchmark::State& state)
{
    LargePlanning& planning = LargePlanning::shared();
    BillsView& view = shownView<BillsView>(planning);
    bool longer = false;
    for (auto _ : state) {
        // Flips on every pass, so the horizon alternates 90, 30, 90 and the list and curve change
        // each time.
        longer = !longer;
        view.setHorizonDays(longer ? 90 : 30);
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_BillsViewHorizonSwitch)->Unit(benchmark::kMillisecond);

void BM_Forecast(benchmark::State& state)
{
    LargePlanning& planning = LargePlanning::shared();
    const std::shared_ptr<const LibraryIndex> index = planning.store->index();
    // Dereferenced without a check, so the generated library must yield a default account.
    const QUuid account = *BalanceForecast::defaultAccount(*index);
    const Calendar calendar = planning.clock.calendar();
    for (auto _ : state) {
        // The index never changes here, so each iteration repeats the same 90-day forecast from
        // the clock's fixed instant.
        benchmark::DoNotOptimize(BalanceForecast::forecast(*index, account, planning.clock.now(), 90, calendar));
    }
}
BENCHMARK(BM_Forecast)->Unit(benchmark::kMicrosecond);

void BM_BudgetViewRedraw(benchmark::State& state)
{
    LargePlanning& planning = LargePlanning::shared();
    BudgetView& view = shownView<BudgetView>(planning);
    // The argument 0 shows only the budgeted categories and 1 shows them all.
    view.setShowAllCategories(state.range(0) != 0);
    QApplication::processEvents();
    for (auto _ : state) {
        redraw(view);
    }
}
BENCHMARK(BM_BudgetViewRedraw)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// From a month step to the screen drawn with the other month's figures.
void BM_BudgetViewMonthStep(benchmark::State& state)
{
    LargePlanning& planning = LargePlanning::shared();
    BudgetView& view = shownView<BudgetView>(planning);
    // The view is shared, and BM_BudgetViewRedraw runs Arg(1) last, so the filter is set back to
    // budgeted categories here.
    view.setShowAllCategories(false);
    int step = -1;
    for (auto _ : state) {
        // step starts at -1, so the steps run +1, -1, +1 and the view alternates between its
        // starting month and the one after.
        step = -step;
        view.shift(step);
        QApplication::processEvents();
        benchmark::DoNotOptimize(view.grab());
    }
}
BENCHMARK(BM_BudgetViewMonthStep)->Unit(benchmark::kMillisecond);

void BM_BudgetLines(benchmark::State& state)
{
    LargePlanning& planning = LargePlanning::shared();
    const std::shared_ptr<const LibraryIndex> index = planning.store->index();
    const Calendar calendar = planning.clock.calendar();
    // The start of the current month in the Toronto calendar, fixed for every iteration.
    const Instant month = calendar.startOfMonth(planning.clock.now());
    for (auto _ : state) {
        benchmark::DoNotOptimize(BudgetPlan::lines(*index, month, true, calendar));
    }
}
BENCHMARK(BM_BudgetLines)->Unit(benchmark::kMicrosecond);

} // namespace
