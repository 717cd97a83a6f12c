#include "index/LibraryIndex.h"

#include "index/PackedAmounts.h"
#include "index/SlotTable.h"
#include "model/AccountType.h"
#include "model/UuidTextOrder.h"
#include "money/Text.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <cstring>
#include <future>
#include <mutex>
#include <numeric>
#include <optional>
#include <system_error>
#include <vector>

namespace tobaru
{

namespace
{

constexpr std::uint32_t none = SlotTable::none;
// A category path holds the category and at most this many ancestors; the same bound stops
// the climb to a top-level category, so a cycle of parents ends.
constexpr int maxAncestors = 8;
// Slot 0 of the category slots stands for "no category".
constexpr std::uint32_t noCategorySlot = 0;

const QString uncategorizedName = QStringLiteral("Uncategorized");

// Positions 0..n-1 ordered by key, stably (equal keys keep position order): least significant
// digit radix sort, 11 bits a pass over only the bits the keys use. Keys travel with their
// positions so that every pass reads and writes front to back.
std::vector<std::uint32_t> radixOrder(const std::vector<std::uint32_t>& keys)
{
    struct Item {
        std::uint32_t key;
        std::uint32_t position;
    };
    const std::size_t n = keys.size();
    std::vector<Item> items(n);
    std::uint32_t used = 0;
    for (std::size_t i = 0; i < n; ++i) {
        items[i] = {keys[i], static_cast<std::uint32_t>(i)};
        used |= keys[i];
    }
    constexpr int digitBits = 11;
    constexpr std::uint32_t digitMask = (1u << digitBits) - 1;
    std::vector<Item> scratch(n);
    std::vector<std::uint32_t> counts(std::size_t {1} << digitBits);
    for (int shift = 0; shift < 32 && (used >> shift) != 0; shift += digitBits) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (const Item& item : items) {
            ++counts[(item.key >> shift) & digitMask];
        }
        std::uint32_t start = 0;
        for (std::uint32_t& count : counts) {
            start += std::exchange(count, start);
        }
        for (const Item& item : items) {
            scratch[counts[(item.key >> shift) & digitMask]++] = item;
        }
        items.swap(scratch);
    }
    std::vector<std::uint32_t> order(n);
    for (std::size_t i = 0; i < n; ++i) {
        order[i] = items[i].position;
    }
    return order;
}

// Positions 0..n-1 ordered by `less`, a strict total order that agrees with date order: radix
// sorted by whole seconds, then each run of one second by insertion when it is short, as in any
// ledger, and by a comparison sort when it is long (an import that stamps every entry with one
// instant). Dates a century apart or more take a comparison sort.
constexpr std::ptrdiff_t longestInsertionRun = 32;

template <typename Less> std::vector<std::uint32_t> sortedByDateThen(const std::vector<Instant>& dates, Less less)
{
    const std::size_t n = dates.size();
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    if (n == 0) {
        return order;
    }
    const auto [lowest, highest] = std::minmax_element(dates.begin(), dates.end());
    const std::int64_t first = lowest->microseconds();
    constexpr std::int64_t century = 100LL * 366 * 86400 * 1'000'000;
    if (highest->microseconds() - first >= century) {
        std::sort(order.begin(), order.end(), less);
        return order;
    }
    std::vector<std::uint32_t> seconds(n);
    for (std::size_t i = 0; i < n; ++i) {
        seconds[i]
            = static_cast<std::uint32_t>(static_cast<std::uint64_t>(dates[i].microseconds() - first) / 1'000'000u);
    }
    if (!std::is_sorted(seconds.begin(), seconds.end())) {
        order = radixOrder(seconds);
    }
    for (auto run = order.begin(); run != order.end();) {
        auto runEnd = run + 1;
        while (runEnd != order.end() && seconds[*runEnd] == seconds[*run]) {
            ++runEnd;
        }
        if (runEnd - run > longestInsertionRun) {
            std::sort(run, runEnd, less);
        } else {
            for (auto i = run + 1; i < runEnd; ++i) {
                const std::uint32_t moving = *i;
                auto j = i;
                for (; j != run && less(moving, *(j - 1)); --j) {
                    *j = *(j - 1);
                }
                *j = moving;
            }
        }
        run = runEnd;
    }
    return order;
}

// How many items ahead a memory-bound loop asks for what it will read.
constexpr std::size_t lookAhead = 8;

// From this many entries the category lines are laid out on a thread of their own while the
// registers are walked; below it a second thread costs more than it saves.
constexpr std::size_t categoriesApartFrom = 16'384;

void prefetch(const void* address)
{
    __builtin_prefetch(address);
}

// Every cache line of an object.
template <typename T> void prefetchObject(const T* object)
{
    const auto* bytes = reinterpret_cast<const char*>(object);
    for (std::size_t offset = 0; offset < sizeof(T); offset += 64) {
        __builtin_prefetch(bytes + offset);
    }
}

// A shared text's header (its reference count) sits just before its characters. Only an
// address is formed: a prefetch never reads memory it may not.
void prefetchText(const QString& text)
{
    const auto characters = reinterpret_cast<std::uintptr_t>(text.constData());
    __builtin_prefetch(reinterpret_cast<const void*>(characters - sizeof(QArrayData)));
}

// Making a calendar reads its zone's rules, so the empty index's one is made once.
const Calendar& emptyIndexCalendar()
{
    static const Calendar utc = Calendar::utc();
    return utc;
}

// Groups `items` by a bucket number, keeping their order inside each bucket. Returns the
// bucket starts (one more than there are buckets) and fills `grouped`.
template <typename Item, typename BucketOf>
std::vector<std::uint32_t> groupByBucket(
    const std::vector<Item>& items, std::size_t buckets, BucketOf bucketOf, std::vector<Item>& grouped)
{
    std::vector<std::uint32_t> starts(buckets + 1, 0);
    for (const Item& item : items) {
        ++starts[bucketOf(item) + 1];
    }
    std::partial_sum(starts.begin(), starts.end(), starts.begin());
    std::vector<std::uint32_t> next(starts.begin(), starts.end() - 1);
    grouped.resize(items.size());
    for (const Item& item : items) {
        grouped[next[bucketOf(item)]++] = item;
    }
    return starts;
}

struct Position {
    Decimal shares;
    Decimal basis;
    Decimal realized;
};

void sortByMarketValue(QList<Holding>& holdings)
{
    std::sort(holdings.begin(), holdings.end(), [](const Holding& a, const Holding& b) {
        const Decimal x = a.marketValue();
        const Decimal y = b.marketValue();
        return x != y ? x > y : uuidTextLess(a.securityID, b.securityID);
    });
}

// How an entry changes the shares held of its security: purchases and transfers in add their
// quantity, sales and transfers out take at most what is held.
Decimal shareChange(const InvestmentTransaction& entry, const Decimal& held)
{
    switch (entry.action) {
    case InvestmentAction::buy:
    case InvestmentAction::reinvest:
    case InvestmentAction::sharesIn:
        return entry.shares;
    case InvestmentAction::sell:
    case InvestmentAction::sharesOut:
        return -std::min(entry.shares, held);
    case InvestmentAction::dividend:
    case InvestmentAction::interest:
        break;
    }
    return Decimal();
}

// The holdings that entries already in date order (equal dates in library order) leave.
QList<Holding> walkHoldings(std::span<const InvestmentTransaction* const> entries,
    const QHash<QUuid, Security>& securities, std::optional<Instant> asOf)
{
    QHash<QUuid, Position> positions;
    for (const InvestmentTransaction* entry : entries) {
        if (!entry->securityID) {
            continue;
        }
        Position& p = positions[*entry->securityID];
        const Decimal change = shareChange(*entry, p.shares);
        switch (entry->action) {
        case InvestmentAction::buy:
            p.basis += change * entry->price + entry->commission;
            break;
        case InvestmentAction::reinvest:
        case InvestmentAction::sharesIn:
            p.basis += change * entry->price;
            break;
        case InvestmentAction::dividend:
        case InvestmentAction::interest:
            break;
        case InvestmentAction::sell:
        case InvestmentAction::sharesOut: {
            const Decimal sold = -change;
            const Decimal cost = p.shares > Decimal() ? p.basis * sold / p.shares : Decimal();
            if (entry->action == InvestmentAction::sell) {
                p.realized += sold * entry->price - entry->commission - cost;
            }
            p.basis -= cost;
            break;
        }
        }
        p.shares += change;
    }
    QList<Holding> holdings;
    for (auto it = positions.cbegin(); it != positions.cend(); ++it) {
        const auto security = securities.constFind(it.key());
        const Position& p = it.value();
        if (security == securities.cend() || (p.shares.isZero() && p.realized.isZero())) {
            continue;
        }
        const Decimal price = asOf ? security->priceOn(*asOf) : security->price;
        holdings.append(Holding {it.key(), p.shares, p.basis.rounded(2, RoundingMode::plain), price,
            p.realized.rounded(2, RoundingMode::plain)});
    }
    sortByMarketValue(holdings);
    return holdings;
}

Decimal marketValueOf(const QList<Holding>& holdings)
{
    return sum(holdings, [](const Holding& h) { return h.marketValue(); });
}

// The shares an account's entries leave per security, walked forward through cut-offs that
// only grow: the market value of the positions at each, without their costs.
class ShareWalk
{
public:
    explicit ShareWalk(std::span<const InvestmentTransaction* const> entries)
        : m_entries(entries)
    {
    }

