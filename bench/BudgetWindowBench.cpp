#include "LargeLibraryWindow.h"
#include "frame/AppState.h"
#include "frame/Screen.h"
#include "frame/SidebarItem.h"
#include "planning/BudgetTable.h"
#include "planning/BudgetView.h"
#include "shell/ContentView.h"
#include "shell/DetailView.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"

#include <QApplication>
#include <QPushButton>
#include <benchmark/benchmark.h>

using namespace tobaru;

namespace
{

// The budget's month step as a person waits for it: the arrow clicked in the real window over the
// 200,000-transaction library, then everything the event loop does before the window is idle
// (the screen's refresh, the layout it sets off, widgets let go, the paints) and a full paint.
// The month shown alternates between the current month, which holds only the budgeted lines,
// and the month before, which has activity in hundreds of categories: every step changes most
// rows, as stepping into and out of a busy month does.
void stepAndWait(QPushButton* arrow, MainWindow& window)
{
    arrow->click();
    for (int pass = 0; pass < 3; ++pass) {
        QCoreApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QApplication::processEvents();
    }
    benchmark::DoNotOptimize(window.grab());
}

BudgetView& shownBudget(LargeLibraryWindow& window)
{
    window.app->appState()->setSelection(SidebarItem::overview(SidebarItem::Kind::budget));
    QApplication::processEvents();
    auto* view = qobject_cast<BudgetView*>(window.app->mainWindow()->contentView()->detailView()->currentScreen());
    view->showThisMonth();
    QApplication::processEvents();
    return *view;
}

void BM_BudgetWindowMonthStep(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    BudgetView& view = shownBudget(window);
    MainWindow& main = *window.app->mainWindow();
    auto* previous = view.findChild<QPushButton*>(QStringLiteral("previousMonth"));
    auto* next = view.findChild<QPushButton*>(QStringLiteral("nextMonth"));
    bool back = true;
    for (auto _ : state) {
        stepAndWait(back ? previous : next, main);
        back = !back;
    }
    state.counters["rows"] = static_cast<double>(view.spendingTable()->lines().size());
}
BENCHMARK(BM_BudgetWindowMonthStep)->Unit(benchmark::kMillisecond)->Iterations(20);

} // namespace
