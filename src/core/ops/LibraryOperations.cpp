#include "ops/LibraryOperations.h"

#include "model/AmountRangeError.h"
#include "model/Frequency.h"
#include "model/LibraryJson.h"
#include "money/Text.h"
#include "ops/ImportCategories.h"
#include "ops/StatementDuplicates.h"

#include <QHash>

#include <algorithm>
#include <array>
#include <cstdint>
#include <functional>
#include <ranges>
#include <string_view>
#include <vector>

namespace tobaru
{

namespace
{

// Writes `value` at `position`, or appends it when there is none. An unchanged element keeps
// sharing its chunk with the library the edit was copied from.
template <typename T> void place(SharedList<T>& list, const std::optional<std::size_t>& position, const T& value)
{
    if (!position) {
        list.push_back(value);
    } else if (!(list[*position] == value)) {
        list.replace(*position, value);
    }
}

template <typename T> void replaceOrAppend(SharedList<T>& list, const T& value)
{
    place(list, list.indexOfId(value.id), value);
}

// Changes every element that `predicate` selects. Positions are collected first, so elements
// are written only where they change and the other chunks stay shared.
template <typename T, typename Predicate, typename Change>
void modifyWhere(SharedList<T>& list, Predicate&& predicate, Change&& change)
{
    std::vector<std::size_t> positions;
    std::size_t position = 0;
    for (const T& element : list) {
        if (predicate(element)) {
            positions.push_back(position);
        }
        ++position;
    }
    for (const std::size_t i : positions) {
        change(list.mutableAt(i));
    }
}

// Membership in a set of ids, for tests against every entity of a large list. A mask of 4096
// bits over each id's first word answers most ids that are not in the set without hashing them
// (ids are random, so the set's few bits spread evenly).
class IdFilter
{
public:
    explicit IdFilter(const QSet<QUuid>& ids)
        : m_ids(ids)
    {
        for (const QUuid& id : ids) {
            const std::uint32_t bit = id.data1 % maskBits;
            m_mask[bit / 64] |= std::uint64_t {1} << (bit % 64);
        }
    }