    // Applies the entries dated no later than `until`.
    void advance(Instant until)
    {
        for (; m_next < m_entries.size() && m_entries[m_next]->date <= until; ++m_next) {
            const InvestmentTransaction& entry = *m_entries[m_next];
            if (entry.securityID) {
                Decimal& held = m_shares[*entry.securityID];
                held += shareChange(entry, held);
            }
        }
    }
    std::size_t applied() const { return m_next; }

    // Shares times the price at `at`, over the securities that exist.
    Decimal marketValue(const QHash<QUuid, Security>& securities, Instant at) const
    {
        Decimal total;
        for (auto it = m_shares.cbegin(); it != m_shares.cend(); ++it) {
            const auto security = securities.constFind(it.key());
            if (security != securities.cend() && !it->isZero()) {
                total += *it * security->priceOn(at);
            }
        }
        return total;
    }

private:
    std::span<const InvestmentTransaction* const> m_entries;
    std::size_t m_next = 0;
    QHash<QUuid, Decimal> m_shares;
};

} // namespace

struct LibraryIndex::Data {
    Library library;
    Instant now;
    // The last whole second of the day of `now`: what is dated no later counts as current.
    Instant endOfToday;
    QLocale locale;

    QHash<QUuid, Account> accounts;
    QHash<QUuid, Category> categories;
    QHash<QUuid, Security> securities;
    QHash<QUuid, QString> categoryPaths;

    // ---- Entries in library order, with their hot fields in flat arrays: the build reads
    // each entry once and works on these.
    std::vector<const Transaction*> entries;
    std::vector<Instant> entryDates;
    // Amounts and cleared states are read by the build alone (afterwards the entries answer), and
    // by the next index made after an edit, which takes unchanged entries' fields from here.
    PackedAmounts entryAmounts;
    std::vector<ClearedState> entryCleared;
    std::vector<std::uint32_t> entryAccount;

    // ---- Accounts: one slot per distinct id of the library's accounts (first occurrence
    // order), then one per unknown id that entries name.
    SlotTable accountSlotByID;
    std::vector<QUuid> accountSlotIDs;
    std::size_t knownAccountSlots = 0;
    // The entries of slot s are registerEntries[registerStart[s] .. registerStart[s + 1]), in
    // register order for known slots and library order for unknown ones.
    std::vector<std::uint32_t> registerStart;
    std::vector<const Transaction*> registerEntries;
    // Their dates, position by position, for the register's passes that read only dates.
    std::vector<Instant> registerDates;
    // The running balance at each register position of the known slots (which come first).
    PackedAmounts registerBalances;
    Decimal registerBalance(std::size_t p) const { return registerBalances[p]; }
    struct CashFigures {
        // The opening balance the register walk started from.
        Decimal opening;
        Decimal ending;
        Decimal current;
        Decimal cleared;
        Decimal reconciled;
    };
    // Per known slot.
    std::vector<CashFigures> figures;
    // Every entry position in register order across all accounts (so by date). The index made
    // after an edit starts from it and places afresh only the entries the edit touched.
    std::vector<std::uint32_t> walk;

    // ---- Investments: each account id's entries by date (equal dates in library order), and
    // the cash of the first k of them at [k].
    struct InvestmentLedger {
        std::vector<const InvestmentTransaction*> entries;
        std::vector<Decimal> cashBefore;
        // The market value of the positions every entry leaves, whatever its date.
        Decimal endingMarketValue;
    };
    QHash<QUuid, InvestmentLedger> investmentLedgers;
    // Per known slot, the account's ledger in investmentLedgers, or null.
    std::vector<const InvestmentLedger*> slotLedgers;
    QHash<QUuid, QList<Holding>> holdings;
    // The account's cash at register position p of known slot `slot`: the register's walk
    // and the cash of the investment entries dated no later than the entry.
    Decimal cashAfter(std::uint32_t slot, std::size_t p) const;

    // ---- Categories: slot 0 is "no category", then one slot per distinct id of the library's
    // categories, then the ids that lines or parents name without a category.
    SlotTable categorySlotByID;
    std::vector<QUuid> categorySlotIDs;
    // topLevelID of each slot's id, as a slot.
    std::vector<std::uint32_t> topSlot;
    // 1 for an income category, 0 for an expense category, -1 for an id that names none.
    std::vector<signed char> slotKind;
    // Known slots whose top-level slot is s: topMembers[topMembersStart[s] .. [s + 1]).
    std::vector<std::uint32_t> topMembersStart;
    std::vector<std::uint32_t> topMembers;

    // ---- Category lines in library order (entry by entry, split lines in order). A line's
    // date is its entry's, kept beside it: the reports' loops over every line read it first.
    PackedAmounts lineAmount;
    std::vector<std::uint32_t> lineEntry;
    std::vector<std::uint32_t> lineCategory;
    std::vector<bool> lineIsIncome;
    std::vector<Instant> lineDates;
    Instant lineDate(std::size_t line) const { return lineDates[line]; }
    // The first line of each entry (one more than there are entries): read by the build, and by
    // the next index made after an edit, which copies the lines of unchanged entries.
    std::vector<std::uint32_t> firstLine;
    // The lines of category slot s, by date: slotLines[slotLineStart[s] .. [s + 1]), with their
    // dates alongside for searching.
    std::vector<std::uint32_t> slotLineStart;
    std::vector<std::uint32_t> slotLines;
    std::vector<Instant> slotLineDates;

    // Entry dates and opening dates, when there are any.
    std::optional<Instant> firstDataDate;
    std::optional<Instant> lastDataDate;
    int uncategorizedCount = 0;

    // ---- Built on first use, once: lookups of entries by id, everything about payees and the
    // tag list serve the editor, statement imports, filters and one report, not the figures
    // redrawn after every edit, so no edit waits for them. std::call_once keeps concurrent
    // first readers safe; the index stays a value that never changes as seen from outside.
    struct EntryLookup {
        // Entry position by id; the last of a repeated id wins.
        SlotTable byID;
        // When ids repeat, the running balances by id, as a walk of each account in library
        // order leaves them (the last written wins).
        bool repeatedIDs = false;
        QHash<QUuid, Decimal> runningBalanceByRepeatedID;
    };
    mutable std::once_flag entryLookupBuilt;
    mutable EntryLookup entryLookupData;
    const EntryLookup& entryLookup() const;

    // The register position of each entry of a known account, else `none`: only running
    // balances by id read it.
    mutable std::once_flag registerPositionsBuilt;
    mutable std::vector<std::uint32_t> registerPositionOfEntryData;
    const std::vector<std::uint32_t>& registerPositionOfEntry() const;

    struct PayeeIndex {
        // Payee texts as written, one slot per distinct text, and each entry's slot.
        SlotTable slotByText;
        std::vector<QString> texts;
        std::vector<std::uint32_t> ofEntry;
        // The slot whose text names a payee's spending total (the empty payee's is "(No Payee)").
        std::vector<std::uint32_t> totalSlot;
        // The remembered entry's position per payee key.
        QHash<QString, std::uint32_t> memory;
        // The remembered entries' payees, sorted by name.
        QStringList names;

        std::uint32_t add(const QString& text);
    };
    mutable std::once_flag payeeIndexBuilt;
    mutable PayeeIndex payeeIndexData;
    const PayeeIndex& payeeIndex() const;

    // Every tag used, once, in plain order.
    mutable std::once_flag tagsBuilt;
    mutable QStringList tagList;
    const QStringList& tags() const;

    // The holdings of all accounts merged per security: the investing overview, its inspector
    // and the account views read them on every redraw, so they are merged once per index.
    mutable std::once_flag allHoldingsBuilt;
    mutable QList<Holding> allHoldingsList;

    Data(Library library, Instant now, const Calendar& calendar, const QLocale& locale, const Data* previous);

    void buildLookups();
    void buildCategories();
    // Fields of the entries `previous` holds at the same positions are taken from its arrays.
    void buildEntries(const Data* previous);
    // The lines of the entries `previous` holds at the same positions are copied from it.
    void buildLines(const Data* previous);
    // Puts every entry position in register order across all accounts into `walk`.
    void orderEntries(const Data* previous);
    void buildRegisters();
    void buildCategoryIndex();
    void buildInvestments();

