/*
 * Benchmarks single edits from LibraryOperations on one large generated library. measureEdit
 * copies the library, applies the edit and compares the copy with the original on every iteration,
 * so each timing includes the copy and the comparison. Each benchmark picks its target entries,
 * ids or edited values from the shared library before timing starts. The auto-enter and import
 * benchmarks instead build their own prepared libraries and time their operation on a fresh copy
 * per iteration.
 */
#include "ops/LibraryOperations.h"
#include "support/LibraryGenerator.h"

#include <benchmark/benchmark.h>

#include <functional>
#include <random>

using namespace tobaru;

namespace
{

using Ops = LibraryOperations;

// Generated once on first use and shared read-only, so every benchmark selects from the same
// entries.
const Library& largeLibrary()
{
    static const Library library = LibraryGenerator::generate();
    return library;
}

const Calendar& calendar()
{
    static const Calendar zone("America/Toronto");
    return zone;
}

// A transaction near the middle of the list that is (or is not) a transfer leg.
const Transaction& middleEntry(bool transfer)
{
    const Library& library = largeLibrary();
    // Scans from the middle to the end for the first entry of the requested kind that is not
    // split.
    for (std::size_t i = library.transactions.size() / 2; i < library.transactions.size(); ++i) {
        if (library.transactions[i].isTransfer() == transfer && !library.transactions[i].isSplit()) {
            return library.transactions[i];
        }
    }
    // When nothing from the middle on matches, the last entry is returned whatever its kind.
    return library.transactions.back();
}

// What the store does for every edit: copy the library, run the edit, compare with the original.
void measureEdit(benchmark::State& state, const std::function<void(Library&)>& edit)
{
    const Library& original = largeLibrary();
    bool changed = false;
    for (auto _ : state) {
        // Copying inside the loop gives every iteration the same starting library and makes the
        // copy part of the measured cost.
        Library copy = original;
        edit(copy);
        changed = !(copy == original);
        benchmark::DoNotOptimize(changed);
    }
    // changed holds only the last iteration's result; an edit that leaves the copy equal to the
    // original is reported as an error instead of a timing.
    if (!changed) {
        state.SkipWithError("the edit changed nothing");
    }
    state.counters["transactions"] = static_cast<double>(original.transactions.size());
}

} // namespace

static void BM_EditPlainTransaction(benchmark::State& state)
{
    Transaction edited = middleEntry(false);
    // Raising the amount by one makes upsert replace an existing id with different contents.
    edited.amount += Decimal(1);
    measureEdit(state, [&](Library& library) { Ops::upsert(library, edited); });
}
BENCHMARK(BM_EditPlainTransaction)->Unit(benchmark::kMillisecond);

static void BM_EditTransferLeg(benchmark::State& state)
{
    Transaction edited = middleEntry(true);
    edited.amount += Decimal(1);
    measureEdit(state, [&](Library& library) { Ops::upsert(library, edited); });
}
BENCHMARK(BM_EditTransferLeg)->Unit(benchmark::kMillisecond);

static void BM_MoveTransferToAnotherAccount(benchmark::State& state)
{
    Transaction edited = middleEntry(true);
    // Takes the first account that is neither side of the transfer, so the leg moves to a third
    // account.
    for (const Account& account : largeLibrary().accounts) {
        if (account.id != edited.accountID && account.id != edited.transferAccountID) {
            edited.transferAccountID = account.id;
            break;
        }
    }
    measureEdit(state, [&](Library& library) { Ops::upsert(library, edited); });
}
BENCHMARK(BM_MoveTransferToAnotherAccount)->Unit(benchmark::kMillisecond);

static void BM_NewTransfer(benchmark::State& state)
{
    Transaction entry = middleEntry(false);
    // A fresh id makes this an insert, and setting transferAccountID turns it into a transfer from
    // account 0 to account 1; the library needs at least two accounts.
    entry.id = QUuid::createUuid();
    entry.transferAccountID = largeLibrary().accounts[1].id;
    entry.accountID = largeLibrary().accounts[0].id;
    measureEdit(state, [&](Library& library) { Ops::upsert(library, entry); });
}
BENCHMARK(BM_NewTransfer)->Unit(benchmark::kMillisecond);

