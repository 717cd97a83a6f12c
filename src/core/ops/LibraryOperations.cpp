#include "ops/LibraryOperations.h"

#include "model/Frequency.h"
#include "money/Text.h"
#include "ops/StatementDuplicates.h"

#include <QHash>

#include <algorithm>
#include <vector>

namespace tobaru
{

namespace
{

template <typename T> void replaceOrAppend(SharedList<T>& list, const T& value)
{
    if (const auto index = list.indexOfId(value.id)) {
        // An unchanged element keeps sharing its chunk with the library the edit was copied from.
        if (!(list[*index] == value)) {
            list.replace(*index, value);
        }
    } else {
        list.push_back(value);
    }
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
void removeFormerMirror(SharedList<Transaction>& transactions, const QUuid& mirrorID, const QUuid& entryID)
{
    transactions.removeIf([&](const Transaction& t) { return t.id == mirrorID && isFreeMirrorFor(t, entryID); });
}

// A transfer leg carries no category and no lines.
void shapeAsTransfer(Transaction& entry)
{
    entry.categoryID.reset();
    entry.splits.clear();
}

// A plain entry has no transfer fields; a split entry's amount is the sum of its lines.
void shapeAsPlain(Transaction& entry)
{
    entry.transferAccountID.reset();
    entry.transferID.reset();
    if (entry.isSplit()) {
        entry.amount = sum(entry.splits, [](const Split& split) { return split.amount; });
        entry.categoryID.reset();
    }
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

// How payees are matched for remembering: trimmed of spaces and tabs, then lower-cased.
QString payeeKey(QStringView payee)
{
    return Text::trimmed(payee).toLower();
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
    replaceOrAppend(library.investmentTransactions, entry);
}

void LibraryOperations::upsert(Library& library, const SavingsGoal& goal)
{
    replaceOrAppend(library.goals, goal);
}

void LibraryOperations::upsert(Library& library, const Transaction& transaction)
{
    SharedList<Transaction>& transactions = library.transactions;
    Transaction entry = transaction;
    std::optional<QUuid> formerMirrorID;
    if (const Transaction* stored = transactions.findById(entry.id)) {
        formerMirrorID = stored->transferID;
    }

    if (!isTransferToOtherAccount(entry)) {
        if (const std::optional<QUuid> oldMirrorID = formerMirrorID ? formerMirrorID : entry.transferID) {
            removeFormerMirror(transactions, *oldMirrorID, entry.id);
        }
        shapeAsPlain(entry);
        replaceOrAppend(transactions, entry);
        return;
    }

    shapeAsTransfer(entry);
    // The mirror the entry names, else the one its stored version named; a fresh one when that
    // transaction is paired with someone else (a copied leg names its original's partner).
    const std::optional<QUuid> namedID = entry.transferID ? entry.transferID : formerMirrorID;
    const Transaction* named = namedID ? transactions.findById(*namedID) : nullptr;
    const bool adopt = namedID && *namedID != entry.id && (!named || isFreeMirrorFor(*named, entry.id));
    entry.transferID = adopt ? *namedID : QUuid::createUuid();
    const Transaction mirror = mirrorOf(entry, adopt ? named : nullptr);

    // A leg that is no longer the mirror would count the transfer twice in its account.
    if (formerMirrorID && *formerMirrorID != *entry.transferID) {
        removeFormerMirror(transactions, *formerMirrorID, entry.id);
    }
    replaceOrAppend(transactions, mirror);
    replaceOrAppend(transactions, entry);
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

void LibraryOperations::deleteTransactions(Library& library, const QSet<QUuid>& transactionIDs)
{
    if (transactionIDs.isEmpty()) {
        return;
    }
    QSet<QUuid> mirrorIDs;
    for (const Transaction& t : library.transactions) {
        if (t.transferID && transactionIDs.contains(t.id)) {
            mirrorIDs.insert(*t.transferID);
        }
    }
    // A named leg goes with its partner unless it is paired with an entry that stays (a copied
    // leg names its original's partner).
    library.transactions.removeIf([&](const Transaction& t) {
        return transactionIDs.contains(t.id)
            || (mirrorIDs.contains(t.id) && (!t.transferID || transactionIDs.contains(*t.transferID)));
    });
}

void LibraryOperations::setCleared(Library& library, ClearedState state, const QSet<QUuid>& transactionIDs)
{
    modifyWhere(
        library.transactions, [&](const Transaction& t) { return t.cleared != state && transactionIDs.contains(t.id); },
        [&](Transaction& t) { t.cleared = state; });
}

void LibraryOperations::setCategory(
    Library& library, const std::optional<QUuid>& categoryID, const QSet<QUuid>& transactionIDs)
{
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

void LibraryOperations::deleteInvestmentTransactions(Library& library, const QSet<QUuid>& entryIDs)
{
    if (entryIDs.isEmpty()) {
        return;
    }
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
    std::vector<Transaction> existing;
    for (const Transaction& t : library.transactions) {
        if (t.accountID == accountID) {
            existing.push_back(t);
        }
    }
    const StatementDuplicates duplicates(existing, calendar);

    // The payee memory of the library before the import, for the lines' payees only: each
    // payee's latest-dated entry, the later in library order among equal dates.
    QHash<QString, const Transaction*> remembered;
    for (const ImportedTransaction& line : lines) {
        const QString key = payeeKey(line.payee);
        if (!key.isEmpty()) {
            remembered.insert(key, nullptr);
        }
    }
    if (!remembered.isEmpty()) {
        for (const Transaction& t : library.transactions) {
            const auto slot = remembered.find(payeeKey(t.payee));
            if (slot != remembered.end() && (!*slot || (*slot)->date <= t.date)) {
                *slot = &t;
            }
        }
    }
    QHash<QString, std::optional<QUuid>> categoryByPath;
    std::vector<Transaction> added;

    for (const ImportedTransaction& line : lines) {
        if (duplicates.contains(line)) {
            continue;
        }
        std::optional<QUuid> categoryID;
        if (line.categoryName && !line.categoryName->isEmpty()) {
            auto cached = categoryByPath.find(*line.categoryName);
            if (cached == categoryByPath.end()) {
                const std::optional<Category> found = category(library, *line.categoryName);
                cached = categoryByPath.insert(*line.categoryName, found ? std::optional(found->id) : std::nullopt);
            }
            categoryID = *cached;
        }
        if (!categoryID) {
            const Transaction* latest = remembered.value(payeeKey(line.payee), nullptr);
            if (latest && !latest->isTransfer()) {
                categoryID = latest->categoryID;
            }
        }
        Transaction entry;
        entry.id = QUuid::createUuid();
        entry.accountID = accountID;
        entry.date = line.date;
        entry.payee = line.payee;
        entry.amount = line.amount;
        entry.categoryID = categoryID;
        entry.memo = line.memo;
        entry.checkNumber = line.checkNumber;
        entry.cleared = ClearedState::cleared;
        entry.importID = line.importID;
        added.push_back(std::move(entry));
    }
    // Appended only now: the pointers into the library above stay valid while lines are read.
    for (Transaction& entry : added) {
        library.transactions.push_back(std::move(entry));
    }
    return static_cast<int>(added.size());
}

} // namespace tobaru