    // Register order: by date, then at one instant the larger amount first, then payee in
    // plain order, then library order. A strict total order of entry positions.
    bool registerLess(std::uint32_t a, std::uint32_t b) const
    {
        if (entryDates[a] != entryDates[b]) {
            return entryDates[a] < entryDates[b];
        }
        const Decimal amountA = entryAmounts[a];
        const Decimal amountB = entryAmounts[b];
        if (amountA != amountB) {
            return amountA > amountB;
        }
        const int payeeOrder = Text::comparePlain(entries[a]->payee, entries[b]->payee);
        return payeeOrder != 0 ? payeeOrder < 0 : a < b;
    }
    std::optional<std::vector<std::uint32_t>> carriedWalk(const Data& previous) const;
    // Whether the previous index read the very entry at this position, one of its first `kept`:
    // it is alive while this one is built, so the same address is the same, unchanged entry.
    bool unchangedAt(const Data* previous, std::size_t kept, std::size_t position) const
    {
        return position < kept && previous->entries[position] == entries[position];
    }

    QList<CategoryTotal> categoryTotals(
        DateInterval interval, bool rollUp, bool income, const LibraryIndex& index) const;

    // An account's balance at each of the instants, which ascend.
    std::vector<Decimal> balancesAt(const Account& account, std::span<const Instant> instants) const;

    void noteDataDate(Instant date)
    {
        if (!firstDataDate) {
            firstDataDate = lastDataDate = date;
        } else if (date < *firstDataDate) {
            firstDataDate = date;
        } else if (date > *lastDataDate) {
            lastDataDate = date;
        }
    }

    std::uint32_t entryPosition(const QUuid& id) const
    {
        return entryLookup().byID.find(SlotTable::hash(id), [&](std::uint32_t p) { return entries[p]->id == id; });
    }

    std::uint32_t accountSlot(const QUuid& id) const
    {
        return accountSlotByID.find(
            SlotTable::hash(id), [&](std::uint32_t slot) { return accountSlotIDs[slot] == id; });
    }
    // The slot of an id, made when it has none.
    std::uint32_t addAccountSlot(const QUuid& id)
    {
        const auto slot = static_cast<std::uint32_t>(accountSlotIDs.size());
        const std::uint32_t found = accountSlotByID.emplace(
            SlotTable::hash(id), slot, [&](std::uint32_t s) { return accountSlotIDs[s] == id; });
        if (found == slot) {
            accountSlotIDs.push_back(id);
        }
        return found;
    }

    std::uint32_t categorySlot(const QUuid& id) const
    {
        return categorySlotByID.find(
            SlotTable::hash(id), [&](std::uint32_t slot) { return categorySlotIDs[slot] == id; });
    }
    std::uint32_t addCategorySlot(const QUuid& id)
    {
        const auto slot = static_cast<std::uint32_t>(categorySlotIDs.size());
        const std::uint32_t found = categorySlotByID.emplace(
            SlotTable::hash(id), slot, [&](std::uint32_t s) { return categorySlotIDs[s] == id; });
        if (found == slot) {
            categorySlotIDs.push_back(id);
            topSlot.push_back(slot);
            const auto category = categories.constFind(id);
            slotKind.push_back(category == categories.cend() ? -1 : category->kind == CategoryKind::income ? 1 : 0);
        }
        return found;
    }
    std::uint32_t addCategorySlot(const std::optional<QUuid>& id) { return id ? addCategorySlot(*id) : noCategorySlot; }

    static bool sameText(const QString& a, const QString& b)
    {
        return a.size() == b.size()
            && (a.constData() == b.constData()
                || std::memcmp(a.constData(), b.constData(), static_cast<std::size_t>(a.size()) * sizeof(QChar)) == 0);
    }

    std::span<const std::uint32_t> linesOf(std::uint32_t slot, DateInterval interval) const
    {
        const auto first = slotLineDates.begin() + slotLineStart[slot];
        const auto last = slotLineDates.begin() + slotLineStart[slot + 1];
        const auto from = std::lower_bound(first, last, interval.start);
        const auto to = std::upper_bound(from, last, interval.end);
        return std::span(slotLines).subspan(
            static_cast<std::size_t>(from - slotLineDates.begin()), static_cast<std::size_t>(to - from));
    }
};

LibraryIndex::Data::Data(
    Library library_, Instant now_, const Calendar& calendar, const QLocale& locale_, const Data* previous)
    : library(std::move(library_))
    , now(now_)
    , endOfToday(calendar.endOfDay(now_))
    , locale(locale_)
{
    buildLookups();
    buildCategories();
    buildEntries(previous);
    orderEntries(previous);
    // The category lines and their index by date on one side, the registers and investments
    // on the other: both read the entries, their flat arrays and their order, and neither
    // writes what the other reads, so a long library builds them at once. (Leaving early, the
    // lines' future waits for its thread.)
    const auto buildCategoryPart = [this, previous] {
        buildLines(previous);
        buildCategoryIndex();
    };
    std::future<void> categoryPart;
    if (entries.size() >= categoriesApartFrom) {
        try {
            categoryPart = std::async(std::launch::async, buildCategoryPart);
        } catch (const std::system_error&) {
            // No thread to be had: one after the other, as for a short library.
        }
    }
    if (!categoryPart.valid()) {
        buildCategoryPart();
    }
    buildRegisters();
    buildInvestments();
    if (categoryPart.valid()) {
        categoryPart.get();
    }
}

void LibraryIndex::Data::buildLookups()
{
    // QHash::insert and emplace replace; the first of a repeated id wins here.
    const auto keepFirst = [](auto& map, const auto& entity) {
        if (!map.contains(entity.id)) {
            map.insert(entity.id, entity);
        }
    };
    for (const Account& account : library.accounts) {
        keepFirst(accounts, account);
        addAccountSlot(account.id);
        noteDataDate(account.openingDate);
    }
    knownAccountSlots = accountSlotIDs.size();
    for (const Category& category : library.categories) {
        keepFirst(categories, category);
    }
    for (const Security& security : library.securities) {
        keepFirst(securities, security);
    }
}

void LibraryIndex::Data::buildCategories()
{
    categorySlotIDs.push_back(QUuid());
    topSlot.push_back(noCategorySlot);
    slotKind.push_back(-1);
    for (const Category& category : library.categories) {
        addCategorySlot(category.id);
    }
    const std::size_t knownSlots = categorySlotIDs.size();

    for (const Category& category : library.categories) {
        QStringList names {category.name};
        std::optional<QUuid> cursor = category.parentID;
        for (int found = 0; cursor;) {
            const auto ancestor = categories.constFind(*cursor);
            if (ancestor == categories.cend() || ++found > maxAncestors) {
                break;
            }
            names.prepend(ancestor->name);
            cursor = ancestor->parentID;
        }
        categoryPaths.insert(category.id, names.join(QStringLiteral(": ")));
    }

    // The top-level slot of every known category; a parent id that names nothing gets a slot.
    for (std::size_t slot = 1; slot < knownSlots; ++slot) {
        QUuid current = categorySlotIDs[slot];
        for (int steps = 0;; ++steps) {
            const auto category = categories.constFind(current);
            if (category == categories.cend() || !category->parentID || steps == maxAncestors) {
                break;
            }
            current = *category->parentID;
        }
        topSlot[slot] = addCategorySlot(current);
    }
    std::vector<std::uint32_t> known(knownSlots - 1);
    std::iota(known.begin(), known.end(), 1u);
    topMembersStart = groupByBucket(
        known, categorySlotIDs.size(), [this](std::uint32_t slot) { return topSlot[slot]; }, topMembers);
}

void LibraryIndex::Data::buildEntries(const Data* previous)
{
    const std::size_t n = library.transactions.size();
    entries.reserve(n);
    for (const Transaction& entry : library.transactions) {
        entries.push_back(&entry);
    }
    entryDates.resize(n);
    entryAmounts.reserve(n);
    entryCleared.resize(n);
    entryAccount.resize(n);

    // After an edit most positions hold the very entry the previous index read, and its fields
    // are copied from that index's arrays rather than read from the scattered entries.
    // Its account slots mean the same here when both libraries list the same accounts and it
    // met no unknown ones.
    const bool sameSlots = previous && previous->knownAccountSlots == knownAccountSlots
        && previous->accountSlotIDs.size() == knownAccountSlots
        && std::equal(accountSlotIDs.cbegin(), accountSlotIDs.cend(), previous->accountSlotIDs.cbegin());
    const std::size_t kept = sameSlots ? std::min(n, previous->entryAmounts.size()) : 0;

    for (std::uint32_t position = 0; position < n; ++position) {
        // Entries further on that must be read are asked for ahead of time.
        if (position + 2 * lookAhead < n && !unchangedAt(previous, kept, position + 2 * lookAhead)) {
            prefetchObject(entries[position + 2 * lookAhead]);
        }
        if (unchangedAt(previous, kept, position)) {
            entryDates[position] = previous->entryDates[position];
            entryAmounts.push_back(previous->entryAmounts, position);
            entryCleared[position] = previous->entryCleared[position];
            entryAccount[position] = previous->entryAccount[position];
        } else {
            const Transaction& entry = *entries[position];
            entryDates[position] = entry.date;
            entryAmounts.push_back(entry.amount);
            entryCleared[position] = entry.cleared;
            entryAccount[position] = addAccountSlot(entry.accountID);
        }
        noteDataDate(entryDates[position]);
    }
}