    bool contains(const QUuid& id) const
    {
        const std::uint32_t bit = id.data1 % maskBits;
        return (m_mask[bit / 64] >> (bit % 64) & 1) != 0 && m_ids.contains(id);
    }

private:
    static constexpr std::uint32_t maskBits = 4096;
    const QSet<QUuid>& m_ids;
    std::array<std::uint64_t, maskBits / 64> m_mask {};
};

bool equalIgnoringCase(QStringView a, QStringView b)
{
    return a.compare(b, Qt::CaseInsensitive) == 0;
}

// Whether `leg` may serve as (or be removed as) the mirror of the entry `entryID`: it is not
// the entry itself, and it names no partner or names this entry. A leg that names another
// transaction belongs to that pair (a copied leg still names its original's partner), and
// rewriting or removing it would break that pair.
bool isFreeMirrorFor(const Transaction& leg, const QUuid& entryID)
{
    return leg.id != entryID && (!leg.transferID || *leg.transferID == entryID);
}

// Removes the former mirror `mirrorID` of the entry `entryID`, unless it belongs to another pair.
// Returns whether anything went.
bool removeFormerMirror(SharedList<Transaction>& transactions, const QUuid& mirrorID, const QUuid& entryID)
{
    return transactions.removeIf([&](const Transaction& t) { return t.id == mirrorID && isFreeMirrorFor(t, entryID); })
        > 0;
}

// Where `knownPosition` places the id, when that position holds it.
std::optional<std::size_t> knownAt(
    const SharedList<Transaction>& transactions, const QUuid& id, const LibraryOperations::KnownPosition& knownPosition)
{
    const std::optional<std::size_t> at = knownPosition ? knownPosition(id) : std::nullopt;
    return at && *at < transactions.size() && transactions[*at].id == id ? at : std::nullopt;
}

// The positions of the first transactions with the two ids: where `knownPosition` places them
// when those positions hold them, else found in one pass.
std::pair<std::optional<std::size_t>, std::optional<std::size_t>> positionsOf(
    const SharedList<Transaction>& transactions, const QUuid& id, const std::optional<QUuid>& otherID,
    const LibraryOperations::KnownPosition& knownPosition)
{
    std::optional<std::size_t> first = knownAt(transactions, id, knownPosition);
    std::optional<std::size_t> second = otherID ? knownAt(transactions, *otherID, knownPosition) : std::nullopt;
    if (first && (second || !otherID)) {
        return {first, second};
    }
    first.reset();
    second.reset();
    std::size_t position = 0;
    for (const Transaction& t : transactions) {
        if (!first && t.id == id) {
            first = position;
        } else if (!second && otherID && t.id == *otherID) {
            second = position;
        }
        if (first && (second || !otherID)) {
            break;
        }
        ++position;
    }
    return {first, second};
}

// A transfer leg carries no category and no lines.
void shapeAsTransfer(Transaction& entry)
{
    entry.categoryID.reset();
    entry.splits.clear();
}

// A plain entry has no transfer fields; a split entry's amount is the sum of its lines. Throws
// AmountRangeError, before anything changes, for a sum the library file couldn't hold.
void shapeAsPlain(Transaction& entry)
{
    if (entry.isSplit()) {
        const Decimal total = sum(entry.splits, [](const Split& split) { return split.amount; });
        if (!LibraryJson::isStorable(total)) {
            throw AmountRangeError();
        }
        entry.amount = total;
        entry.categoryID.reset();
    }
    entry.transferAccountID.reset();
    entry.transferID.reset();
}

bool isTransferToOtherAccount(const Transaction& entry)
{
    return entry.transferAccountID && *entry.transferAccountID != entry.accountID;
}

// The other leg of `entry` (whose transferID is set): `existing` rewritten, or a new leg with
// the mirror id. A leg keeps its own cleared state, cheque number, tags and import id.
Transaction mirrorOf(const Transaction& entry, const Transaction* existing)
{
    Transaction mirror;
    if (existing) {
        mirror = *existing;
    } else {
        mirror.id = *entry.transferID;
        mirror.cleared = ClearedState::uncleared;
    }
    mirror.accountID = *entry.transferAccountID;
    mirror.date = entry.date;
    mirror.payee = entry.payee;
    mirror.amount = -entry.amount;
    mirror.memo = entry.memo;
    mirror.categoryID.reset();
    mirror.splits.clear();
    mirror.transferAccountID = entry.accountID;
    mirror.transferID = entry.id;
    return mirror;
}

// Adds an entry whose id, like any mirror id it gets, is new: the transaction upsert without the
// look-ups, which could find nothing.
void appendNewEntry(Library& library, Transaction entry)
{
    if (isTransferToOtherAccount(entry)) {
        shapeAsTransfer(entry);
        entry.transferID = QUuid::createUuid();
        library.transactions.push_back(mirrorOf(entry, nullptr));
    } else {
        shapeAsPlain(entry);
    }
    library.transactions.push_back(std::move(entry));
}

// Moves the reminder at `position` to its next occurrence, or removes it when it has none or
// the next one falls after its end date. The schedule steps from the reminder's own date.
void advanceScheduled(Library& library, std::size_t position, const Calendar& calendar)
{
    const ScheduledTransaction& reminder = library.scheduled[position];
    const std::optional<Instant> following = next(reminder.frequency, reminder.nextDate, calendar);
    if (!following || (reminder.endDate && *following > *reminder.endDate)) {
        library.scheduled.erase(position);
    } else {
        library.scheduled.mutableAt(position).nextDate = *following;
    }
}

// The reminder's occurrence as a register entry.
Transaction entryFor(
    const ScheduledTransaction& reminder, const std::optional<Decimal>& amount, const std::optional<Instant>& date)
{
    Transaction entry;
    entry.id = QUuid::createUuid();
    entry.accountID = reminder.accountID;
    entry.date = date.value_or(reminder.nextDate);
    entry.payee = reminder.payee;
    entry.amount = amount.value_or(reminder.amount);
    entry.categoryID = reminder.categoryID;
    entry.transferAccountID = reminder.transferAccountID;
    entry.memo = reminder.memo;
    entry.cleared = ClearedState::uncleared;
    return entry;
}

Transaction enterAt(Library& library, std::size_t position, const std::optional<Decimal>& amount,
    const std::optional<Instant>& date, const Calendar& calendar)
{
    Transaction entry = entryFor(library.scheduled[position], amount, date);
    appendNewEntry(library, entry);
    advanceScheduled(library, position, calendar);
    return entry;
}

} // namespace

void LibraryOperations::upsert(Library& library, const Account& account)
{
    replaceOrAppend(library.accounts, account);
}

void LibraryOperations::upsert(Library& library, const Category& category)
{
    replaceOrAppend(library.categories, category);
}

void LibraryOperations::upsert(Library& library, const ScheduledTransaction& reminder)
{
    replaceOrAppend(library.scheduled, reminder);
}

void LibraryOperations::upsert(Library& library, const Security& security)
{
    replaceOrAppend(library.securities, security);
}

void LibraryOperations::upsert(Library& library, const InvestmentTransaction& entry)
{
    if (!LibraryJson::isStorable(entry)) {
        throw AmountRangeError();
    }
    replaceOrAppend(library.investmentTransactions, entry);
}

void LibraryOperations::upsert(Library& library, const SavingsGoal& goal)
{
    replaceOrAppend(library.goals, goal);
}

std::optional<std::size_t> LibraryOperations::positionOf(
    const SharedList<Transaction>& transactions, const QUuid& id, const KnownPosition& knownPosition)
{
    const std::optional<std::size_t> at = knownAt(transactions, id, knownPosition);
    return at ? at : transactions.indexOfId(id);
}

void LibraryOperations::upsert(Library& library, const Transaction& transaction, const KnownPosition& knownPosition)
{
    SharedList<Transaction>& transactions = library.transactions;
    Transaction entry = transaction;
    // The transaction upsert is the common edit on the largest list: one pass finds both the
    // stored version and the mirror the entry names.
    auto [storedAt, namedAt] = positionsOf(transactions, entry.id, entry.transferID, knownPosition);
    const std::optional<QUuid> formerMirrorID = storedAt ? transactions[*storedAt].transferID : std::nullopt;

    if (!isTransferToOtherAccount(entry)) {
        const std::optional<QUuid> oldMirrorID = formerMirrorID ? formerMirrorID : entry.transferID;
        shapeAsPlain(entry);
        if (oldMirrorID && removeFormerMirror(transactions, *oldMirrorID, entry.id)) {
            storedAt = transactions.indexOfId(entry.id);
        }
        place(transactions, storedAt, entry);
        return;
    }

    shapeAsTransfer(entry);
    // The mirror the entry names, else the one its stored version named; a fresh one when that
    // transaction is paired with someone else (a copied leg names its original's partner).
    const std::optional<QUuid> namedID = entry.transferID ? entry.transferID : formerMirrorID;
    if (!entry.transferID && namedID) {
        namedAt = transactions.indexOfId(*namedID);
    }
    const Transaction* named = namedAt ? &transactions[*namedAt] : nullptr;
    const bool adopt = namedID && *namedID != entry.id && (!named || isFreeMirrorFor(*named, entry.id));
    entry.transferID = adopt ? *namedID : QUuid::createUuid();
    const Transaction mirror = mirrorOf(entry, adopt ? named : nullptr);
    std::optional<std::size_t> mirrorAt = adopt ? namedAt : std::nullopt;

    // A leg that is no longer the mirror would count the transfer twice in its account.
    if (formerMirrorID && *formerMirrorID != *entry.transferID
        && removeFormerMirror(transactions, *formerMirrorID, entry.id)) {
        std::tie(storedAt, mirrorAt) = positionsOf(transactions, entry.id, mirror.id, {});
    }
    place(transactions, mirrorAt, mirror);
    place(transactions, storedAt, entry);
}

void LibraryOperations::deleteAccount(Library& library, const QUuid& accountID)
{
    library.accounts.removeIf([&](const Account& a) { return a.id == accountID; });
    library.transactions.removeIf([&](const Transaction& t) { return t.accountID == accountID; });
    modifyWhere(
        library.transactions, [&](const Transaction& t) { return t.transferAccountID == accountID; },
        [](Transaction& t) {
            t.transferAccountID.reset();
            t.transferID.reset();
        });
    library.investmentTransactions.removeIf(
        [&](const InvestmentTransaction& entry) { return entry.accountID == accountID; });
    library.scheduled.removeIf([&](const ScheduledTransaction& reminder) {
        return reminder.accountID == accountID || reminder.transferAccountID == accountID;
    });
}

void LibraryOperations::deleteTransactions(Library& library, const QSet<QUuid>& ids)
{
    if (ids.isEmpty()) {
        return;
    }
    const IdFilter transactionIDs(ids);
    QSet<QUuid> mirrorSet;
    for (const Transaction& t : library.transactions) {
        if (t.transferID && transactionIDs.contains(t.id)) {
            mirrorSet.insert(*t.transferID);
        }
    }
    const IdFilter mirrorIDs(mirrorSet);
    // A named leg goes with its partner unless it is paired with an entry that stays (a copied
    // leg names its original's partner).
    library.transactions.removeIf([&](const Transaction& t) {
        return transactionIDs.contains(t.id)
            || (mirrorIDs.contains(t.id) && (!t.transferID || transactionIDs.contains(*t.transferID)));
    });
}

void LibraryOperations::setCleared(Library& library, ClearedState state, const QSet<QUuid>& ids)
{
    if (ids.isEmpty()) {
        return;
    }
    const IdFilter transactionIDs(ids);
    modifyWhere(
        library.transactions, [&](const Transaction& t) { return t.cleared != state && transactionIDs.contains(t.id); },
        [&](Transaction& t) { t.cleared = state; });
}

void LibraryOperations::setCategory(Library& library, const std::optional<QUuid>& categoryID, const QSet<QUuid>& ids)
{
    if (ids.isEmpty()) {
        return;
    }
    const IdFilter transactionIDs(ids);
    modifyWhere(
        library.transactions,
        [&](const Transaction& t) {
            return !t.transferAccountID && (t.categoryID != categoryID || t.isSplit()) && transactionIDs.contains(t.id);
        },
        [&](Transaction& t) {
            t.categoryID = categoryID;
            t.splits.clear();
        });
}

void LibraryOperations::reconcile(Library& library, const QUuid& accountID, const QSet<QUuid>& transactionIDs,
    Instant statementDate, const Decimal& adjustment)
{
    setCleared(library, ClearedState::reconciled, transactionIDs);
    if (adjustment.isZero()) {
        return;
    }
    Transaction entry;
    entry.id = QUuid::createUuid();
    entry.accountID = accountID;
    entry.date = statementDate;
    entry.payee = QStringLiteral("Balance Adjustment");
    entry.amount = adjustment;
    entry.memo = QStringLiteral("Created during reconciliation");
    entry.cleared = ClearedState::reconciled;
    library.transactions.push_back(std::move(entry));
}

void LibraryOperations::deleteCategory(Library& library, const QUuid& categoryID)
{
    const Category* found = library.categories.findById(categoryID);
    if (!found) {
        return;
    }
    const std::optional<QUuid> parentID = found->parentID;
    library.categories.removeIf([&](const Category& c) { return c.id == categoryID; });
    modifyWhere(
        library.categories, [&](const Category& c) { return c.parentID == categoryID; },
        [&](Category& c) { c.parentID = parentID; });
    modifyWhere(
        library.transactions,
        [&](const Transaction& t) {
            return t.categoryID == categoryID
                || std::any_of(t.splits.cbegin(), t.splits.cend(),
                    [&](const Split& split) { return split.categoryID == categoryID; });
        },
        [&](Transaction& t) {
            if (t.categoryID == categoryID) {
                t.categoryID.reset();
            }
            for (Split& split : t.splits) {
                if (split.categoryID == categoryID) {
                    split.categoryID.reset();
                }
            }
        });
    modifyWhere(
        library.scheduled, [&](const ScheduledTransaction& r) { return r.categoryID == categoryID; },
        [](ScheduledTransaction& r) { r.categoryID.reset(); });
    library.budget.remove(categoryID);
}

void LibraryOperations::deleteSecurity(Library& library, const QUuid& securityID)
{
    library.securities.removeIf([&](const Security& s) { return s.id == securityID; });
    library.investmentTransactions.removeIf(
        [&](const InvestmentTransaction& entry) { return entry.securityID == securityID; });
}

void LibraryOperations::deleteInvestmentTransactions(Library& library, const QSet<QUuid>& ids)
{
    if (ids.isEmpty()) {
        return;
    }
    const IdFilter entryIDs(ids);
    library.investmentTransactions.removeIf(
        [&](const InvestmentTransaction& entry) { return entryIDs.contains(entry.id); });
}

std::optional<Category> LibraryOperations::category(const Library& library, QStringView path)
{
    QList<QString> pieces;
    for (const QStringView piece : path.split(u':', Qt::SkipEmptyParts)) {
        pieces.append(Text::trimmed(piece));
    }
    if (pieces.isEmpty() || pieces.back().isEmpty()) {
        return std::nullopt;
    }
    const QString& leaf = pieces.back();
    const Category* first = nullptr;
    for (const Category& candidate : library.categories) {
        if (!equalIgnoringCase(candidate.name, leaf)) {
            continue;
        }
        if (pieces.size() < 2) {
            return candidate;
        }
        if (!first) {
            first = &candidate;
        }
        if (candidate.parentID) {
            const Category* parent = library.categories.findById(*candidate.parentID);
            if (parent && equalIgnoringCase(parent->name, pieces[pieces.size() - 2])) {
                return candidate;
            }
        }
    }
    return first ? std::optional<Category>(*first) : std::nullopt;
}

std::optional<Transaction> LibraryOperations::enterScheduled(Library& library, const QUuid& reminderID,
    const std::optional<Decimal>& amount, const std::optional<Instant>& date, const Calendar& calendar)
{
    const auto position = library.scheduled.indexOfId(reminderID);
    if (!position) {
        return std::nullopt;
    }
    return enterAt(library, *position, amount, date, calendar);
}

void LibraryOperations::skipScheduled(Library& library, const QUuid& reminderID, const Calendar& calendar)
{
    if (const auto position = library.scheduled.indexOfId(reminderID)) {
        advanceScheduled(library, *position, calendar);
    }
}

int LibraryOperations::processAutoEnter(Library& library, Instant now, const Calendar& calendar)
{
    const Instant cutOff = calendar.endOfDay(now);
    int count = 0;
    for (;;) {
        // Always the first due reminder: one that fell behind is caught up completely before any
        // reminder after it is looked at.
        std::optional<std::size_t> due;
        std::size_t position = 0;
        for (const ScheduledTransaction& reminder : library.scheduled) {
            if (reminder.autoEnter && reminder.nextDate <= cutOff) {
                due = position;
                break;
            }
            ++position;
        }
        if (!due || count == maxAutoEntries) {
            return count;
        }
        enterAt(library, *due, std::nullopt, std::nullopt, calendar);
        ++count;
    }
}

void LibraryOperations::updatePrice(
    Library& library, const QUuid& securityID, const Decimal& price, Instant date, const Calendar& calendar)
{
    const auto position = library.securities.indexOfId(securityID);
    if (!position || price <= Decimal(0)) {
        return;
    }
    library.securities.modify(*position, [&](Security& security) {
        QList<PricePoint>& history = security.priceHistory;
        history.removeIf([&](const PricePoint& point) { return calendar.isSameDay(point.date, date); });
        history.append(PricePoint {date, price});
        std::stable_sort(
            history.begin(), history.end(), [](const PricePoint& a, const PricePoint& b) { return a.date < b.date; });
        // The newest point, not the one just recorded: a back-dated price must not revalue
        // today's holdings.
        security.price = history.back().price;
    });
}

bool LibraryOperations::isDuplicate(
    const ImportedTransaction& line, std::span<const Transaction> transactions, const Calendar& calendar)
{
    return std::any_of(transactions.begin(), transactions.end(),
               [&](const Transaction& t) { return StatementDuplicates::sameImportID(line, t); })
        || std::any_of(transactions.begin(), transactions.end(),
            [&](const Transaction& t) { return StatementDuplicates::matches(line, t, calendar); });
}

int LibraryOperations::importTransactions(Library& library, std::span<const ImportedTransaction> lines,
    const QUuid& accountID, Instant /*now*/, const Calendar& calendar)
{
    // The account's entries as they stand: lines of one call are never tested against each other.
    std::vector<std::reference_wrapper<const Transaction>> accountEntries;
    for (const Transaction& t : library.transactions) {
        if (t.accountID == accountID) {
            accountEntries.emplace_back(t);
        }
    }
    const StatementDuplicates duplicates(accountEntries, calendar);
    ImportCategories categories(library, lines);
    std::vector<Transaction> added;

    for (const ImportedTransaction& line : lines) {
        if (duplicates.contains(line)) {
            continue;
        }
        Transaction entry;
        entry.id = QUuid::createUuid();
        entry.accountID = accountID;
        entry.date = line.date;
        entry.payee = line.payee;
        entry.amount = line.amount;
        entry.categoryID = categories.categoryOf(line);
        entry.memo = line.memo;
        entry.checkNumber = line.checkNumber;
        entry.cleared = ClearedState::cleared;
        entry.importID = line.importID;
        added.push_back(std::move(entry));
    }
    // Appended only now: the entries the duplicate test and the memory point at stay in place
    // while lines are read.
    for (Transaction& entry : added) {
        library.transactions.push_back(std::move(entry));
    }
    return static_cast<int>(added.size());
}

} // namespace tobaru