static void BM_DeleteTransferPair(benchmark::State& state)
{
    const QSet<QUuid> ids {middleEntry(true).id};
    measureEdit(state, [&](Library& library) { Ops::deleteTransactions(library, ids); });
}
BENCHMARK(BM_DeleteTransferPair)->Unit(benchmark::kMillisecond);

static void BM_SetClearedOnOne(benchmark::State& state)
{
    const Transaction& entry = middleEntry(false);
    // Cleared becomes reconciled and any other state becomes cleared, so the requested state
    // differs from the entry's own.
    const ClearedState state_
        = entry.cleared == ClearedState::cleared ? ClearedState::reconciled : ClearedState::cleared;
    const QSet<QUuid> ids {entry.id};
    measureEdit(state, [&](Library& library) { Ops::setCleared(library, state_, ids); });
}
BENCHMARK(BM_SetClearedOnOne)->Unit(benchmark::kMillisecond);

static void BM_ReconcileAccount(benchmark::State& state)
{
    const QUuid accountID = middleEntry(false).accountID;
    QSet<QUuid> ids;
    // The cleared entries of one account are gathered before timing; the entries counter reports
    // how many were passed.
    for (const Transaction& t : largeLibrary().transactions) {
        if (t.accountID == accountID && t.cleared == ClearedState::cleared) {
            ids.insert(t.id);
        }
    }
    measureEdit(state, [&](Library& library) {
        // middleEntry runs its scan inside the timed lambda on every iteration.
        Ops::reconcile(library, accountID, ids, middleEntry(false).date, Decimal::fromCents(-1234));
    });
    state.counters["entries"] = static_cast<double>(ids.size());
}
BENCHMARK(BM_ReconcileAccount)->Unit(benchmark::kMillisecond);

static void BM_EditAccount(benchmark::State& state)
{
    // Requires at least four accounts.
    Account account = largeLibrary().accounts[3];
    account.name += QStringLiteral(" (renamed)");
    measureEdit(state, [&](Library& library) { Ops::upsert(library, account); });
}
BENCHMARK(BM_EditAccount)->Unit(benchmark::kMillisecond);

static void BM_DeleteCategory(benchmark::State& state)
{
    // Dereferences the optional category, so the chosen entry must have one.
    const QUuid categoryID = *middleEntry(false).categoryID;
    measureEdit(state, [&](Library& library) { Ops::deleteCategory(library, categoryID); });
}
BENCHMARK(BM_DeleteCategory)->Unit(benchmark::kMillisecond);

static void BM_DeleteAccount(benchmark::State& state)
{
    const QUuid accountID = middleEntry(false).accountID;
    measureEdit(state, [&](Library& library) { Ops::deleteAccount(library, accountID); });
}
BENCHMARK(BM_DeleteAccount)->Unit(benchmark::kMillisecond);

static void BM_UpdatePrice(benchmark::State& state)
{
    const Security& security = largeLibrary().securities[0];
    // The middle entry of the price history, so the update targets a date already in it.
    const Instant date = security.priceHistory[security.priceHistory.size() / 2].date;
    measureEdit(
        state, [&](Library& library) { Ops::updatePrice(library, security.id, Decimal(42), date, calendar()); });
}
BENCHMARK(BM_UpdatePrice)->Unit(benchmark::kMillisecond);

static void BM_EnterReminder(benchmark::State& state)
{
    const QUuid reminderID = largeLibrary().scheduled[150].id;
    measureEdit(state,
        [&](Library& library) { Ops::enterScheduled(library, reminderID, std::nullopt, std::nullopt, calendar()); });
}
BENCHMARK(BM_EnterReminder)->Unit(benchmark::kMillisecond);