void LibraryIndex::Data::buildLines(const Data* previous)
{
    const std::size_t n = entries.size();
    firstLine.resize(n + 1);
    // An unchanged entry's lines are those the previous index laid out for it when both
    // libraries have the same categories and it met no unknown ones (so every slot, and whether
    // a line is income, means the same here). Its count of entries needing a category is then
    // corrected by the entries that changed.
    const bool carry = previous && previous->firstLine.size() == previous->entries.size() + 1
        && n >= previous->entries.size() && previous->categorySlotIDs == categorySlotIDs
        && previous->slotKind == slotKind;
    const std::size_t kept = carry ? previous->entries.size() : 0;
    const auto needsCategory
        = [](const Transaction& entry) { return !entry.isTransfer() && !entry.isSplit() && !entry.categoryID; };
    uncategorizedCount = carry ? previous->uncategorizedCount : 0;
    // One line per entry, more for a split one: the line arrays grow by a quarter when splits
    // need more room, and only the lines written are touched.
    std::size_t lines = 0;
    const auto makeRoom = [&](std::size_t count) {
        if (lines + count > lineEntry.capacity()) {
            const std::size_t size = std::max(lines + count, lines + lines / 4 + 16);
            lineAmount.reserve(size);
            lineEntry.reserve(size);
            lineCategory.reserve(size);
            lineIsIncome.reserve(size);
            lineDates.reserve(size);
        }
    };
    makeRoom(n);
    const auto addLine = [&](std::uint32_t position, const std::optional<QUuid>& category, const Decimal& amount) {
        const std::uint32_t slot = addCategorySlot(category);
        lineAmount.push_back(amount);
        lineEntry.push_back(position);
        lineDates.push_back(entryDates[position]);
        lineCategory.push_back(slot);
        lineIsIncome.push_back(slotKind[slot] < 0 ? amount > Decimal() : slotKind[slot] == 1);
        ++lines;
    };

    for (std::uint32_t position = 0; position < n; ++position) {
        if (unchangedAt(previous, kept, position)) {
            // The whole run of unchanged entries at once.
            std::uint32_t end = position + 1;
            while (end < n && unchangedAt(previous, kept, end)) {
                ++end;
            }
            const std::uint32_t from = previous->firstLine[position];
            const std::uint32_t to = previous->firstLine[end];
            makeRoom(to - from);
            for (std::uint32_t p = position; p < end; ++p) {
                firstLine[p] = previous->firstLine[p] - from + static_cast<std::uint32_t>(lines);
            }
            lineAmount.append(previous->lineAmount, from, to);
            lineEntry.insert(lineEntry.end(), previous->lineEntry.begin() + from, previous->lineEntry.begin() + to);
            lineCategory.insert(
                lineCategory.end(), previous->lineCategory.begin() + from, previous->lineCategory.begin() + to);
            lineIsIncome.insert(
                lineIsIncome.end(), previous->lineIsIncome.begin() + from, previous->lineIsIncome.begin() + to);
            lineDates.insert(lineDates.end(), previous->lineDates.begin() + from, previous->lineDates.begin() + to);
            lines += to - from;
            position = end - 1;
            continue;
        }
        if (position < kept && needsCategory(*previous->entries[position])) {
            --uncategorizedCount;
        }
        // Entries further on are asked for ahead of time, and the split lines of nearer ones
        // (their entry has arrived by then).
        if (position + 2 * lookAhead < n && !unchangedAt(previous, kept, position + 2 * lookAhead)) {
            prefetchObject(entries[position + 2 * lookAhead]);
        }
        if (position + lookAhead < n && !unchangedAt(previous, kept, position + lookAhead)
            && entries[position + lookAhead]->isSplit()) {
            prefetch(entries[position + lookAhead]->splits.constData());
        }
        const Transaction& entry = *entries[position];
        firstLine[position] = static_cast<std::uint32_t>(lines);
        if (entry.isTransfer()) {
            continue;
        }
        if (entry.isSplit()) {
            makeRoom(static_cast<std::size_t>(entry.splits.size()));
            for (const Split& split : entry.splits) {
                addLine(position, split.categoryID, split.amount);
            }
        } else {
            makeRoom(1);
            addLine(position, entry.categoryID, entry.amount);
            if (needsCategory(entry)) {
                ++uncategorizedCount;
            }
        }
    }
    firstLine[n] = static_cast<std::uint32_t>(lines);
}

std::optional<std::vector<std::uint32_t>> LibraryIndex::Data::carriedWalk(const Data& previous) const
{
    // An edit changes a few entries in place or adds some at the end, and copies the storage of
    // a few dozen around them. Every other position holds the same entry, or one of the same
    // date, amount and payee, so it keeps its place among the others, and only the positions
    // whose order changed are placed afresh. Libraries further apart (an entry removed shifts
    // every later position; another library shares nothing) are sorted whole.
    const std::size_t n = entries.size();
    const std::size_t kept = previous.entries.size();
    const std::size_t most = std::max<std::size_t>(64, n / 64);
    if (kept == 0 || n < kept || n - kept > most || previous.walk.size() != kept) {
        return std::nullopt;
    }
    std::vector<std::uint32_t> moved;
    for (std::uint32_t p = 0; p < kept; ++p) {
        const Transaction* entry = entries[p];
        const Transaction* before = previous.entries[p];
        if (!unchangedAt(&previous, kept, p)
            && (entry->date != before->date || entry->amount != before->amount || entry->payee != before->payee)) {
            moved.push_back(p);
            if (moved.size() + (n - kept) > most) {
                return std::nullopt;
            }
        }
    }
    for (std::size_t p = kept; p < n; ++p) {
        moved.push_back(static_cast<std::uint32_t>(p));
    }
    if (moved.empty()) {
        return previous.walk;
    }

    const auto less = [this](std::uint32_t a, std::uint32_t b) { return registerLess(a, b); };
    std::vector<char> isMoved(kept, 0);
    for (const std::uint32_t p : moved) {
        if (p < kept) {
            isMoved[p] = 1;
        }
    }
    std::vector<std::uint32_t> staying;
    staying.reserve(kept);
    for (const std::uint32_t p : previous.walk) {
        if (!isMoved[p]) {
            staying.push_back(p);
        }
    }
    std::sort(moved.begin(), moved.end(), less);
    std::vector<std::uint32_t> walk;
    walk.reserve(n);
    auto from = staying.cbegin();
    for (const std::uint32_t p : moved) {
        const auto to = std::lower_bound(from, staying.cend(), p, less);
        walk.insert(walk.end(), from, to);
        walk.push_back(p);
        from = to;
    }
    walk.insert(walk.end(), from, staying.cend());
    return walk;
}

void LibraryIndex::Data::orderEntries(const Data* previous)
{
    // Register order over all accounts at once; restricted to one account it is that account's
    // register.
    std::optional<std::vector<std::uint32_t>> carried = previous ? carriedWalk(*previous) : std::nullopt;
    walk = carried
        ? std::move(*carried)
        : sortedByDateThen(entryDates, [this](std::uint32_t a, std::uint32_t b) { return registerLess(a, b); });
}

void LibraryIndex::Data::buildRegisters()
{
    const std::size_t n = entries.size();

    registerStart.assign(accountSlotIDs.size() + 1, 0);
    for (const std::uint32_t slot : entryAccount) {
        ++registerStart[slot + 1];
    }
    std::partial_sum(registerStart.begin(), registerStart.end(), registerStart.begin());
    std::vector<std::uint32_t> cursor(registerStart.begin(), registerStart.end() - 1);
    registerEntries.resize(n);
    registerDates.resize(n);
    registerBalances.resize(registerStart[knownAccountSlots]);
    const auto place = [&](std::uint32_t i) {
        const std::uint32_t p = cursor[entryAccount[i]]++;
        registerEntries[p] = entries[i];
        registerDates[p] = entryDates[i];
        return p;
    };

    // The walk starts from the opening balance of the last account in the library with the
    // slot's id (a repeated account walks again, and the last walk stands).
    figures.resize(knownAccountSlots);
    for (const Account& account : library.accounts) {
        const Decimal& opening = account.openingBalance;
        figures[accountSlot(account.id)] = CashFigures {opening, opening, opening, opening, opening};
    }
    std::vector<Decimal> running(knownAccountSlots);
    for (std::size_t slot = 0; slot < knownAccountSlots; ++slot) {
        running[slot] = figures[slot].opening;
    }
    // All registers in one pass in date order: it reads the flat arrays front to back and
    // writes each account's register front to back.
    for (const std::uint32_t i : walk) {
        const std::uint32_t slot = entryAccount[i];
        if (slot >= knownAccountSlots) {
            continue;
        }
        const std::uint32_t p = place(i);
        const Decimal amount = entryAmounts[i];
        registerBalances.set(p, running[slot] += amount);
        CashFigures& f = figures[slot];
        if (entryCleared[i] != ClearedState::uncleared) {
            f.cleared += amount;
            if (entryCleared[i] == ClearedState::reconciled) {
                f.reconciled += amount;
            }
        }
        if (entryDates[i] <= endOfToday) {
            f.current += amount;
        }
    }
    for (std::size_t slot = 0; slot < knownAccountSlots; ++slot) {
        figures[slot].ending = running[slot];
    }

    // Entries of ids that name no account keep library order.
    for (std::uint32_t i = 0; i < n; ++i) {
        if (entryAccount[i] >= knownAccountSlots) {
            place(i);
        }
    }
}

