#include "BenchApplication.h"
#include "frame/AppState.h"
#include "frame/ShellContext.h"
#include "index/LibraryIndex.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterView.h"
#include "store/InMemoryLegacyKeyStore.h"
#include "store/InMemoryPasswordStore.h"
#include "store/LibraryStore.h"
#include "store/PlainUndoManager.h"
#include "support/FixedClock.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QHash>
#include <QScrollBar>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

namespace
{

constexpr std::size_t registerEntries = 100'000;

// The 200,000-transaction generated library with plain entries of other accounts moved into
// its first account until that account holds 100,000 entries; the store holds it in memory.
struct LargeRegister {
    QTemporaryDir home;
    QSettings settings {home.filePath(QStringLiteral("settings.ini")), QSettings::IniFormat};
    FixedClock clock {Instant::fromSeconds(1772323200)};
    std::unique_ptr<LibraryStore> store;
    PlainUndoManager undo;
    AppState appState {false};
    ShellContext context;
    Account account;

    LargeRegister()
    {
        ensureBenchApplication();
        Library library = LibraryGenerator::generate();
        account = library.accounts[0];
        std::size_t held = 0;
        for (const Transaction& t : library.transactions) {
            held += t.accountID == account.id;
        }
        for (std::size_t i = 0; i < library.transactions.size() && held < registerEntries; ++i) {
            const Transaction& t = library.transactions[i];
            if (t.accountID != account.id && !t.transferAccountID) {
                library.transactions.modify(i, [this](Transaction& entry) { entry.accountID = account.id; });
                ++held;
            }
        }
        LibraryStore::Dependencies dependencies;
        dependencies.passwordStore = std::make_unique<InMemoryPasswordStore>();
        dependencies.legacyKeys = std::make_unique<InMemoryLegacyKeyStore>();
        dependencies.defaults = &settings;
        dependencies.clock = &clock;
        store = std::make_unique<LibraryStore>(std::move(dependencies));
        store->replaceLibrary(std::move(library));
        store->setUndoManager(&undo);
        context = ShellContext {store.get(), &appState, nullptr, nullptr, &clock};
    }

