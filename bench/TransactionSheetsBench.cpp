#include "BenchApplication.h"
#include "LargeLibraryWindow.h"
#include "SheetHost.h"
#include "frame/ActiveSheet.h"
#include "frame/AppState.h"
#include "frame/ShellContext.h"
#include "index/LibraryIndex.h"
#include "kit/AmountField.h"
#include "money/Clock.h"
#include "reconcile/ReconcileTableModel.h"
#include "reconcile/ReconcileView.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterView.h"
#include "shell/MainWindow.h"
#include "store/LibraryStore.h"
#include "store/PlainUndoManager.h"
#include "support/LibraryGenerator.h"
#include "transactions/TransactionEditor.h"

#include <QApplication>
#include <QDialog>
#include <QElapsedTimer>
#include <QKeyEvent>
#include <QLineEdit>
#include <QSettings>
#include <QTableView>
#include <QTemporaryDir>
#include <QThread>
#include <QVBoxLayout>
#include <benchmark/benchmark.h>

#include <memory>

using namespace tobaru;

namespace
{

// The generated library, with 5,000 more payees (each on one entry), so the payee list runs
// into thousands.
struct LargeSheetHost : SheetHost {
    LargeSheetHost()
        : SheetHost(withManyPayees(LibraryGenerator::generate()))
    {
    }