void LibraryIndex::Data::buildCategoryIndex()
{
    // Each category's lines by date: visit the entries by date and bucket their lines.
    std::vector<std::uint32_t> byDate;
    byDate.reserve(lineEntry.size());
    for (const std::uint32_t position : walk) {
        for (std::uint32_t line = firstLine[position]; line < firstLine[position + 1]; ++line) {
            byDate.push_back(line);
        }
    }
    slotLineStart = groupByBucket(
        byDate, categorySlotIDs.size(), [this](std::uint32_t line) { return lineCategory[line]; }, slotLines);
    slotLineDates.resize(slotLines.size());
    for (std::size_t i = 0; i < slotLines.size(); ++i) {
        slotLineDates[i] = lineDate(slotLines[i]);
    }
}

void LibraryIndex::Data::buildInvestments()
{
    for (const InvestmentTransaction& entry : library.investmentTransactions) {
        investmentLedgers[entry.accountID].entries.push_back(&entry);
    }
    for (auto it = investmentLedgers.begin(); it != investmentLedgers.end(); ++it) {
        std::vector<const InvestmentTransaction*>& list = it->entries;
        // Cash first, in library order, as every figure counts it.
        const std::uint32_t slot = accountSlot(it.key());
        if (slot < knownAccountSlots) {
            CashFigures& f = figures[slot];
            for (const InvestmentTransaction* entry : list) {
                const Decimal cash = entry->cashEffect();
                f.ending += cash;
                f.cleared += cash;
                if (entry->date <= endOfToday) {
                    f.current += cash;
                }
            }
        }
        std::stable_sort(list.begin(), list.end(),
            [](const InvestmentTransaction* a, const InvestmentTransaction* b) { return a->date < b->date; });
        it->cashBefore.reserve(list.size() + 1);
        it->cashBefore.push_back(Decimal());
        for (const InvestmentTransaction* entry : list) {
            it->cashBefore.push_back(it->cashBefore.back() + entry->cashEffect());
        }
        // Today's positions, like today's cash, leave out what is dated after today.
        const auto afterToday = std::upper_bound(list.cbegin(), list.cend(), endOfToday,
            [](Instant t, const InvestmentTransaction* entry) { return t < entry->date; });
        QList<Holding> current = walkHoldings(std::span(list.cbegin(), afterToday), securities, std::nullopt);
        it->endingMarketValue = afterToday == list.cend() ? marketValueOf(current)
                                                          : marketValueOf(walkHoldings(list, securities, std::nullopt));
        holdings.insert(it.key(), std::move(current));
    }
    slotLedgers.assign(knownAccountSlots, nullptr);
    for (auto it = investmentLedgers.cbegin(); it != investmentLedgers.cend(); ++it) {
        const std::uint32_t slot = accountSlot(it.key());
        if (slot < knownAccountSlots) {
            slotLedgers[slot] = &*it;
        }
    }
}

Decimal LibraryIndex::Data::cashAfter(std::uint32_t slot, std::size_t p) const
{
    Decimal cash = registerBalance(p);
    const InvestmentLedger* ledger = slot < slotLedgers.size() ? slotLedgers[slot] : nullptr;
    if (!ledger) {
        return cash;
    }
    // The activity dated up to the entry's own instant, none after it: a row's cash never
    // changes because of something dated later.
    const auto first = ledger->entries.cbegin();
    const auto end = std::upper_bound(first, ledger->entries.cend(), registerDates[p],
        [](Instant t, const InvestmentTransaction* entry) { return t < entry->date; });
    return cash + ledger->cashBefore[static_cast<std::size_t>(end - first)];
}

std::vector<Decimal> LibraryIndex::Data::balancesAt(const Account& account, std::span<const Instant> instants) const
{
    std::vector<Decimal> balances(instants.size());
    const std::uint32_t slot = accountSlot(account.id);
    const InvestmentLedger* ledger = nullptr;
    if (isInvestment(account.type)) {
        const auto found = investmentLedgers.constFind(account.id);
        ledger = found == investmentLedgers.cend() ? nullptr : &*found;
    }
    std::optional<ShareWalk> shares;
    if (ledger) {
        shares.emplace(ledger->entries);
    }
    for (std::size_t k = 0; k < instants.size(); ++k) {
        const Instant at = instants[k];
        if (account.openingDate > at) {
            continue;
        }
        Decimal total = account.openingBalance;
        if (slot != none) {
            const auto first = registerEntries.begin() + registerStart[slot];
            const auto last = registerEntries.begin() + registerStart[slot + 1];
            if (slot < knownAccountSlots) {
                // The register is in date order: the balance after its last entry not after
                // `at`, less the opening balance its walk started from, is the sum of those entries.
                const auto end = std::upper_bound(
                    first, last, at, [](Instant t, const Transaction* entry) { return t < entry->date; });
                if (end != first) {
                    total += registerBalance(static_cast<std::size_t>(end - registerEntries.begin()) - 1)
                        - figures[slot].opening;
                }
            } else {
                for (auto entry = first; entry != last; ++entry) {
                    if ((*entry)->date <= at) {
                        total += (*entry)->amount;
                    }
                }
            }
        }
        if (ledger) {
            shares->advance(at);
            total += ledger->cashBefore[shares->applied()] + shares->marketValue(securities, at);
        }
        balances[k] = total;
    }
    return balances;
}

const QStringList& LibraryIndex::Data::tags() const
{
    std::call_once(tagsBuilt, [this] {
        QSet<QString> found;
        for (std::size_t position = 0; position < entries.size(); ++position) {
            if (position + lookAhead < entries.size()) {
                prefetchObject(entries[position + lookAhead]);
            }
            for (const QString& tag : entries[position]->tags) {
                found.insert(tag);
            }
        }
        tagList = QStringList(found.cbegin(), found.cend());
        std::sort(tagList.begin(), tagList.end());
        std::stable_sort(tagList.begin(), tagList.end(), Text::plainLess);
    });
    return tagList;
}

const LibraryIndex::Data::EntryLookup& LibraryIndex::Data::entryLookup() const
{
    std::call_once(entryLookupBuilt, [this] {
        EntryLookup& lookup = entryLookupData;
        lookup.byID = SlotTable(entries.size());
        for (std::uint32_t position = 0; position < entries.size(); ++position) {
            if (position + lookAhead < entries.size()) {
                prefetch(entries[position + lookAhead]);
            }
            const QUuid& id = entries[position]->id;
            if (lookup.byID.assign(SlotTable::hash(id), position, [&](std::uint32_t p) { return entries[p]->id == id; })
                != none) {
                lookup.repeatedIDs = true;
            }
        }
        if (lookup.repeatedIDs) {
            for (const Account& account : library.accounts) {
                const std::uint32_t slot = accountSlot(account.id);
                for (std::uint32_t p = registerStart[slot]; p < registerStart[slot + 1]; ++p) {
                    lookup.runningBalanceByRepeatedID.insert(registerEntries[p]->id, cashAfter(slot, p));
                }
            }
        }
    });
    return entryLookupData;
}

const std::vector<std::uint32_t>& LibraryIndex::Data::registerPositionOfEntry() const
{
    std::call_once(registerPositionsBuilt, [this] {
        // The known registers hold the same entries as the entries of known accounts: both
        // sorted by address, the k-th of one is the k-th of the other.
        struct Placed {
            const Transaction* entry;
            std::uint32_t at;
        };
        const auto byAddress = [](const Placed& a, const Placed& b) { return std::less<>()(a.entry, b.entry); };
        std::vector<Placed> inRegisters(registerStart[knownAccountSlots]);
        for (std::uint32_t p = 0; p < inRegisters.size(); ++p) {
            inRegisters[p] = {registerEntries[p], p};
        }
        std::vector<Placed> inLibrary;
        inLibrary.reserve(inRegisters.size());
        for (std::uint32_t position = 0; position < entries.size(); ++position) {
            if (entryAccount[position] < knownAccountSlots) {
                inLibrary.push_back({entries[position], position});
            }
        }
        std::sort(inRegisters.begin(), inRegisters.end(), byAddress);
        std::sort(inLibrary.begin(), inLibrary.end(), byAddress);
        registerPositionOfEntryData.assign(entries.size(), none);
        for (std::size_t k = 0; k < inLibrary.size(); ++k) {
            registerPositionOfEntryData[inLibrary[k].at] = inRegisters[k].at;
        }
    });
    return registerPositionOfEntryData;
}

