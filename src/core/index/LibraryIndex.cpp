#include "index/LibraryIndex.h"

#include "index/UuidTable.h"
#include "model/AccountType.h"
#include "money/Text.h"

#include <QSet>

#include <algorithm>
#include <array>
#include <cstdint>
#include <numeric>
#include <vector>

namespace tobaru
{

namespace
{

constexpr std::uint32_t none = UuidTable::none;
// A category path holds the category and at most this many ancestors; the same bound stops
// the climb to a top-level category, so a cycle of parents ends.
constexpr int maxAncestors = 8;
// Slot 0 of the category slots stands for "no category".
constexpr std::uint32_t noCategorySlot = 0;

const QString uncategorizedName = QStringLiteral("Uncategorized");

// Orders ids by their text form (the bytes in order), the fixed tie-break of lists whose
// order the figures leave open.
bool idTextLess(const QUuid& a, const QUuid& b)
{
    return a.toRfc4122() < b.toRfc4122();
}

// Sorts positions 0..n-1 by an unsigned 64-bit key, stably (equal keys keep their position
// order). Least significant digit first, 16 bits at a time; a digit that is the same for every
// key costs one counting pass and no move.
std::vector<std::uint32_t> sortedByKey(const std::vector<std::uint64_t>& keys)
{
    const std::size_t n = keys.size();
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    if (std::is_sorted(keys.begin(), keys.end())) {
        return order;
    }
    std::vector<std::uint32_t> scratch(n);
    std::vector<std::uint32_t> counts(1u << 16);
    for (int shift = 0; shift < 64; shift += 16) {
        std::fill(counts.begin(), counts.end(), 0u);
        for (std::size_t i = 0; i < n; ++i) {
            ++counts[(keys[i] >> shift) & 0xFFFF];
        }
        if (std::find(counts.begin(), counts.end(), n) != counts.end()) {
            continue;
        }
        std::uint32_t start = 0;
        for (std::uint32_t& count : counts) {
            start += std::exchange(count, start);
        }
        for (const std::uint32_t position : order) {
            scratch[counts[(keys[position] >> shift) & 0xFFFF]++] = position;
        }
        order.swap(scratch);
    }
    return order;
}

std::uint64_t instantKey(Instant t)
{
    return static_cast<std::uint64_t>(t.microseconds()) ^ (std::uint64_t {1} << 63);
}

// The payee memory's key: trimmed of spaces and tabs, lower-cased without regard to locale.
QString payeeKey(QStringView payee)
{
    return Text::trimmed(payee).toLower();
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
        return x != y ? x > y : idTextLess(a.securityID, b.securityID);
    });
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
        const Decimal& quantity = entry->shares;
        switch (entry->action) {
        case InvestmentAction::buy:
            p.shares += quantity;
            p.basis += quantity * entry->price + entry->commission;
            break;
        case InvestmentAction::reinvest:
        case InvestmentAction::sharesIn:
            p.shares += quantity;
            p.basis += quantity * entry->price;
            break;
        case InvestmentAction::dividend:
        case InvestmentAction::interest:
            break;
        case InvestmentAction::sell:
        case InvestmentAction::sharesOut: {
            const Decimal sold = std::min(quantity, p.shares);
            const Decimal cost = p.shares > Decimal() ? p.basis * sold / p.shares : Decimal();
            if (entry->action == InvestmentAction::sell) {
                p.realized += sold * entry->price - entry->commission - cost;
            }
            p.shares -= sold;
            p.basis -= cost;
            break;
        }
        }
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

    // ---- Entries, in library order
    std::vector<const Transaction*> entries;
    // Entry position by id; the last of a repeated id wins.
    UuidTable entryByID;
    // Set when ids repeat; then the running balances by id follow the walk (the last written
    // wins) and live here.
    bool repeatedEntryIDs = false;
    QHash<QUuid, Decimal> runningBalanceByRepeatedID;