    std::unique_ptr<RegisterView> open() const
    {
        auto view = std::make_unique<RegisterView>(account, context, [] {});
        view->resize(1100, 800);
        view->show();
        QApplication::processEvents();
        view->table()->viewport()->repaint();
        return view;
    }
};

LargeRegister& large()
{
    return keptForRun<LargeRegister>();
}

// From making the screen to its rows drawn: the account's rows from the index, the default
// sort, the footer and one paint of the table.
void BM_RegisterOpen(benchmark::State& state)
{
    LargeRegister& r = large();
    for (auto _ : state) {
        std::unique_ptr<RegisterView> view = r.open();
        benchmark::DoNotOptimize(view.get());
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
    state.counters["rows"] = static_cast<double>(r.store->index()->transactionsByAccount(r.account.id).size());
}
BENCHMARK(BM_RegisterOpen)->Unit(benchmark::kMillisecond);

// One change of the "Show" filter and the table drawn again; alternates between all rows and
// the last 90 days.
void BM_RegisterChangeFilter(benchmark::State& state)
{
    std::unique_ptr<RegisterView> view = large().open();
    bool narrow = false;
    for (auto _ : state) {
        narrow = !narrow;
        view->setFilter(narrow ? RegisterFilter::last90 : RegisterFilter::all);
        view->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_RegisterChangeFilter)->Unit(benchmark::kMillisecond);

// One character typed into (or taken out of) the search field over all 100,000 rows.
void BM_RegisterSearchCharacter(benchmark::State& state)
{
    std::unique_ptr<RegisterView> view = large().open();
    const QString typed = QStringLiteral("gro");
    qsizetype length = 0;
    bool growing = true;
    for (auto _ : state) {
        length += growing ? 1 : -1;
        if (length == typed.size() || length == 0) {
            growing = !growing;
        }
        view->setSearchText(typed.left(length));
        view->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_RegisterSearchCharacter)->Unit(benchmark::kMillisecond);

// A header click: alternately by payee (text) and by balance, all rows.
void BM_RegisterResort(benchmark::State& state)
{
    std::unique_ptr<RegisterView> view = large().open();
    bool payee = false;
    for (auto _ : state) {
        payee = !payee;
        view->sortBy(payee ? RegisterColumn::payee : RegisterColumn::balance);
        view->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_RegisterResort)->Unit(benchmark::kMillisecond);

// How long a person takes from seeing the register to typing or clicking in it; work the
// register starts as it opens may use it.
constexpr int reachMilliseconds = 300;

void waitForAPerson()
{
    QElapsedTimer timer;
    timer.start();
    while (timer.elapsed() < reachMilliseconds) {
        QApplication::processEvents(QEventLoop::AllEvents, 10);
        QThread::msleep(5);
    }
}

// A click on the first row's badge: the edit with its undo step, the index rebuilt for the
// whole library, the register brought up to date and drawn; `arg` 1: while a search narrows
// the table, so the search runs again over the new index.
void BM_RegisterBadgeClick(benchmark::State& state)
{
    std::unique_ptr<RegisterView> view = large().open();
    if (state.range(0) != 0) {
        waitForAPerson();
        view->setSearchText(QStringLiteral("gro"));
    }
    // The first edit of a store pays once for what later edits reuse; it is not timed.
    view->toggleCleared(0);
    QApplication::processEvents();
    for (auto _ : state) {
        view->toggleCleared(0);
        QApplication::processEvents();
        view->table()->viewport()->repaint();
    }
}
BENCHMARK(BM_RegisterBadgeClick)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond);

// Times `act` in a register just opened (nothing of its search or sort made for this index
// before), a moment after the register is shown or at once. The open and the pause are not timed.
template <typename Act> void inAFreshRegister(benchmark::State& state, bool pause, Act act)
{
    LargeRegister& r = large();
    for (auto _ : state) {
        state.PauseTiming();
        std::unique_ptr<RegisterView> view = r.open();
        if (pause) {
            waitForAPerson();
        }
        state.ResumeTiming();
        act(*view);
        view->table()->viewport()->repaint();
        state.PauseTiming();
        view.reset();
        state.ResumeTiming();
    }
}

// The first character typed into the search field, a moment after the register is shown
// (`arg` 1) or at once (0).
void BM_RegisterFirstKeystroke(benchmark::State& state)
{
    inAFreshRegister(state, state.range(0) != 0, [](RegisterView& view) { view.setSearchText(QStringLiteral("g")); });
}
BENCHMARK(BM_RegisterFirstKeystroke)->Arg(1)->Arg(0)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first character typed after an edit made a new index (the badge click is not timed).
void BM_RegisterFirstKeystrokeAfterAnEdit(benchmark::State& state)
{
    std::unique_ptr<RegisterView> view = large().open();
    waitForAPerson();
    view->setSearchText(QStringLiteral("g"));
    view->setSearchText({});
    for (auto _ : state) {
        state.PauseTiming();
        view->toggleCleared(0);
        QApplication::processEvents();
        state.ResumeTiming();
        view->setSearchText(QStringLiteral("g"));
        view->table()->viewport()->repaint();
        state.PauseTiming();
        view->setSearchText({});
        state.ResumeTiming();
    }
}
BENCHMARK(BM_RegisterFirstKeystrokeAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

// The first click on a text column's header: by payee (`arg` 0) or by category (1).
void BM_RegisterFirstSortByText(benchmark::State& state)
{
    const RegisterColumn column = state.range(0) == 0 ? RegisterColumn::payee : RegisterColumn::category;
    inAFreshRegister(state, true, [column](RegisterView& view) { view.sortBy(column); });
}
BENCHMARK(BM_RegisterFirstSortByText)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(5);

// A page of scrolling; counts how many rows' texts were made per page.
void BM_RegisterScrollPage(benchmark::State& state)
{
    std::unique_ptr<RegisterView> view = large().open();
    QScrollBar* bar = view->table()->verticalScrollBar();
    const qint64 before = view->model()->formattedRows();
    std::int64_t pages = 0;
    for (auto _ : state) {
        bar->setValue(bar->value() + bar->pageStep() >= bar->maximum() ? 0 : bar->value() + bar->pageStep());
        view->table()->viewport()->repaint();
        ++pages;
    }
    state.counters["formattedPerPage"] = static_cast<double>(view->model()->formattedRows() - before)
        / static_cast<double>(std::max<std::int64_t>(pages, 1));
    state.counters["rowsOnScreen"] = static_cast<double>(bar->pageStep());
}
BENCHMARK(BM_RegisterScrollPage)->Unit(benchmark::kMillisecond);

} // namespace