std::uint32_t LibraryIndex::Data::PayeeIndex::add(const QString& text)
{
    const auto slot = static_cast<std::uint32_t>(texts.size());
    const std::uint32_t found
        = slotByText.emplace(SlotTable::hash(text), slot, [&](std::uint32_t s) { return sameText(texts[s], text); });
    if (found == slot) {
        texts.push_back(text);
    }
    return found;
}

const LibraryIndex::Data::PayeeIndex& LibraryIndex::Data::payeeIndex() const
{
    std::call_once(payeeIndexBuilt, [this] {
        PayeeIndex& index = payeeIndexData;
        index.ofEntry.reserve(entries.size());
        for (std::size_t position = 0; position < entries.size(); ++position) {
            if (position + lookAhead < entries.size()) {
                prefetchText(entries[position + lookAhead]->payee);
            }
            index.ofEntry.push_back(index.add(entries[position]->payee));
        }

        // The empty payee's spending is totalled as "(No Payee)", together with a payee
        // written so.
        index.totalSlot.resize(index.texts.size());
        std::iota(index.totalSlot.begin(), index.totalSlot.end(), 0u);
        const QString empty;
        const std::uint32_t emptySlot
            = index.slotByText.find(SlotTable::hash(empty), [&](std::uint32_t s) { return index.texts[s].isEmpty(); });
        if (emptySlot != none) {
            const std::uint32_t named = index.add(QStringLiteral("(No Payee)"));
            index.totalSlot.resize(index.texts.size(), named);
            index.totalSlot[emptySlot] = named;
        }

        // Each distinct text's key, worked out once.
        std::vector<std::uint32_t> keySlotOfText(index.texts.size(), none);
        QHash<QString, std::uint32_t> keySlotByKey;
        QStringList keys;
        for (std::size_t slot = 0; slot < index.texts.size(); ++slot) {
            const QString key = Text::payeeKey(index.texts[slot]);
            if (key.isEmpty()) {
                continue;
            }
            const auto found = keySlotByKey.constFind(key);
            if (found != keySlotByKey.cend()) {
                keySlotOfText[slot] = *found;
            } else {
                keySlotOfText[slot] = static_cast<std::uint32_t>(keys.size());
                keySlotByKey.insert(key, keySlotOfText[slot]);
                keys.append(key);
            }
        }
        // The latest-dated entry per key; at equal dates the later in the library.
        std::vector<std::uint32_t> remembered(static_cast<std::size_t>(keys.size()), none);
        for (std::uint32_t position = 0; position < entries.size(); ++position) {
            const std::uint32_t key = keySlotOfText[index.ofEntry[position]];
            if (key == none) {
                continue;
            }
            std::uint32_t& best = remembered[key];
            if (best == none || entryDates[best] <= entryDates[position]) {
                best = position;
            }
        }
        QSet<QString> names;
        for (qsizetype key = 0; key < keys.size(); ++key) {
            const std::uint32_t position = remembered[static_cast<std::size_t>(key)];
            if (position != none) {
                index.memory.insert(keys[key], position);
                names.insert(index.texts[index.ofEntry[position]]);
            }
        }
        index.names = QStringList(names.cbegin(), names.cend());
        std::sort(index.names.begin(), index.names.end());
        Text::sortNames(index.names, Text::nameCollator(locale));
    });
    return payeeIndexData;
}

// ---------------------------------------------------------------------------------------------

LibraryIndex::LibraryIndex()
    : LibraryIndex(Library(), Instant(), emptyIndexCalendar(), QLocale::c())
{
}

LibraryIndex::LibraryIndex(
    Library library, Instant now, const Calendar& calendar, const QLocale& locale, const LibraryIndex* previous)
    : d(std::make_shared<const Data>(std::move(library), now, calendar, locale, previous ? previous->d.get() : nullptr))
{
}

const Library& LibraryIndex::library() const
{
    return d->library;
}

Instant LibraryIndex::now() const
{
    return d->now;
}

const QHash<QUuid, Account>& LibraryIndex::accounts() const
{
    return d->accounts;
}

const QHash<QUuid, Category>& LibraryIndex::categories() const
{
    return d->categories;
}

const QHash<QUuid, Security>& LibraryIndex::securities() const
{
    return d->securities;
}

const QHash<QUuid, QString>& LibraryIndex::categoryPaths() const
{
    return d->categoryPaths;
}

std::span<const Transaction* const> LibraryIndex::transactionsByAccount(const QUuid& accountID) const
{
    const std::uint32_t slot = d->accountSlot(accountID);
    if (slot == none) {
        return {};
    }
    return std::span(d->registerEntries)
        .subspan(d->registerStart[slot], d->registerStart[slot + 1] - d->registerStart[slot]);
}

std::span<const Instant> LibraryIndex::registerDates(const QUuid& accountID) const
{
    const std::uint32_t slot = d->accountSlot(accountID);
    if (slot == none) {
        return {};
    }
    return std::span(d->registerDates)
        .subspan(d->registerStart[slot], d->registerStart[slot + 1] - d->registerStart[slot]);
}

const Transaction* LibraryIndex::transactionByID(const QUuid& id) const
{
    const std::uint32_t position = d->entryPosition(id);
    return position == none ? nullptr : d->entries[position];
}

std::optional<std::size_t> LibraryIndex::libraryPosition(const QUuid& transactionID) const
{
    if (d->entryLookup().repeatedIDs) {
        return std::nullopt;
    }
    const std::uint32_t position = d->entryPosition(transactionID);
    return position == none ? std::nullopt : std::optional<std::size_t>(position);
}

std::optional<Decimal> LibraryIndex::runningBalance(const QUuid& transactionID) const
{
    const Data::EntryLookup& lookup = d->entryLookup();
    if (lookup.repeatedIDs) {
        const auto found = lookup.runningBalanceByRepeatedID.constFind(transactionID);
        return found == lookup.runningBalanceByRepeatedID.cend() ? std::nullopt : std::optional(*found);
    }
    const std::uint32_t position = d->entryPosition(transactionID);
    if (position == none) {
        return std::nullopt;
    }
    const std::uint32_t p = d->registerPositionOfEntry()[position];
    return p != none ? std::optional(d->cashAfter(d->accountSlot(d->entries[position]->accountID), p)) : std::nullopt;
}

namespace
{
template <typename Member> std::optional<Decimal> figure(const auto& data, const QUuid& accountID, Member member)
{
    const std::uint32_t slot = data.accountSlot(accountID);
    if (slot == none || slot >= data.knownAccountSlots) {
        return std::nullopt;
    }
    return data.figures[slot].*member;
}
} // namespace

std::optional<Decimal> LibraryIndex::endingCash(const QUuid& accountID) const
{
    return figure(*d, accountID, &Data::CashFigures::ending);
}

std::optional<Decimal> LibraryIndex::currentCash(const QUuid& accountID) const
{
    return figure(*d, accountID, &Data::CashFigures::current);
}

std::optional<Decimal> LibraryIndex::clearedBalance(const QUuid& accountID) const
{
    return figure(*d, accountID, &Data::CashFigures::cleared);
}

std::optional<Decimal> LibraryIndex::reconciledBalance(const QUuid& accountID) const
{
    return figure(*d, accountID, &Data::CashFigures::reconciled);
}

const QHash<QUuid, QList<Holding>>& LibraryIndex::holdings() const
{
    return d->holdings;
}

QList<Holding> LibraryIndex::holdings(const QUuid& accountID) const
{
    return d->holdings.value(accountID);
}

std::optional<Transaction> LibraryIndex::memorized(QStringView payee) const
{
    const QHash<QString, std::uint32_t>& memory = d->payeeIndex().memory;
    const auto found = memory.constFind(Text::payeeKey(payee));
    if (found == memory.cend()) {
        return std::nullopt;
    }
    return *d->entries[*found];
}

const QStringList& LibraryIndex::payees() const
{
    return d->payeeIndex().names;
}

const QStringList& LibraryIndex::tags() const
{
    return d->tags();
}

QList<Account> LibraryIndex::openAccounts() const
{
    QList<Account> open;
    for (const Account& account : d->library.accounts) {
        if (!account.isClosed) {
            open.append(account);
        }
    }
    return open;
}

QList<Account> LibraryIndex::accounts(AccountGroup accountGroup, bool includeClosed) const
{
    QList<Account> listed;
    for (const Account& account : d->library.accounts) {
        if (group(account.type) == accountGroup && (includeClosed || !account.isClosed)) {
            listed.append(account);
        }
    }
    Text::sortByName(listed, Text::nameCollator(d->locale), [](const Account& account) { return account.name; });
    return listed;
}

Decimal LibraryIndex::marketValue(const QUuid& accountID) const
{
    const auto found = d->holdings.constFind(accountID);
    return found == d->holdings.cend() ? Decimal() : marketValueOf(*found);
}

Decimal LibraryIndex::balance(const QUuid& accountID) const
{
    return currentCash(accountID).value_or(Decimal()) + marketValue(accountID);
}

Decimal LibraryIndex::endingBalance(const QUuid& accountID) const
{
    const auto ledger = d->investmentLedgers.constFind(accountID);
    const Decimal positions = ledger == d->investmentLedgers.cend() ? Decimal() : ledger->endingMarketValue;
    return endingCash(accountID).value_or(Decimal()) + positions;
}

