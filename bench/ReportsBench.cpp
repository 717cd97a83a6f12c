#include "LargeLibraryWindow.h"
#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "reports/ReportSettings.h"
#include "reports/ReportsView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"

#include <QApplication>
#include <benchmark/benchmark.h>

using namespace tobaru;

namespace
{

// The reports screen of the large library's window, shown over "All Dates".
ReportsView& reportsView()
{
    LargeLibraryWindow& window = largeLibraryWindow();
    window.app->appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::reports));
    QApplication::processEvents();
    auto* view = qobject_cast<ReportsView*>(window.app->mainWindow()->contentView()->detailView()->currentScreen());
    view->setRange(DateRangePreset::allTime);
    QApplication::processEvents();
    return *view;
}

// One report computed and shown over all dates: from choosing it in the list to the window
// painted. The screen alternates with another report, so every iteration redraws.
void BM_ShowReport(benchmark::State& state)
{
    ReportsView& view = reportsView();
    const auto kind = static_cast<ReportKind>(state.range(0));
    const ReportKind other = kind == ReportKind::tax ? ReportKind::cashFlow : ReportKind::tax;
    view.setReport(other);
    untilPainted();
    for (auto _ : state) {
        view.setReport(kind);
        untilPainted();
        state.PauseTiming();
        view.setReport(other);
        untilPainted();
        state.ResumeTiming();
    }
    state.SetLabel(rawName(kind).data());
}
BENCHMARK(BM_ShowReport)->DenseRange(0, 6)->Unit(benchmark::kMillisecond);

// Moving through the list one report after another, each shown over all dates.
void BM_SwitchReports(benchmark::State& state)
{
    ReportsView& view = reportsView();
    std::size_t next = 0;
    for (auto _ : state) {
        view.setReport(allCases<ReportKind>()[next++ % caseCount<ReportKind>]);
        untilPainted();
    }
}
BENCHMARK(BM_SwitchReports)->Unit(benchmark::kMillisecond);

// The first showing of a report as a person meets it: the program started with the report and
// "All Dates" remembered from an earlier run and its window settled, then Reports chosen in the
// sidebar, until the window is painted: the screen made in the whole window (shell, sidebar and
// the screen shown before it) with its chart card and table. Each iteration starts the program
// afresh, which is not timed.
void BM_ReportFirstShowing(benchmark::State& state)
{
    const auto kind = static_cast<ReportKind>(state.range(0));
    for (auto _ : state) {
        state.PauseTiming();
        auto window = std::make_unique<LargeLibraryWindow>([kind](Preferences& preferences) {
            ReportSettings remembered(preferences);
            remembered.setReport(kind);
            remembered.setRange(DateRangePreset::allTime);
        });
        state.ResumeTiming();
        window->app->appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::reports));
        untilPainted();
        state.PauseTiming();
        const auto* view
            = qobject_cast<ReportsView*>(window->app->mainWindow()->contentView()->detailView()->currentScreen());
        if (!view || !view->isVisible() || view->report() != kind || view->range() != DateRangePreset::allTime) {
            state.SkipWithError("the remembered report over all dates is not on show");
            break;
        }
        window.reset();
        state.ResumeTiming();
    }
    state.SetLabel(rawName(kind).data());
}
BENCHMARK(BM_ReportFirstShowing)->DenseRange(0, 6)->Unit(benchmark::kMillisecond)->Iterations(3);

// Choosing one date range on one report, from another range, until the window is painted: one
// row per report and range, "All Dates" (every month of the thirty years) among them. Net
// worth and the portfolio do not read the range.
void BM_SwitchToRange(benchmark::State& state)
{
    ReportsView& view = reportsView();
    const auto kind = static_cast<ReportKind>(state.range(0));
    const auto range = static_cast<DateRangePreset>(state.range(1));
    const DateRangePreset other
        = range == DateRangePreset::thisMonth ? DateRangePreset::lastMonth : DateRangePreset::thisMonth;
    view.setReport(kind);
    view.setRange(other);
    untilPainted();
    for (auto _ : state) {
        view.setRange(range);
        untilPainted();
        state.PauseTiming();
        view.setRange(other);
        untilPainted();
        state.ResumeTiming();
    }
    view.setRange(DateRangePreset::allTime);
    state.SetLabel((QString::fromLatin1(rawName(kind).data()) + u' ' + title(range)).toStdString());
}

void rangeRows(benchmark::internal::Benchmark* benchmark)
{
    for (const ReportKind kind : allCases<ReportKind>()) {
        if (usesDateRange(kind)) {
            for (const DateRangePreset range : allCases<DateRangePreset>()) {
                benchmark->Args({static_cast<int>(kind), static_cast<int>(range)});
            }
        }
    }
}
BENCHMARK(BM_SwitchToRange)->Apply(rangeRows)->Unit(benchmark::kMillisecond);

} // namespace
