#include "LargeLibraryWindow.h"
#include "frame/AppState.h"
#include "shell/MainWindow.h"
#include "shell/TobaruApp.h"
#include "store/LibraryStore.h"

#include <QApplication>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

namespace
{

// From setting the selection to the new screen drawn: the route, the screen's refresh and a
// window painted.
void BM_SwitchSidebarItem(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    std::vector<SidebarItem> items(SidebarItem::overviewItems().begin(), SidebarItem::overviewItems().end());
    const Library& library = window.app->store()->library();
    for (std::size_t i = 0; i < 3 && i < library.accounts.size(); ++i) {
        items.push_back(SidebarItem::account(library.accounts[i].id));
    }
    std::size_t next = 0;
    for (auto _ : state) {
        window.app->appState()->setSelection(items[next++ % items.size()]);
        untilPainted();
    }
}
BENCHMARK(BM_SwitchSidebarItem)->Unit(benchmark::kMillisecond);

} // namespace