namespace
{
// The sum of the open accounts' balances that `counts` selects, one pass over the accounts.
template <typename Counts> Decimal sumOfOpenBalances(const LibraryIndex& index, Counts counts)
{
    Decimal total;
    for (const Account& account : index.library().accounts) {
        if (!account.isClosed) {
            const Decimal b = index.balance(account.id);
            if (counts(b)) {
                total += b;
            }
        }
    }
    return total;
}
} // namespace

Decimal LibraryIndex::netWorth() const
{
    // Assets plus liabilities is every open balance: one pass rather than one for each side.
    return sumOfOpenBalances(*this, [](const Decimal&) { return true; });
}

Decimal LibraryIndex::totalAssets() const
{
    return sumOfOpenBalances(*this, [](const Decimal& b) { return b > Decimal(); });
}

Decimal LibraryIndex::totalLiabilities() const
{
    return sumOfOpenBalances(*this, [](const Decimal& b) { return b.isNegative(); });
}

const QList<Holding>& LibraryIndex::allHoldings() const
{
    std::call_once(d->allHoldingsBuilt, [data = d.get()] {
        QHash<QUuid, Position> merged;
        for (const QList<Holding>& list : data->holdings) {
            for (const Holding& holding : list) {
                Position& p = merged[holding.securityID];
                p.shares += holding.shares;
                p.basis += holding.costBasis;
                p.realized += holding.realizedGain;
            }
        }
        QList<Holding>& holdings = data->allHoldingsList;
        for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
            const auto security = data->securities.constFind(it.key());
            if (security == data->securities.cend() || it->shares.isZero()) {
                continue;
            }
            holdings.append(Holding {it.key(), it->shares, it->basis, security->price, it->realized});
        }
        sortByMarketValue(holdings);
    });
    return d->allHoldingsList;
}

QList<Holding> LibraryIndex::computeHoldings(std::span<const InvestmentTransaction> entries,
    const QHash<QUuid, Security>& securities, std::optional<Instant> asOf)
{
    std::vector<const InvestmentTransaction*> kept;
    for (const InvestmentTransaction& entry : entries) {
        if (!asOf || entry.date <= *asOf) {
            kept.push_back(&entry);
        }
    }
    std::stable_sort(kept.begin(), kept.end(),
        [](const InvestmentTransaction* a, const InvestmentTransaction* b) { return a->date < b->date; });
    return walkHoldings(kept, securities, asOf);
}

// ---- Register

QList<RegisterRow> LibraryIndex::registerRows(const QUuid& accountID) const
{
    QList<RegisterRow> rows;
    const std::uint32_t slot = d->accountSlot(accountID);
    if (slot == none) {
        return rows;
    }
    const std::size_t count = d->registerStart[slot + 1] - d->registerStart[slot];
    rows.reserve(static_cast<qsizetype>(count));
    for (std::size_t position = 0; position < count; ++position) {
        rows.append(registerRow(slot, position));
    }
    return rows;
}

RegisterRow LibraryIndex::registerRow(const QUuid& accountID, std::size_t position) const
{
    const std::uint32_t slot = d->accountSlot(accountID);
    if (slot == none || position >= d->registerStart[slot + 1] - d->registerStart[slot]) {
        return {};
    }
    return registerRow(slot, position);
}

RegisterRow LibraryIndex::registerRow(std::uint32_t slot, std::size_t position) const
{
    const std::size_t p = d->registerStart[slot] + position;
    const Transaction& entry = *d->registerEntries[p];
    const bool known = slot < d->knownAccountSlots;
    return RegisterRow {entry.id, entry.date, entry.checkNumber, entry.payee, categoryDescription(entry), entry.memo,
        entry.amount, known ? d->cashAfter(slot, p) : Decimal(), entry.cleared, entry.isTransfer(), entry.isSplit(),
        entry.tags};
}

Decimal LibraryIndex::registerBalance(const QUuid& accountID, std::size_t position) const
{
    const std::uint32_t slot = d->accountSlot(accountID);
    if (slot == none || slot >= d->knownAccountSlots
        || position >= d->registerStart[slot + 1] - d->registerStart[slot]) {
        return {};
    }
    return d->cashAfter(slot, d->registerStart[slot] + position);
}

LibraryIndex::RegisterBalances LibraryIndex::registerBalances(const QUuid& accountID) const
{
    RegisterBalances balances;
    const std::uint32_t slot = d->accountSlot(accountID);
    if (slot != none && slot < d->knownAccountSlots) {
        balances.m_data = d;
        balances.m_amounts = &d->registerBalances;
        balances.m_first = d->registerStart[slot];
        balances.m_count = d->registerStart[slot + 1] - d->registerStart[slot];
        balances.m_slot = slot;
        balances.m_withInvestments = d->slotLedgers[slot] != nullptr;
    }
    return balances;
}

Decimal LibraryIndex::RegisterBalances::withInvestments(std::size_t position) const
{
    return m_data->cashAfter(m_slot, m_first + position);
}

// ---- Categories

QString LibraryIndex::categoryDescription(const Transaction& transaction) const
{
    if (transaction.transferAccountID) {
        const auto account = d->accounts.constFind(*transaction.transferAccountID);
        return u'[' + (account == d->accounts.cend() ? QStringLiteral("Deleted Account") : account->name) + u']';
    }
    if (transaction.isSplit()) {
        return QStringLiteral("— Split (") + QString::number(transaction.splits.size()) + QStringLiteral(") —");
    }
    return categoryName(transaction.categoryID);
}

QString LibraryIndex::categoryName(const std::optional<QUuid>& categoryID) const
{
    if (!categoryID) {
        return uncategorizedName;
    }
    return d->categoryPaths.value(*categoryID, uncategorizedName);
}

QList<Category> LibraryIndex::sortedCategories(CategoryKind kind) const
{
    QList<Category> sorted;
    for (const Category& category : d->library.categories) {
        if (category.kind == kind) {
            sorted.append(category);
        }
    }
    Text::sortByName(sorted, Text::nameCollator(d->locale),
        [this](const Category& category) { return d->categoryPaths.value(category.id, category.name); });
    return sorted;
}

QList<Category> LibraryIndex::children(const QUuid& parentID) const
{
    QList<Category> found;
    for (const Category& category : d->library.categories) {
        if (category.parentID == parentID) {
            found.append(category);
        }
    }
    Text::sortByName(found, Text::nameCollator(d->locale), [](const Category& category) { return category.name; });
    return found;
}

QList<Category> LibraryIndex::topLevelCategories(CategoryKind kind) const
{
    QList<Category> found;
    for (const Category& category : d->library.categories) {
        if (category.kind == kind && !category.parentID) {
            found.append(category);
        }
    }
    Text::sortByName(found, Text::nameCollator(d->locale), [](const Category& category) { return category.name; });
    return found;
}

QUuid LibraryIndex::topLevelID(const QUuid& categoryID) const
{
    const std::uint32_t slot = d->categorySlot(categoryID);
    return slot == none ? categoryID : d->categorySlotIDs[d->topSlot[slot]];
}

QList<CategoryLine> LibraryIndex::categoryLines(DateInterval interval) const
{
    const Data& data = *d;
    const std::size_t count = data.lineEntry.size();
    qsizetype inside = 0;
    for (std::size_t line = 0; line < count; ++line) {
        inside += interval.contains(data.lineDate(line)) ? 1 : 0;
    }
    QList<CategoryLine> lines;
    lines.reserve(inside);
    for (std::size_t line = 0; line < count; ++line) {
        if (!interval.contains(data.lineDate(line))) {
            continue;
        }
        // Copying a payee touches its text's shared header; asking for the entries and texts
        // of lines further on ahead of time overlaps those memory waits.
        if (line + 2 * lookAhead < count) {
            prefetch(data.entries[data.lineEntry[line + 2 * lookAhead]]);
        }
        if (line + lookAhead < count) {
            prefetchText(data.entries[data.lineEntry[line + lookAhead]]->payee);
        }
        const std::uint32_t position = data.lineEntry[line];
        const std::uint32_t slot = data.lineCategory[line];
        lines.append(CategoryLine {data.entries[position]->id, data.accountSlotIDs[data.entryAccount[position]],
            data.entryDates[position], data.entries[position]->payee,
            slot == noCategorySlot ? std::nullopt : std::optional(data.categorySlotIDs[slot]), data.lineAmount[line]});
    }
    return lines;
}

bool LibraryIndex::isIncomeLine(const CategoryLine& line) const
{
    if (line.categoryID) {
        const auto category = d->categories.constFind(*line.categoryID);
        if (category != d->categories.cend()) {
            return category->kind == CategoryKind::income;
        }
    }
    return line.amount > Decimal();
}