    // ---- Accounts: one slot per distinct id of the library's accounts (first occurrence
    // order), then one per unknown id that entries name.
    UuidTable accountSlotByID;
    std::size_t knownAccountSlots = 0;
    // The entries of slot s are registerEntries[registerStart[s] .. registerStart[s + 1]),
    // in register order for known slots and library order for unknown ones.
    std::vector<std::uint32_t> registerStart;
    std::vector<const Transaction*> registerEntries;
    std::vector<Instant> registerDates;
    // The running balance at each register position of a known slot.
    std::vector<Decimal> registerBalances;
    // The register position of each entry.
    std::vector<std::uint32_t> registerPositionOfEntry;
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

    // ---- Investments: each account id's entries by date (equal dates in library order).
    QHash<QUuid, std::vector<const InvestmentTransaction*>> investmentEntries;
    QHash<QUuid, QList<Holding>> holdings;

    // ---- Payees and tags
    // Payee texts as written, one slot per distinct text, and each entry's slot.
    std::vector<QString> payeeTexts;
    std::vector<std::uint32_t> entryPayee;
    // The slot whose text names a payee's spending total (the empty payee's is "(No Payee)").
    std::vector<std::uint32_t> payeeTotalSlot;
    // The remembered entry's position per payee key.
    QHash<QString, std::uint32_t> payeeMemory;
    QStringList payees;
    QStringList tags;

    // ---- Categories: slot 0 is "no category", then one slot per distinct id of the library's
    // categories, then the ids that lines or parents name without a category.
    UuidTable categorySlotByID;
    std::vector<QUuid> categorySlotIDs;
    // topLevelID of each slot's id, as a slot.
    std::vector<std::uint32_t> topSlot;
    // 1 for an income category, 0 for an expense category, -1 for an id that names none.
    std::vector<signed char> slotKind;
    // Known slots whose top-level slot is s: topMembers[topMembersStart[s] .. [s + 1]).
    std::vector<std::uint32_t> topMembersStart;
    std::vector<std::uint32_t> topMembers;

    // ---- Category lines, in library order (entry by entry, split lines in order).
    std::vector<Instant> lineDate;
    std::vector<Decimal> lineAmount;
    std::vector<std::uint32_t> lineEntry;
    std::vector<std::uint32_t> lineCategory;
    std::vector<bool> lineIsIncome;
    // The lines of category slot s, by date: slotLines[slotLineStart[s] .. [s + 1]), with
    // their dates alongside for searching.
    std::vector<std::uint32_t> slotLineStart;
    std::vector<std::uint32_t> slotLines;
    std::vector<Instant> slotLineDates;

    // Entry dates and opening dates, when there are any.
    std::optional<Instant> firstDataDate;
    std::optional<Instant> lastDataDate;
    int uncategorizedCount = 0;

    Data(Library library, Instant now, const Calendar& calendar, const QLocale& locale);

    std::uint32_t categorySlot(const QUuid& id)
    {
        const auto slot = static_cast<std::uint32_t>(categorySlotIDs.size());
        const std::uint32_t found = categorySlotByID.emplace(id, slot);
        if (found == slot) {
            categorySlotIDs.push_back(id);
            topSlot.push_back(slot);
            const auto category = categories.constFind(id);
            slotKind.push_back(category == categories.cend() ? -1 : category->kind == CategoryKind::income ? 1 : 0);
        }
        return found;
    }
    std::uint32_t categorySlot(const std::optional<QUuid>& id) { return id ? categorySlot(*id) : noCategorySlot; }

    void buildLookups();
    void buildCategoryPaths();
    void buildEntries();
    // Returns the entry positions by date (equal dates in library order).
    std::vector<std::uint32_t> buildRegisters();
    void buildCategoryLines(const std::vector<std::uint32_t>& entriesByDate);
    void buildInvestments();
    void buildPayees();
    void noteDataDate(Instant date)
    {
        firstDataDate = firstDataDate ? std::min(*firstDataDate, date) : date;
        lastDataDate = lastDataDate ? std::max(*lastDataDate, date) : date;
    }

