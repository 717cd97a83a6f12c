/*
 * Times a switch of the categories screen between expense and income kinds over a large generated
 * library. A fixture builds a file-less preview store from settings in a temporary directory and
 * loads the generated library into it. It hands the store, app state and clock to the view through
 * a ShellContext. The benchmark shows the view once, then each iteration flips the kind and
 * renders the widget.
 */
#include "BenchApplication.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "frame/ShellContext.h"
#include "money/Clock.h"
#include "planning/CategoriesView.h"
#include "store/LibraryStore.h"
#include "support/LibraryGenerator.h"

#include <QApplication>
#include <QSettings>
#include <QTemporaryDir>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

namespace
{

// A store without a file holding the 200,000-transaction generated library.
struct GeneratedLibraryStore {
    QTemporaryDir home;
    QSettings settings {home.filePath("settings.ini"), QSettings::IniFormat};
    BenchClock clock;
    std::unique_ptr<LibraryStore> store = LibraryStore::preview(settings, clock);
    AppState appState {false};

    GeneratedLibraryStore()
    {
        ensureBenchApplication();
        store->replaceLibrary(LibraryGenerator::generate());
    }

    ShellContext context() { return ShellContext {store.get(), &appState, nullptr, nullptr, &clock}; }
};

// The categories tree with year-to-date totals rebuilt and drawn, as after a switch of kind.
void BM_CategoriesTreeRedraw(benchmark::State& state)
{
    GeneratedLibraryStore& library = keptForRun<GeneratedLibraryStore>();
    CategoriesView view(library.context());
    view.resize(900, 700);
    view.show();
    QApplication::processEvents();
    CategoryKind kind = CategoryKind::expense;
    for (auto _ : state) {
        // Flipped before each call, so every setKind asks for the other kind; the first iteration
        // shows income.
        kind = kind == CategoryKind::expense ? CategoryKind::income : CategoryKind::expense;
        view.setKind(kind);
        benchmark::DoNotOptimize(view.grab());
    }
    state.counters["rows"] = double(view.rows().size());
}
BENCHMARK(BM_CategoriesTreeRedraw)->Unit(benchmark::kMillisecond);

} // namespace
