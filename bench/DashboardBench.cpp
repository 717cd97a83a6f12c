#include "LargeLibraryWindow.h"
#include "dashboard/DashboardFigures.h"
#include "dashboard/DashboardView.h"
#include "frame/AppState.h"
#include "frame/ShellContext.h"
#include "index/LibraryIndex.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"
#include "store/LibraryStore.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

// The dashboard over the 200,000-transaction generated library, in the real window: what the
// user waits for when the dashboard first appears and after each edit.

namespace
{

DashboardView* dashboardOf(LargeLibraryWindow& window)
{
    window.app->appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::dashboard));
    QApplication::processEvents();
    return window.app->mainWindow()->findChild<DashboardView*>();
}

ShellContext contextOf(LargeLibraryWindow& window)
{
    // The window's dashboard was made with the same store, state and clock.
    ShellContext context;
    context.store = window.app->store();
    context.appState = window.app->appState();
    static BenchClock clock;
    context.clock = &clock;
    return context;
}

// The most recent plain expense of the library (this month's, with a category): in the recent
// transactions, this month's spending, its budget and the cash flow.
QUuid latestExpense(const Library& library)
{
    for (std::size_t i = library.transactions.size(); i-- > 0;) {
        const Transaction& t = library.transactions[i];
        if (t.categoryID && !t.transferAccountID && !t.isSplit() && t.amount.isNegative()) {
            return t.id;
        }
    }
    return library.transactions[0].id;
}

// An edit every card that shows this month must show: the entry's amount $10 more or less, in turn.
void editAmount(LibraryStore& store, const QUuid& id, int& edit)
{
    const Decimal change = ++edit % 2 ? Decimal(-10) : Decimal(10);
    store.mutate(QStringLiteral("Edit Transaction"), [&](Library& library) {
        if (const auto i = library.transactions.indexOfId(id)) {
            library.transactions.mutableAt(*i).amount += change;
        }
    });
}

// From making the screen to its first frame over a fresh index (nothing of it read yet), at the
// end of a month full of entries: every figure worked out and every card painted, the donut and
// the budget's actuals included.
void BM_DashboardFirstDraw(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    DashboardView* inWindow = dashboardOf(window);
    const QSize size = inWindow ? inWindow->size() : QSize(1100, 900);
    const ShellContext context = contextOf(window);
    // Another screen in the window, so nothing else reads the new index first.
    window.app->appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::categories));
    QApplication::processEvents();
    LibraryStore& store = *window.app->store();
    const QUuid id = latestExpense(store.library());
    int edit = 0;
    for (auto _ : state) {
        state.PauseTiming();
        editAmount(store, id, edit);
        QApplication::processEvents();
        state.ResumeTiming();
        showFreshScreen<DashboardView>(state, context, size);
    }
    state.counters["width"] = size.width();
}
BENCHMARK(BM_DashboardFirstDraw)->Unit(benchmark::kMillisecond);

// After an edit of this month's latest expense: with argument 0 the dashboard's refresh and
// repaint in the window once the store has its new index; with 1 the whole wait, the edit and
// the index rebuild included.
void BM_DashboardAfterEdit(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    if (!dashboardOf(window)) {
        state.SkipWithError("no dashboard in the window");
        return;
    }
    const bool wholePath = state.range(0) == 1;
    LibraryStore& store = *window.app->store();
    const QUuid id = latestExpense(store.library());
    int edit = 0;
    for (auto _ : state) {
        if (!wholePath) {
            state.PauseTiming();
        }
        editAmount(store, id, edit);
        if (!wholePath) {
            state.ResumeTiming();
        }
        untilPainted();
    }
}
BENCHMARK(BM_DashboardAfterEdit)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// The figures alone, once per index: what every refresh computes before any widget moves.
void BM_DashboardFigures(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    const std::shared_ptr<const LibraryIndex> index = window.app->store()->index();
    const BenchClock clock;
    const Formatting formatting;
    for (auto _ : state) {
        benchmark::DoNotOptimize(DashboardFigures::make(*index, clock.now(), clock.calendar(), u"CAD", formatting));
    }
}
BENCHMARK(BM_DashboardFigures)->Unit(benchmark::kMillisecond);

} // namespace