    static Library withManyPayees(Library library)
    {
        const QUuid accountID = library.accounts[0].id;
        for (int i = 0; i < 5000; ++i) {
            Transaction t;
            t.id = QUuid::createUuid();
            t.accountID = accountID;
            t.date = Instant::fromSeconds(1600000000 + i * 60);
            t.payee
                = QStringLiteral("Store No. %1 %2").arg(i).arg(i % 2 ? QStringLiteral("East") : QStringLiteral("West"));
            t.amount = Decimal::fromCents(-100 - i);
            library.transactions.push_back(t);
        }
        return library;
    }
};

SheetHost& largeLibrary()
{
    return keptForRun<LargeSheetHost>();
}

// A split entry of a chequing-like account somewhere in the middle of the library.
QUuid someSplitEntry(const Library& library)
{
    for (std::size_t i = library.transactions.size() / 2; i < library.transactions.size(); ++i) {
        if (library.transactions[i].isSplit()) {
            return library.transactions[i].id;
        }
    }
    return library.transactions[0].id;
}

// From the route building the editor for an existing split entry to the sheet shown and drawn,
// with the index as every edit leaves it (its lookups not yet made).
void BM_OpenTransactionEditor(benchmark::State& state)
{
    SheetHost& host = largeLibrary();
    const QUuid entry = someSplitEntry(host.store->library());
    for (auto _ : state) {
        state.PauseTiming();
        // A fresh index, as after any edit.
        host.store->replaceLibrary(Library(host.store->library()));
        state.ResumeTiming();
        auto* editor = new TransactionEditor(host.context, entry, std::nullopt);
        std::unique_ptr<QDialog> dialog = SheetHost::present(editor);
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_OpenTransactionEditor)->Unit(benchmark::kMillisecond);

void typeKey(QWidget* target, int key, const QString& text = {})
{
    QKeyEvent press(QEvent::KeyPress, key, Qt::NoModifier, text);
    QApplication::sendEvent(target, &press);
}

// One keystroke in Payee: the suggestions worked out and the list updated. After an edit the
// index makes its payee memory again; the first keystroke is measured apart.
void BM_PayeeKeystroke(benchmark::State& state)
{
    SheetHost& host = largeLibrary();
    auto* editor = new TransactionEditor(host.context, std::nullopt, std::nullopt);
    std::unique_ptr<QDialog> dialog = SheetHost::present(editor);
    auto* payee = editor->findChild<QLineEdit*>(QStringLiteral("payee"));
    payee->setFocus();
    typeKey(payee, Qt::Key_unknown, QStringLiteral("s"));
    state.counters["payees"] = static_cast<double>(host.store->index()->payees().size());
    bool grow = true;
    for (auto _ : state) {
        if (grow) {
            typeKey(payee, Qt::Key_unknown, QStringLiteral("t"));
        } else {
            typeKey(payee, Qt::Key_Backspace);
        }
        grow = !grow;
        QApplication::processEvents();
    }
}
BENCHMARK(BM_PayeeKeystroke)->Unit(benchmark::kMillisecond);

constexpr unsigned long firstKeystrokeDelayMilliseconds = 150;

void BM_FirstPayeeKeystrokeAfterAnEdit(benchmark::State& state)
{
    SheetHost& host = largeLibrary();
    for (auto _ : state) {
        state.PauseTiming();
        host.store->replaceLibrary(Library(host.store->library()));
        auto* editor = new TransactionEditor(host.context, std::nullopt, std::nullopt);
        std::unique_ptr<QDialog> dialog = SheetHost::present(editor);
        auto* payee = editor->findChild<QLineEdit*>(QStringLiteral("payee"));
        payee->setFocus();
        // A person's first keystroke comes a moment after the sheet shows; the payee memory is
        // made off the window's thread meanwhile.
        QThread::msleep(firstKeystrokeDelayMilliseconds);
        state.ResumeTiming();
        typeKey(payee, Qt::Key_unknown, QStringLiteral("s"));
        QApplication::processEvents();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_FirstPayeeKeystrokeAfterAnEdit)->Unit(benchmark::kMillisecond)->Iterations(5);

// The editor's memo with one more character typed, so the next save changes the entry.
QLineEdit* editedMemo(TransactionEditor* editor)
{
    auto* memo = editor->findChild<QLineEdit*>(QStringLiteral("memo"));
    memo->setFocus();
    typeKey(memo, Qt::Key_unknown, QStringLiteral("x"));
    return memo;
}

// Save of an edited split entry: the upsert on a copy of the library, the store's comparison,
// the index rebuilt whole and the undo step.
void BM_SaveTransaction(benchmark::State& state)
{
    SheetHost& host = largeLibrary();
    const QUuid entry = someSplitEntry(host.store->library());
    for (auto _ : state) {
        state.PauseTiming();
        auto* editor = new TransactionEditor(host.context, entry, std::nullopt);
        std::unique_ptr<QDialog> dialog = SheetHost::present(editor);
        QLineEdit* memo = editedMemo(editor);
        state.ResumeTiming();
        typeKey(memo, Qt::Key_Return);
        QApplication::processEvents();
        state.PauseTiming();
        dialog.reset();
        state.ResumeTiming();
    }
}
BENCHMARK(BM_SaveTransaction)->Unit(benchmark::kMillisecond)->Iterations(10);

// Per iteration: the editor opened on `entry` with its memo changed (not timed), then Return,
// until every listener of the change has run, the closed sheet is deleted and the window is drawn.
void saveRepeatedly(benchmark::State& state, LargeLibraryWindow& window, const QUuid& entry)
{
    for (auto _ : state) {
        state.PauseTiming();
        window.app->appState()->setSheet(ActiveSheet::editTransaction(entry));
        untilPainted();
        auto* editor = shownSheet<TransactionEditor>(state, window);
        if (!editor) {
            break;
        }
        QLineEdit* memo = editedMemo(editor);
        untilPainted();
        state.ResumeTiming();
        typeKey(memo, Qt::Key_Return);
        // The sheet's closing and the screens' refresh run in the turns after the edit.
        untilPainted();
        state.PauseTiming();
        if (!sheetsGone(state, window)) {
            break;
        }
        state.ResumeTiming();
    }
}

// Save in the editor opened from an account's register, to the window drawn again with the
// register showing the change: the upsert, the index rebuilt, the sheet closed and the register
// refreshed and painted.
void BM_SaveToTheRegisterRedrawn(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    LibraryStore* store = window.app->store();
    AppState* appState = window.app->appState();
    const QUuid entry = someSplitEntry(store->library());
    appState->setSelection(SidebarItem::account(store->library().transactions.findById(entry)->accountID));
    QApplication::processEvents();
    saveRepeatedly(state, window, entry);
}
BENCHMARK(BM_SaveToTheRegisterRedrawn)->Unit(benchmark::kMillisecond)->Iterations(10);

// The window's register of the account, once the screen shown before it has faded out and gone
// (until then the window holds both).
RegisterView* registerOf(LargeLibraryWindow& window, const QUuid& accountID)
{
    QElapsedTimer waited;
    waited.start();
    while (waited.elapsed() < 5000) {
        const QList<RegisterView*> views = window.app->mainWindow()->findChildren<RegisterView*>();
        if (views.size() == 1 && views.front()->account().id == accountID) {
            return views.front();
        }
        QApplication::processEvents(QEventLoop::AllEvents, 20);
        QApplication::sendPostedEvents(nullptr, QEvent::DeferredDelete);
        QThread::msleep(5);
    }
    return nullptr;
}

// As BM_SaveToTheRegisterRedrawn, in the largest register (93,000 rows), the way a person gets
// there: the row selected, the editor opened on it, the memo changed, then Return; timed until
// every listener of the change (register, footer, sidebar, menus) has run and the window is
// drawn. `arg` 1: with a search narrowing the register.
void BM_SaveInTheLargestRegister(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    QUuid account;
    const ChangedLibrary largest(
        window, [&account](Library& library) { account = intoOneRegister(library, largestRegisterRows); });
    LibraryStore* store = window.app->store();
    AppState* appState = window.app->appState();
    appState->setSelection(SidebarItem::account(account));
    RegisterView* view = registerOf(window, account);
    if (!view) {
        state.SkipWithError("the largest register is not on show");
        return;
    }
    view->setSearchText(state.range(0) != 0 ? QStringLiteral("gro") : QString());
    QApplication::processEvents();
    const QUuid entry = view->model()->id(std::min(5, view->model()->rowCount() - 1));
    view->select({entry});
    QApplication::processEvents();
    saveRepeatedly(state, window, entry);
    state.counters["rows"] = static_cast<double>(store->index()->transactionsByAccount(account).size());
    state.counters["shown"] = view->model()->rowCount();
    view->setSearchText({});
}
BENCHMARK(BM_SaveInTheLargestRegister)->Arg(0)->Arg(1)->Unit(benchmark::kMillisecond)->Iterations(10);

// One tick in the window's reconciliation of the largest register, never reconciled before, so
// every one of its 93,000 entries is listed: Space on the keyboard's row, until the row and the
// figures are drawn again.
void BM_ReconcileTick(benchmark::State& state)
{
    LargeLibraryWindow& window = largeLibraryWindow();
    QUuid account;
    const ChangedLibrary largest(
        window, [&account](Library& library) { account = intoOneRegister(library, largestRegisterRows, true); });
    AppState* appState = window.app->appState();
    appState->setSelection(SidebarItem::account(account));
    appState->setSheet(ActiveSheet::reconcile(account));
    untilPainted();
    auto* view = shownSheet<ReconcileView>(state, window);
    if (!view) {
        return;
    }
    auto* table = view->findChild<QTableView*>(QStringLiteral("rows"));
    table->setFocus();
    table->setCurrentIndex(view->model()->index(3, ReconcileTableModel::tick));
    untilPainted();
    state.counters["rows"] = static_cast<double>(view->model()->rowCount());
    const QModelIndex row = table->currentIndex();
    const QVariant before = row.data(Qt::CheckStateRole);
    for (auto _ : state) {
        typeKey(table, Qt::Key_Space, QStringLiteral(" "));
        untilPainted();
    }
    if ((row.data(Qt::CheckStateRole) == before) == (state.iterations() % 2 == 1)) {
        state.SkipWithError("Space did not tick the row");
    }
    appState->setSheet(std::nullopt);
    untilPainted();
    sheetsGone(state, window);
}
BENCHMARK(BM_ReconcileTick)->Unit(benchmark::kMillisecond);

} // namespace