// Income per category, or spending (positive) over the other lines: none for a sum of exactly
// zero, rounded to cents, largest first and then by id.
QList<CategoryTotal> LibraryIndex::Data::categoryTotals(
    DateInterval interval, bool rollUp, bool income, const LibraryIndex& index) const
{
    std::vector<Decimal> sums(categorySlotIDs.size());
    const std::size_t count = lineEntry.size();
    for (std::size_t line = 0; line < count; ++line) {
        if (lineIsIncome[line] != income || !interval.contains(lineDate(line))) {
            continue;
        }
        const std::uint32_t slot = lineCategory[line];
        Decimal& total = sums[rollUp ? topSlot[slot] : slot];
        if (income) {
            total += lineAmount[line];
        } else {
            total -= lineAmount[line];
        }
    }
    QList<CategoryTotal> totals;
    for (std::size_t slot = 0; slot < sums.size(); ++slot) {
        if (sums[slot].isZero()) {
            continue;
        }
        const std::optional<QUuid> id = slot == noCategorySlot ? std::nullopt : std::optional(categorySlotIDs[slot]);
        totals.append(CategoryTotal {id, index.categoryName(id), sums[slot].rounded(2, RoundingMode::plain)});
    }
    std::sort(totals.begin(), totals.end(), [](const CategoryTotal& a, const CategoryTotal& b) {
        return a.total != b.total ? a.total > b.total : a.id() < b.id();
    });
    return totals;
}

QList<CategoryTotal> LibraryIndex::spendingByCategory(DateInterval interval, bool rollUp) const
{
    return d->categoryTotals(interval, rollUp, false, *this);
}

QList<CategoryTotal> LibraryIndex::incomeByCategory(DateInterval interval, bool rollUp) const
{
    return d->categoryTotals(interval, rollUp, true, *this);
}

QList<PayeeTotal> LibraryIndex::spendingByPayee(DateInterval interval) const
{
    const Data::PayeeIndex& payees = d->payeeIndex();
    std::vector<Decimal> sums(payees.texts.size());
    const std::size_t count = d->lineEntry.size();
    for (std::size_t line = 0; line < count; ++line) {
        if (d->lineIsIncome[line] || !interval.contains(d->lineDate(line))) {
            continue;
        }
        sums[payees.totalSlot[payees.ofEntry[d->lineEntry[line]]]] -= d->lineAmount[line];
    }
    QList<PayeeTotal> totals;
    for (std::size_t slot = 0; slot < sums.size(); ++slot) {
        const Decimal total = sums[slot].rounded(2, RoundingMode::plain);
        if (total > Decimal()) {
            totals.append(PayeeTotal {payees.texts[slot], total});
        }
    }
    std::sort(totals.begin(), totals.end(), [](const PayeeTotal& a, const PayeeTotal& b) {
        return a.total != b.total ? a.total > b.total : Text::plainLess(a.payee, b.payee);
    });
    return totals;
}

int LibraryIndex::uncategorizedCount() const
{
    return d->uncategorizedCount;
}

QList<QUuid> LibraryIndex::budgetedCategoryIDs() const
{
    QList<QUuid> ids;
    for (auto it = d->library.budget.cbegin(); it != d->library.budget.cend(); ++it) {
        if (it.value() > Decimal()) {
            ids.append(it.key());
        }
    }
    std::sort(ids.begin(), ids.end(), uuidTextLess);
    return ids;
}

// ---- Periods

DateInterval LibraryIndex::clamp(DateInterval interval) const
{
    const Instant first = d->firstDataDate.value_or(d->now);
    const Instant last = d->lastDataDate.value_or(d->now);
    // A period over before the data begin holds none of it: it stays as asked rather than
    // collapsing onto the first data date, which would take in what is dated there.
    if (interval.end < first) {
        return interval;
    }
    const Instant start = std::max(interval.start, first);
    const Instant upper = std::min(interval.end, std::max(last, d->now));
    return DateInterval {start, std::max(start, upper)};
}

QList<MonthlyCashFlow> LibraryIndex::cashFlow(DateInterval interval, const Calendar& calendar, int maxMonths) const
{
    const DateInterval period = clamp(interval);
    std::vector<Instant> starts = calendar.months(period, maxMonths);
    // A longer period reports its latest months rather than stopping years short of today.
    if (maxMonths > 0 && starts.size() == static_cast<std::size_t>(maxMonths)) {
        const Instant lastMonth = calendar.startOfMonth(period.end);
        if (starts.back() < lastMonth) {
            if (const auto first = calendar.addingMonths(lastMonth, 1 - maxMonths)) {
                std::vector<Instant> latest = calendar.months(DateInterval {*first, period.end}, maxMonths);
                if (!latest.empty()) {
                    starts = std::move(latest);
                }
            }
        }
    }
    QList<MonthlyCashFlow> flows;
    if (starts.empty()) {
        return flows;
    }
    std::vector<Instant> ends;
    ends.reserve(starts.size());
    for (const Instant start : starts) {
        ends.push_back(calendar.endOfMonth(start));
    }
    std::vector<Decimal> income(starts.size());
    std::vector<Decimal> spending(starts.size());
    const DateInterval counted {std::max(period.start, starts.front()), std::min(period.end, ends.back())};
    const std::size_t count = d->lineEntry.size();
    // Lines mostly follow one another in time, so the month of the line before is tried first.
    std::size_t month = 0;
    for (std::size_t line = 0; line < count; ++line) {
        const Instant date = d->lineDate(line);
        if (!counted.contains(date)) {
            continue;
        }
        if (date < starts[month] || (month + 1 < starts.size() && !(date < starts[month + 1]))) {
            month = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), date) - starts.begin()) - 1;
        }
        if (date > ends[month]) {
            continue;
        }
        (d->lineIsIncome[line] ? income : spending)[month] += d->lineAmount[line];
    }
    flows.reserve(static_cast<qsizetype>(starts.size()));
    for (std::size_t month = 0; month < starts.size(); ++month) {
        flows.append(MonthlyCashFlow {starts[month], income[month].rounded(2, RoundingMode::plain),
            (-spending[month]).rounded(2, RoundingMode::plain)});
    }
    return flows;
}

Decimal LibraryIndex::actual(const QUuid& categoryID, DateInterval interval, bool includeChildren) const
{
    const std::uint32_t slot = d->categorySlot(categoryID);
    Decimal total;
    if (slot != none) {
        const auto add
            = [&](std::uint32_t counted) { total = d->lineAmount.sum(total, d->linesOf(counted, interval)); };
        add(slot);
        // Slots that entries added for ids no category has come after the grouped ones and
        // have no members.
        if (includeChildren && slot + 1 < d->topMembersStart.size()) {
            for (std::uint32_t m = d->topMembersStart[slot]; m < d->topMembersStart[slot + 1]; ++m) {
                if (d->topMembers[m] != slot) {
                    add(d->topMembers[m]);
                }
            }
        }
    }
    const auto category = d->categories.constFind(categoryID);
    return category != d->categories.cend() && category->kind == CategoryKind::expense ? -total : total;
}

// ---- Net worth over time

Decimal LibraryIndex::balance(const Account& account, Instant asOf) const
{
    return d->balancesAt(account, std::span(&asOf, 1)).front();
}

QList<NetWorthPoint> LibraryIndex::netWorthSeries(int months, const Calendar& calendar) const
{
    QList<NetWorthPoint> points;
    if (months <= 0) {
        return points;
    }
    const Instant thisMonth = calendar.startOfMonth(d->now);
    Instant firstMonth = thisMonth;
    if (!d->library.accounts.isEmpty()) {
        Instant earliest = d->library.accounts.front().openingDate;
        for (const Account& account : d->library.accounts) {
            earliest = std::min(earliest, account.openingDate);
        }
        firstMonth = calendar.startOfMonth(earliest);
    }
    // Months before the first opening make no point, so a long request stops there.
    std::vector<Instant> instants;
    const int span = firstMonth < thisMonth ? calendar.monthsBetween(firstMonth, thisMonth) + 2 : 1;
    for (int k = std::min(months, span); k >= 1; --k) {
        const std::optional<Instant> start = calendar.addingMonths(thisMonth, 1 - k);
        if (start && *start >= firstMonth) {
            instants.push_back(k == 1 ? d->now : calendar.endOfMonth(*start));
        }
    }
    // The point for now counts what today's figures count: everything dated up to the end of
    // today, so it shows the net worth shown beside the chart.
    std::vector<Instant> counted = instants;
    if (!counted.empty() && counted.back() == d->now) {
        counted.back() = std::max(d->now, d->endOfToday);
    }
    std::vector<Decimal> assets(instants.size());
    std::vector<Decimal> liabilities(instants.size());
    for (const Account& account : d->library.accounts) {
        const std::vector<Decimal> balances = d->balancesAt(account, counted);
        for (std::size_t k = 0; k < instants.size(); ++k) {
            (balances[k].isNegative() ? liabilities : assets)[k] += balances[k];
        }
    }
    for (std::size_t k = 0; k < instants.size(); ++k) {
        points.append(NetWorthPoint {
            instants[k], assets[k].rounded(2, RoundingMode::plain), liabilities[k].rounded(2, RoundingMode::plain)});
    }
    return points;
}

} // namespace tobaru