// Every reminder automatic and a year behind: the sweep stops at its limit of 1000 entries.
static void BM_ProcessAutoEnterYearBehind(benchmark::State& state)
{
    const Instant now = LibraryGeneratorOptions {}.end;
    Library behind = largeLibrary();
    for (std::size_t i = 0; i < behind.scheduled.size(); ++i) {
        // Each reminder becomes automatic with no end date and its next date one year earlier;
        // value() throws if the calendar gives no date.
        behind.scheduled.modify(i, [&](ScheduledTransaction& r) {
            r.autoEnter = true;
            r.nextDate = calendar().addingYears(r.nextDate, -1).value();
            r.endDate.reset();
        });
    }
    int entered = 0;
    for (auto _ : state) {
        // The prepared library is copied per iteration, and entered keeps the count from the last
        // run.
        Library copy = behind;
        entered = Ops::processAutoEnter(copy, now, calendar());
        benchmark::DoNotOptimize(copy == behind);
    }
    state.counters["reminders"] = static_cast<double>(behind.scheduled.size());
    state.counters["entered"] = entered;
}
BENCHMARK(BM_ProcessAutoEnterYearBehind)->Unit(benchmark::kMillisecond);

// 5,000 statement lines into an account of 50,000 entries: half of them copies of entries
// already there (dates moved up to two days, payees in capitals, some by import id).
static void BM_ImportStatement(benchmark::State& state)
{
    LibraryGeneratorOptions options;
    // No transfers, all entries moved into the first account, and every seventh gets an import id
    // such as FIT14 for index 14.
    options.transactions = 50'000;
    options.transferPercent = 0;
    Library library = LibraryGenerator::generate(options);
    const QUuid accountID = library.accounts[0].id;
    for (std::size_t i = 0; i < library.transactions.size(); ++i) {
        library.transactions.modify(i, [&](Transaction& t) {
            t.accountID = accountID;
            if (i % 7 == 0) {
                t.importID = QStringLiteral("FIT%1").arg(i);
            }
        });
    }

    // A fixed seed gives the same lines on every run; pick(n) draws uniformly from 0 to n - 1, so
    // n must be positive.
    std::mt19937_64 random(5);
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    std::vector<ImportedTransaction> lines;
    for (int i = 0; i < 5000; ++i) {
        const Transaction& source = library.transactions[pick(library.transactions.size())];
        ImportedTransaction line {QUuid::createUuid(), source.date, source.payee, source.amount, source.memo,
            source.checkNumber, std::nullopt, source.importID};
        if (i % 2 == 0) {
            // pick(5) gives 0 to 4 days minus 2, so 0 moves the date back two days and 4 moves it
            // forward two.
            line.date = line.date.addingSeconds(static_cast<std::int64_t>(pick(5)) * 86400 - 2 * 86400);
            line.payee = line.payee.toUpper();
        } else {
            // A new line: another amount on another day, no import id.
            line.amount = Decimal::fromCents(-static_cast<std::int64_t>(pick(100000)) - 1);
            // Moves the date forward 0 to 999 days.
            line.date = line.date.addingSeconds(static_cast<std::int64_t>(pick(1000)) * 86400);
            line.importID.reset();
            line.categoryName = QStringLiteral("Groceries");
        }
        lines.push_back(line);
    }

    int added = 0;
    for (auto _ : state) {
        // The lines are built once; only the library copy and the import run per iteration, and
        // added keeps the last result.
        Library copy = library;
        added = Ops::importTransactions(copy, lines, accountID, LibraryGeneratorOptions {}.end, calendar());
        benchmark::DoNotOptimize(copy == library);
    }
    state.counters["entries"] = static_cast<double>(library.transactions.size());
    state.counters["lines"] = static_cast<double>(lines.size());
    state.counters["added"] = added;
}
BENCHMARK(BM_ImportStatement)->Unit(benchmark::kMillisecond);
