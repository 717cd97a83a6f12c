#include "LargeLibraryWindow.h"
#include "frame/AppState.h"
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

void paintWindow()
{
    QApplication::processEvents();
    benchmark::DoNotOptimize(largeLibraryWindow().app->mainWindow()->grab());
}

// One report computed and shown over all dates: from choosing it in the list to the window
// painted. The screen alternates with another report, so every iteration redraws.
void BM_ShowReport(benchmark::State& state)
{
    ReportsView& view = reportsView();
    const auto kind = static_cast<ReportKind>(state.range(0));
    const ReportKind other = kind == ReportKind::tax ? ReportKind::cashFlow : ReportKind::tax;
    view.setReport(other);
    paintWindow();
    for (auto _ : state) {
        view.setReport(kind);
        paintWindow();
        state.PauseTiming();
        view.setReport(other);
        paintWindow();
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
        paintWindow();
    }
}
BENCHMARK(BM_SwitchReports)->Unit(benchmark::kMillisecond);

// Moving through the date ranges on the two reports that do most work per range.
void BM_SwitchRanges(benchmark::State& state)
{
    ReportsView& view = reportsView();
    view.setReport(static_cast<ReportKind>(state.range(0)));
    paintWindow();
    std::size_t next = 0;
    for (auto _ : state) {
        view.setRange(allCases<DateRangePreset>()[next++ % caseCount<DateRangePreset>]);
        paintWindow();
    }
    view.setRange(DateRangePreset::allTime);
    state.SetLabel(rawName(static_cast<ReportKind>(state.range(0))).data());
}
BENCHMARK(BM_SwitchRanges)
    ->Arg(static_cast<int>(ReportKind::spendingByCategory))
    ->Arg(static_cast<int>(ReportKind::incomeExpense))
    ->Arg(static_cast<int>(ReportKind::spendingByPayee))
    ->Arg(static_cast<int>(ReportKind::cashFlow))
    ->Unit(benchmark::kMillisecond);

} // namespace