    bool isIncome(std::uint32_t slot, const Decimal& amount) const
    {
        return slotKind[slot] < 0 ? amount > Decimal() : slotKind[slot] == 1;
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
    std::uint32_t accountSlot(const QUuid& id) const { return accountSlotByID.find(id); }
};

LibraryIndex::Data::Data(Library library_, Instant now_, const Calendar& calendar, const QLocale& locale_)
    : library(std::move(library_))
    , now(now_)
    , endOfToday(calendar.endOfDay(now_))
    , locale(locale_)
{
    buildLookups();
    buildCategoryPaths();
    buildEntries();
    buildCategoryLines(buildRegisters());
    buildInvestments();
    buildPayees();
}

void LibraryIndex::Data::buildLookups()
{
    for (const Account& account : library.accounts) {
        accounts.emplace(account.id, account);
        noteDataDate(account.openingDate);
    }
    for (const Category& category : library.categories) {
        categories.emplace(category.id, category);
    }
    for (const Security& security : library.securities) {
        securities.emplace(security.id, security);
    }
}

void LibraryIndex::Data::buildCategoryPaths()
{
    categorySlotIDs.push_back(QUuid());
    topSlot.push_back(noCategorySlot);
    slotKind.push_back(-1);
    for (const Category& category : library.categories) {
        categorySlot(category.id);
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
        topSlot[slot] = categorySlot(current);
    }
    std::vector<std::uint32_t> known(knownSlots - 1);
    std::iota(known.begin(), known.end(), 1u);
    topMembersStart = groupByBucket(
        known, categorySlotIDs.size(), [this](std::uint32_t slot) { return topSlot[slot]; }, topMembers);
}

void LibraryIndex::Data::buildEntries()
{
    const std::size_t n = library.transactions.size();
    entries.reserve(n);
    entryPayee.reserve(n);
    entryByID = UuidTable(n);

    for (const Account& account : library.accounts) {
        accountSlotByID.emplace(account.id, static_cast<std::uint32_t>(accountSlotByID.size()));
    }
    knownAccountSlots = accountSlotByID.size();

    QHash<QString, std::uint32_t> payeeSlotByText;
    QSet<QString> tagSet;
    for (const Transaction& entry : library.transactions) {
        const auto position = static_cast<std::uint32_t>(entries.size());
        entries.push_back(&entry);
        if (entryByID.assign(entry.id, position) != none) {
            repeatedEntryIDs = true;
        }
        accountSlotByID.emplace(entry.accountID, static_cast<std::uint32_t>(accountSlotByID.size()));
        noteDataDate(entry.date);

        auto payee = payeeSlotByText.constFind(entry.payee);
        if (payee == payeeSlotByText.cend()) {
            payee = payeeSlotByText.insert(entry.payee, static_cast<std::uint32_t>(payeeTexts.size()));
            payeeTexts.push_back(entry.payee);
        }
        entryPayee.push_back(*payee);

        for (const QString& tag : entry.tags) {
            tagSet.insert(tag);
        }
        if (!entry.isTransfer() && !entry.isSplit() && !entry.categoryID) {
            ++uncategorizedCount;
        }
    }

    // The empty payee's spending is totalled as "(No Payee)", together with a payee written so.
    const QString noPayee = QStringLiteral("(No Payee)");
    payeeTotalSlot.resize(payeeTexts.size());
    std::iota(payeeTotalSlot.begin(), payeeTotalSlot.end(), 0u);
    if (const auto empty = payeeSlotByText.constFind(QString()); empty != payeeSlotByText.cend()) {
        auto named = payeeSlotByText.constFind(noPayee);
        if (named == payeeSlotByText.cend()) {
            named = payeeSlotByText.insert(noPayee, static_cast<std::uint32_t>(payeeTexts.size()));
            payeeTexts.push_back(noPayee);
            payeeTotalSlot.push_back(*named);
        }
        payeeTotalSlot[*empty] = *named;
    }

    tags = QStringList(tagSet.cbegin(), tagSet.cend());
    std::sort(tags.begin(), tags.end());
    std::stable_sort(tags.begin(), tags.end(), Text::plainLess);
}

std::vector<std::uint32_t> LibraryIndex::Data::buildRegisters()
{
    const std::size_t n = entries.size();
    std::vector<std::uint64_t> keys(n);
    std::vector<std::uint32_t> slotOf(n);
    for (std::size_t i = 0; i < n; ++i) {
        keys[i] = instantKey(entries[i]->date);
        slotOf[i] = accountSlot(entries[i]->accountID);
    }
    const std::vector<std::uint32_t> byDate = sortedByKey(keys);

    // Known accounts take their entries by date, unknown ids keep library order.
    std::vector<std::uint32_t> order(n);
    std::iota(order.begin(), order.end(), 0u);
    std::vector<std::uint32_t> dated;
    dated.reserve(n);
    for (const std::uint32_t i : byDate) {
        if (slotOf[i] < knownAccountSlots) {
            dated.push_back(i);
        }
    }
    for (const std::uint32_t i : order) {
        if (slotOf[i] >= knownAccountSlots) {
            dated.push_back(i);
        }
    }
    std::vector<std::uint32_t> grouped;
    registerStart = groupByBucket(
        dated, accountSlotByID.size(), [&slotOf](std::uint32_t i) { return slotOf[i]; }, grouped);

    // Entries at one instant: the larger amount first, then payee in plain order, then
    // library order.
    const auto registerLess = [this](std::uint32_t a, std::uint32_t b) {
        const Transaction& x = *entries[a];
        const Transaction& y = *entries[b];
        if (x.amount != y.amount) {
            return x.amount > y.amount;
        }
        const int payeeOrder = Text::comparePlain(x.payee, y.payee);
        return payeeOrder != 0 ? payeeOrder < 0 : a < b;
    };
    const auto knownEnd = grouped.begin() + registerStart[knownAccountSlots];
    for (auto run = grouped.begin(); run != knownEnd;) {
        const Instant date = entries[*run]->date;
        auto runEnd = run + 1;
        while (runEnd != knownEnd && entries[*runEnd]->date == date && slotOf[*runEnd] == slotOf[*run]) {
            ++runEnd;
        }
        if (runEnd - run > 1) {
            std::sort(run, runEnd, registerLess);
        }
        run = runEnd;
    }

    registerEntries.resize(n);
    registerDates.resize(n);
    registerPositionOfEntry.resize(n);
    for (std::size_t p = 0; p < n; ++p) {
        registerEntries[p] = entries[grouped[p]];
        registerDates[p] = registerEntries[p]->date;
        registerPositionOfEntry[grouped[p]] = static_cast<std::uint32_t>(p);
    }

    // The walk, once per account of the library (a repeated account id walks again and its
    // figures replace the earlier ones).
    registerBalances.resize(registerStart[knownAccountSlots]);
    figures.resize(knownAccountSlots);
    for (const Account& account : library.accounts) {
        const std::uint32_t slot = accountSlot(account.id);
        CashFigures f {account.openingBalance, account.openingBalance, account.openingBalance, account.openingBalance,
            account.openingBalance};
        Decimal running = account.openingBalance;
        for (std::uint32_t p = registerStart[slot]; p < registerStart[slot + 1]; ++p) {
            const Transaction& entry = *registerEntries[p];
            running += entry.amount;
            registerBalances[p] = running;
            if (repeatedEntryIDs) {
                runningBalanceByRepeatedID.insert(entry.id, running);
            }
            if (entry.cleared != ClearedState::uncleared) {
                f.cleared += entry.amount;
                if (entry.cleared == ClearedState::reconciled) {
                    f.reconciled += entry.amount;
                }
            }
            if (entry.date <= endOfToday) {
                f.current += entry.amount;
            }
        }
        f.ending = running;
        figures[slot] = f;
    }
    return byDate;
}

void LibraryIndex::Data::buildCategoryLines(const std::vector<std::uint32_t>& entriesByDate)
{
    const std::size_t n = entries.size();
    lineDate.reserve(n);
    lineAmount.reserve(n);
    lineEntry.reserve(n);
    lineCategory.reserve(n);
    lineIsIncome.reserve(n);
    // The first line of each entry; an entry's lines are contiguous.
    std::vector<std::uint32_t> firstLine(n + 1);
    const auto addLine
        = [this](std::uint32_t position, Instant date, const std::optional<QUuid>& category, const Decimal& amount) {
              const std::uint32_t slot = categorySlot(category);
              lineDate.push_back(date);
              lineAmount.push_back(amount);
              lineEntry.push_back(position);
              lineCategory.push_back(slot);
              lineIsIncome.push_back(isIncome(slot, amount));
          };
    for (std::uint32_t position = 0; position < n; ++position) {
        firstLine[position] = static_cast<std::uint32_t>(lineDate.size());
        const Transaction& entry = *entries[position];
        if (entry.isTransfer()) {
            continue;
        }
        if (entry.isSplit()) {
            for (const Split& split : entry.splits) {
                addLine(position, entry.date, split.categoryID, split.amount);
            }
        } else {
            addLine(position, entry.date, entry.categoryID, entry.amount);
        }
    }
    firstLine[n] = static_cast<std::uint32_t>(lineDate.size());

    // Each category's lines by date: visit the entries by date and bucket their lines.
    std::vector<std::uint32_t> byDate;
    byDate.reserve(lineDate.size());
    for (const std::uint32_t position : entriesByDate) {
        for (std::uint32_t line = firstLine[position]; line < firstLine[position + 1]; ++line) {
            byDate.push_back(line);
        }
    }
    slotLineStart = groupByBucket(
        byDate, categorySlotIDs.size(), [this](std::uint32_t line) { return lineCategory[line]; }, slotLines);
    slotLineDates.resize(slotLines.size());
    for (std::size_t i = 0; i < slotLines.size(); ++i) {
        slotLineDates[i] = lineDate[slotLines[i]];
    }
}

void LibraryIndex::Data::buildInvestments()
{
    for (const InvestmentTransaction& entry : library.investmentTransactions) {
        investmentEntries[entry.accountID].push_back(&entry);
    }
    for (auto it = investmentEntries.begin(); it != investmentEntries.end(); ++it) {
        std::vector<const InvestmentTransaction*>& list = it.value();
        // Cash first, in library order, as every figure counts it.
        const std::uint32_t slot = accountSlot(it.key());
        if (slot != none && slot < knownAccountSlots) {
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
        holdings.insert(it.key(), walkHoldings(list, securities, std::nullopt));
    }
}

void LibraryIndex::Data::buildPayees()
{
    // Each distinct text's key, worked out once.
    std::vector<std::uint32_t> keySlotOfPayee(payeeTexts.size(), none);
    QHash<QString, std::uint32_t> keySlotByKey;
    QStringList keys;
    for (std::size_t slot = 0; slot < payeeTexts.size(); ++slot) {
        const QString key = payeeKey(payeeTexts[slot]);
        if (key.isEmpty()) {
            continue;
        }
        const auto found = keySlotByKey.constFind(key);
        if (found != keySlotByKey.cend()) {
            keySlotOfPayee[slot] = *found;
        } else {
            keySlotOfPayee[slot] = static_cast<std::uint32_t>(keys.size());
            keySlotByKey.insert(key, keySlotOfPayee[slot]);
            keys.append(key);
        }
    }
    // The latest-dated entry per key; at equal dates the later in the library.
    std::vector<std::uint32_t> remembered(static_cast<std::size_t>(keys.size()), none);
    for (std::uint32_t position = 0; position < entries.size(); ++position) {
        const std::uint32_t key = keySlotOfPayee[entryPayee[position]];
        if (key == none) {
            continue;
        }
        std::uint32_t& best = remembered[key];
        if (best == none || entries[best]->date <= entries[position]->date) {
            best = position;
        }
    }
    QSet<QString> names;
    for (qsizetype key = 0; key < keys.size(); ++key) {
        const std::uint32_t position = remembered[static_cast<std::size_t>(key)];
        if (position != none) {
            payeeMemory.insert(keys[key], position);
            names.insert(entries[position]->payee);
        }
    }
    payees = QStringList(names.cbegin(), names.cend());
    std::sort(payees.begin(), payees.end());
    Text::sortNames(payees, Text::nameCollator(locale));
}

// ---------------------------------------------------------------------------------------------

LibraryIndex::LibraryIndex()
    : LibraryIndex(Library(), Instant(), Calendar::utc(), QLocale::c())
{
}

LibraryIndex::LibraryIndex(Library library, Instant now, const Calendar& calendar, const QLocale& locale)
    : d(std::make_shared<const Data>(std::move(library), now, calendar, locale))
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

const Transaction* LibraryIndex::transactionByID(const QUuid& id) const
{
    const std::uint32_t position = d->entryByID.find(id);
    return position == none ? nullptr : d->entries[position];
}

std::optional<Decimal> LibraryIndex::runningBalance(const QUuid& transactionID) const
{
    if (d->repeatedEntryIDs) {
        const auto found = d->runningBalanceByRepeatedID.constFind(transactionID);
        return found == d->runningBalanceByRepeatedID.cend() ? std::nullopt : std::optional(*found);
    }
    const std::uint32_t position = d->entryByID.find(transactionID);
    if (position == none) {
        return std::nullopt;
    }
    const std::uint32_t p = d->registerPositionOfEntry[position];
    return p < d->registerBalances.size() ? std::optional(d->registerBalances[p]) : std::nullopt;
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
    const auto found = d->payeeMemory.constFind(payeeKey(payee));
    if (found == d->payeeMemory.cend()) {
        return std::nullopt;
    }
    return *d->entries[*found];
}

const QStringList& LibraryIndex::payees() const
{
    return d->payees;
}

const QStringList& LibraryIndex::tags() const
{
    return d->tags;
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
    return endingCash(accountID).value_or(Decimal()) + marketValue(accountID);
}

Decimal LibraryIndex::netWorth() const
{
    return totalAssets() + totalLiabilities();
}

Decimal LibraryIndex::totalAssets() const
{
    Decimal total;
    for (const Account& account : d->library.accounts) {
        if (!account.isClosed) {
            const Decimal b = balance(account.id);
            if (b > Decimal()) {
                total += b;
            }
        }
    }
    return total;
}

Decimal LibraryIndex::totalLiabilities() const
{
    Decimal total;
    for (const Account& account : d->library.accounts) {
        if (!account.isClosed) {
            const Decimal b = balance(account.id);
            if (b.isNegative()) {
                total += b;
            }
        }
    }
    return total;
}

QList<Holding> LibraryIndex::allHoldings() const
{
    QHash<QUuid, Position> merged;
    for (const QList<Holding>& list : d->holdings) {
        for (const Holding& holding : list) {
            Position& p = merged[holding.securityID];
            p.shares += holding.shares;
            p.basis += holding.costBasis;
            p.realized += holding.realizedGain;
        }
    }
    QList<Holding> holdings;
    for (auto it = merged.cbegin(); it != merged.cend(); ++it) {
        const auto security = d->securities.constFind(it.key());
        if (security == d->securities.cend() || it->shares.isZero()) {
            continue;
        }
        holdings.append(Holding {it.key(), it->shares, it->basis, security->price, it->realized});
    }
    sortByMarketValue(holdings);
    return holdings;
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
    const bool known = slot < d->knownAccountSlots;
    rows.reserve(d->registerStart[slot + 1] - d->registerStart[slot]);
    for (std::uint32_t p = d->registerStart[slot]; p < d->registerStart[slot + 1]; ++p) {
        const Transaction& entry = *d->registerEntries[p];
        rows.append(RegisterRow {entry.id, entry.date, entry.checkNumber, entry.payee, categoryDescription(entry),
            entry.memo, entry.amount, known ? d->registerBalances[p] : Decimal(), entry.cleared, entry.isTransfer(),
            entry.isSplit(), entry.tags});
    }
    return rows;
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
    const std::uint32_t slot = d->categorySlotByID.find(categoryID);
    return slot == none ? categoryID : d->categorySlotIDs[d->topSlot[slot]];
}

QList<CategoryLine> LibraryIndex::categoryLines(DateInterval interval) const
{
    QList<CategoryLine> lines;
    const std::size_t count = d->lineDate.size();
    for (std::size_t line = 0; line < count; ++line) {
        if (!interval.contains(d->lineDate[line])) {
            continue;
        }
        const Transaction& entry = *d->entries[d->lineEntry[line]];
        const std::uint32_t slot = d->lineCategory[line];
        lines.append(CategoryLine {entry.id, entry.accountID, entry.date, entry.payee,
            slot == noCategorySlot ? std::nullopt : std::optional(d->categorySlotIDs[slot]), d->lineAmount[line]});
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

namespace
{
// Category totals from per-slot sums: none for a sum of exactly zero, rounded to cents, largest
// first and then by id.
QList<CategoryTotal> categoryTotals(
    const std::vector<Decimal>& sums, const std::vector<QUuid>& slotIDs, const LibraryIndex& index)
{
    QList<CategoryTotal> totals;
    for (std::size_t slot = 0; slot < sums.size(); ++slot) {
        if (sums[slot].isZero()) {
            continue;
        }
        const std::optional<QUuid> id = slot == noCategorySlot ? std::nullopt : std::optional(slotIDs[slot]);
        totals.append(CategoryTotal {id, index.categoryName(id), sums[slot].rounded(2, RoundingMode::plain)});
    }
    std::sort(totals.begin(), totals.end(), [](const CategoryTotal& a, const CategoryTotal& b) {
        return a.total != b.total ? a.total > b.total : a.id() < b.id();
    });
    return totals;
}
} // namespace

QList<CategoryTotal> LibraryIndex::spendingByCategory(DateInterval interval, bool rollUp) const
{
    std::vector<Decimal> sums(d->categorySlotIDs.size());
    const std::size_t count = d->lineDate.size();
    for (std::size_t line = 0; line < count; ++line) {
        if (d->lineIsIncome[line] || !interval.contains(d->lineDate[line])) {
            continue;
        }
        const std::uint32_t slot = d->lineCategory[line];
        sums[rollUp ? d->topSlot[slot] : slot] -= d->lineAmount[line];
    }
    return categoryTotals(sums, d->categorySlotIDs, *this);
}

QList<CategoryTotal> LibraryIndex::incomeByCategory(DateInterval interval, bool rollUp) const
{
    std::vector<Decimal> sums(d->categorySlotIDs.size());
    const std::size_t count = d->lineDate.size();
    for (std::size_t line = 0; line < count; ++line) {
        if (!d->lineIsIncome[line] || !interval.contains(d->lineDate[line])) {
            continue;
        }
        const std::uint32_t slot = d->lineCategory[line];
        sums[rollUp ? d->topSlot[slot] : slot] += d->lineAmount[line];
    }
    return categoryTotals(sums, d->categorySlotIDs, *this);
}

QList<PayeeTotal> LibraryIndex::spendingByPayee(DateInterval interval) const
{
    std::vector<Decimal> sums(d->payeeTexts.size());
    const std::size_t count = d->lineDate.size();
    for (std::size_t line = 0; line < count; ++line) {
        if (d->lineIsIncome[line] || !interval.contains(d->lineDate[line])) {
            continue;
        }
        sums[d->payeeTotalSlot[d->entryPayee[d->lineEntry[line]]]] -= d->lineAmount[line];
    }
    QList<PayeeTotal> totals;
    for (std::size_t slot = 0; slot < sums.size(); ++slot) {
        const Decimal total = sums[slot].rounded(2, RoundingMode::plain);
        if (total > Decimal()) {
            totals.append(PayeeTotal {d->payeeTexts[slot], total});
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
    std::sort(ids.begin(), ids.end(), idTextLess);
    return ids;
}

// ---- Periods

DateInterval LibraryIndex::clamp(DateInterval interval) const
{
    const Instant first = d->firstDataDate.value_or(d->now);
    const Instant last = d->lastDataDate.value_or(d->now);
    const Instant start = std::max(interval.start, first);
    const Instant upper = std::min(interval.end, std::max(last, d->now));
    return DateInterval {start, std::max(start, upper)};
}

QList<MonthlyCashFlow> LibraryIndex::cashFlow(DateInterval interval, const Calendar& calendar) const
{
    const DateInterval period = clamp(interval);
    std::vector<Instant> starts = calendar.months(period);
    // A longer period reports its latest months rather than stopping years short of today.
    if (starts.size() == static_cast<std::size_t>(Calendar::maxMonths)) {
        const Instant lastMonth = calendar.startOfMonth(period.end);
        if (starts.back() < lastMonth) {
            if (const auto first = calendar.addingMonths(lastMonth, 1 - Calendar::maxMonths)) {
                std::vector<Instant> latest = calendar.months(DateInterval {*first, period.end});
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
    const std::size_t count = d->lineDate.size();
    for (std::size_t line = 0; line < count; ++line) {
        const Instant date = d->lineDate[line];
        if (!counted.contains(date)) {
            continue;
        }
        const auto month
            = static_cast<std::size_t>(std::upper_bound(starts.begin(), starts.end(), date) - starts.begin()) - 1;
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
    const std::uint32_t slot = d->categorySlotByID.find(categoryID);
    Decimal total;
    if (slot != none) {
        const auto add = [&](std::uint32_t counted) {
            for (const std::uint32_t line : d->linesOf(counted, interval)) {
                total += d->lineAmount[line];
            }
        };
        add(slot);
        if (includeChildren) {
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
    if (account.openingDate > asOf) {
        return Decimal();
    }
    Decimal total = account.openingBalance;
    const std::uint32_t slot = d->accountSlot(account.id);
    if (slot != none) {
        const std::uint32_t first = d->registerStart[slot];
        const std::uint32_t last = d->registerStart[slot + 1];
        if (slot < d->knownAccountSlots) {
            // The register is in date order: the balance after the last entry not after asOf,
            // less the opening balance its walk started from, is the sum of those entries.
            const auto end = std::upper_bound(d->registerDates.begin() + first, d->registerDates.begin() + last, asOf);
            if (end != d->registerDates.begin() + first) {
                const auto p = static_cast<std::size_t>(end - d->registerDates.begin()) - 1;
                total += d->registerBalances[p] - d->figures[slot].opening;
            }
        } else {
            for (std::uint32_t p = first; p < last; ++p) {
                if (d->registerDates[p] <= asOf) {
                    total += d->registerEntries[p]->amount;
                }
            }
        }
    }
    if (isInvestment(account.type)) {
        const auto found = d->investmentEntries.constFind(account.id);
        if (found != d->investmentEntries.cend()) {
            const std::vector<const InvestmentTransaction*>& entries = *found;
            const auto end = std::upper_bound(entries.begin(), entries.end(), asOf,
                [](Instant t, const InvestmentTransaction* entry) { return t < entry->date; });
            const std::span<const InvestmentTransaction* const> counted(entries.begin(), end);
            for (const InvestmentTransaction* entry : counted) {
                total += entry->cashEffect();
            }
            total += marketValueOf(walkHoldings(counted, d->securities, asOf));
        }
    }
    return total;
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
    const int span = firstMonth < thisMonth ? calendar.monthsBetween(firstMonth, thisMonth) + 2 : 1;
    for (int k = std::min(months, span); k >= 1; --k) {
        const std::optional<Instant> start = calendar.addingMonths(thisMonth, 1 - k);
        if (!start || *start < firstMonth) {
            continue;
        }
        const Instant at = k == 1 ? d->now : calendar.endOfMonth(*start);
        Decimal assets;
        Decimal liabilities;
        for (const Account& account : d->library.accounts) {
            const Decimal b = balance(account, at);
            (b.isNegative() ? liabilities : assets) += b;
        }
        points.append(
            NetWorthPoint {at, assets.rounded(2, RoundingMode::plain), liabilities.rounded(2, RoundingMode::plain)});
    }
    return points;
}

} // namespace tobaru
