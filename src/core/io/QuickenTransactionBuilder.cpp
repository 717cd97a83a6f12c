/*
 * Builds register transactions from raw rows in two passes. The first pass walks the rows in store
 * order. For each row it fixes the sign of the lines, resolves a transfer target from the row or
 * from its single line, and fills in category or splits, memo and cleared state. Transfer
 * candidates are set aside as Leg or CategoryLeg records, each holding the index of its appended
 * transaction. The second pass pairs account legs by reverse route, then category legs by negated
 * amount, and cross-links each pair with link(). The recorded indices point into
 * result.transactions, so that list must not be reordered between the passes.
 */
#include "QuickenTransactionBuilder.h"

#include "io/QuickenTypeMapping.h"

#include <algorithm>
#include <cstdlib>
#include <numeric>
#include <unordered_map>

namespace tobaru
{

namespace
{

// How far apart the two sides of a transfer may be dated: a week when the rows name each
// other's accounts, three days when only their categories say "transfer".
constexpr std::int64_t accountTransferWindow = 604'800LL * 1'000'000;
constexpr std::int64_t categoryTransferWindow = 259'200LL * 1'000'000;

// One side of a transfer between two accounts the rows name.
struct Leg {
    // Position of this leg's transaction in result.transactions, taken just before it is appended.
    // from and to are store account keys, not UUIDs.
    qsizetype index = 0;
    std::int64_t from = 0;
    std::int64_t to = 0;
    Decimal amount;
    Instant date;
};

// An entry whose lines are all filed under the program's transfer categories.
struct CategoryLeg {
    // Same index rule as Leg. account is the row's own store key, used to keep both sides out of
    // one account.
    qsizetype index = 0;
    std::int64_t account = 0;
    Decimal amount;
    Instant date;
};

// In microseconds.
std::int64_t apartBy(Instant a, Instant b)
{
    return std::llabs(a.microseconds() - b.microseconds());
}

// Of the candidates `accept` lets through, the one dated nearest to `date` within `window`; the
// earliest in candidate order on a tie.
template <typename Legs, typename Accept>
std::optional<std::size_t> nearestCandidate(
    const std::vector<std::size_t>& candidates, const Legs& legs, Instant date, std::int64_t window, Accept accept)
{
    // best stays empty when no candidate passes. The window bound is inclusive, and the strict <
    // keeps the first of equally near candidates: two candidates each two days away leave the
    // earlier one in the list chosen.
    std::optional<std::size_t> best;
    std::int64_t nearest = 0;
    for (const std::size_t j : candidates) {
        if (!accept(j)) {
            continue;
        }
        const std::int64_t apart = apartBy(legs[j].date, date);
        if (apart <= window && (!best || apart < nearest)) {
            best = j;
            nearest = apart;
        }
    }
    return best;
}

// Key for legsByRoute: from 5 to 9 gives "5>9", and the partner search for that leg looks under
// "9>5".
QString route(std::int64_t from, std::int64_t to)
{
    return QString::number(from) + u'>' + QString::number(to);
}

// Links both ways, so each side records the other's account UUID and transaction id.
void link(Transaction& a, Transaction& b)
{
    a.transferAccountID = b.accountID;
    a.transferID = b.id;
    b.transferAccountID = a.accountID;
    b.transferID = a.id;
}

} // namespace

void QuickenTransactionBuilder::build(const Input& input, QuickenImport& result)
{
    QuickenImport::Summary& summary = result.summary;
    // The first account per GUID wins, and std::map iterates by key, so that is the lowest key.
    QHash<QString, std::int64_t> accountByGuid;
    for (const auto& [key, account] : input.accounts) {
        if (account.guid && !accountByGuid.contains(*account.guid)) {
            accountByGuid.insert(*account.guid, key);
        }
    }
    // Lets a line's transfer reference that names another line be traced to the account of the
    // transaction holding it.
    QHash<std::int64_t, std::int64_t> accountOfTransaction;
    for (const QuickenRawTxn& row : input.transactions) {
        accountOfTransaction.insert(row.pk, row.account);
    }

    QList<Transaction>& built = result.transactions;
    std::vector<Leg> legs;
    std::vector<CategoryLeg> categoryLegs;
    // Transactions already in the result are left alone; the count set at the end covers only
    // those appended here.
    const qsizetype firstBuilt = built.size();

    for (const QuickenRawTxn& row : input.transactions) {
        // Rows whose account has no UUID are skipped and counted nowhere.
        const auto accountID = input.accountIDs.constFind(row.account);
        if (accountID == input.accountIDs.constEnd()) {
            continue;
        }
        QList<QuickenRawEntry> entries = input.entries.value(row.pk);
        const Decimal entrySum = sum(entries, [](const QuickenRawEntry& e) { return e.amount; });
        const Decimal amount = row.amount.value_or(entrySum);
        // Lines stored with the opposite sign take the entry's.
        if (!entries.isEmpty() && entrySum == -amount && !amount.isZero()) {
            for (QuickenRawEntry& entry : entries) {
                entry.amount = -entry.amount;
            }
        }

        // A plain key and flag rather than an optional: gcc 12 misreads the optional's state here.
        bool hasTarget = row.target.has_value();
        std::int64_t target = row.target.value_or(0);
        // Only a row with no explicit target and exactly one line takes a target from it. The
        // reference is tried first as an account GUID, then as a line GUID whose transaction's
        // account is used.
        if (!hasTarget && entries.size() == 1 && entries.front().transfer) {
            const QString& reference = *entries.front().transfer;
            if (const auto account = accountByGuid.constFind(reference); account != accountByGuid.constEnd()) {
                hasTarget = true;
                target = *account;
            } else if (const auto parent = input.entryParents.constFind(reference);
                       parent != input.entryParents.constEnd()) {
                if (const auto account = accountOfTransaction.constFind(*parent);
                    account != accountOfTransaction.constEnd()) {
                    hasTarget = true;
                    target = *account;
                }
            }
        }
        // A target equal to the row's own account is dropped, so a row never pairs within its
        // account.
        if (hasTarget && target == row.account) {
            hasTarget = false;
        }
        const bool allUncategorised = std::none_of(
            entries.cbegin(), entries.cend(), [](const QuickenRawEntry& e) { return e.category.has_value(); });

        Transaction transaction;
        transaction.id = QUuid::createUuid();
        transaction.accountID = *accountID;
        transaction.date = row.date;
        transaction.payee = row.payee;
        transaction.amount = amount;
        transaction.memo = row.note;
        transaction.checkNumber = row.check;
        transaction.cleared = QuickenTypeMapping::clearedState(row.status);

        // The row becomes an account leg only when the target has a UUID and no line carries a
        // category. Such a transaction gets no category and no splits.
        if (hasTarget && input.accountIDs.contains(target) && allUncategorised) {
            legs.push_back(Leg {built.size(), row.account, target, amount, row.date});
            if (transaction.payee.isEmpty()) {
                transaction.payee = QStringLiteral("Transfer");
            }
        } else {
            // A target whose lines are categorised cannot be linked, so it is counted and imported
            // as an ordinary entry.
            if (hasTarget && !allUncategorised) {
                ++summary.unlinkedTransfers;
            }
            // With one line, its category goes on the transaction and its note fills an empty
            // memo. With no lines, the row's fields stand alone.
            if (entries.size() == 1) {
                const QuickenRawEntry& entry = entries.front();
                if (entry.category) {
                    transaction.categoryID = input.categories.categoryID(*entry.category);
                }
                if (transaction.memo.isEmpty()) {
                    transaction.memo = entry.note;
                }
            } else if (entries.size() > 1) {
                for (const QuickenRawEntry& entry : std::as_const(entries)) {
                    Split split;
                    split.id = QUuid::createUuid();
                    if (entry.category) {
                        split.categoryID = input.categories.categoryID(*entry.category);
                    }
                    split.memo = entry.note;
                    split.amount = entry.amount;
                    transaction.splits.append(std::move(split));
                }
                // The amount is reset to the split total so the transaction and its splits agree.
                transaction.amount = sum(transaction.splits, [](const Split& s) { return s.amount; });
                ++summary.splitTransactions;
            }
            // The isEmpty test is needed because all_of over no lines would be true.
            const bool allTransferCategories = !entries.isEmpty()
                && std::all_of(entries.cbegin(), entries.cend(), [&input](const QuickenRawEntry& e) {
                       return e.category && input.categories.isTransferTag(*e.category);
                   });
            // Category legs carry the row amount (or the line sum), not the split total.
            if (!hasTarget && allTransferCategories) {
                categoryLegs.push_back(CategoryLeg {built.size(), row.account, amount, row.date});
            }
        }
        built.append(std::move(transaction));
        summary.include(row.date);
    }
    summary.transactions = static_cast<int>(built.size() - firstBuilt);

    // Legs whose rows name each other's accounts: the nearest date within a week wins, the
    // earlier leg on a tie.
    QHash<QString, std::vector<std::size_t>> legsByRoute;
    // Every leg is filed under its own route; its partner is searched for under the reverse route.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        legsByRoute[route(legs[i].from, legs[i].to)].push_back(i);
    }
    std::vector<bool> paired(legs.size(), false);
    // Legs go in row order, so an earlier leg claims its nearest opposite first.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        if (paired[i]) {
            continue;
        }
        const Leg& leg = legs[i];
        const auto opposite = legsByRoute.constFind(route(leg.to, leg.from));
        if (opposite == legsByRoute.constEnd()) {
            continue;
        }
        // The partner must be unpaired, not this leg, and exactly the negated amount. Example:
        // -100 from account 5 to 9 matches +100 from 9 to 5 dated within a week.
        const std::optional<std::size_t> partner = nearestCandidate(*opposite, legs, leg.date, accountTransferWindow,
            [&](std::size_t j) { return !paired[j] && j != i && legs[j].amount == -leg.amount; });
        if (partner) {
            paired[i] = paired[*partner] = true;
            link(built[leg.index], built[legs[*partner].index]);
            ++summary.linkedTransfers;
        }
    }
    // Each leg left unpaired keeps its transfer payee and gains a note naming the target account,
    // joined to an existing memo by " · ", and is counted as unlinked.
    for (std::size_t i = 0; i < legs.size(); ++i) {
        if (paired[i]) {
            continue;
        }
        Transaction& transaction = built[legs[i].index];
        const auto other = input.accounts.find(legs[i].to);
        const QString note = QStringLiteral("Transfer with ")
            + (other != input.accounts.end() ? other->second.name : QStringLiteral("another account"));
        transaction.memo = transaction.memo.isEmpty() ? note : transaction.memo + QStringLiteral(" · ") + note;
        ++summary.unlinkedTransfers;
    }

    // Entries filed under the transfer categories: opposite amounts in two accounts within three
    // days, the nearest first.
    std::unordered_map<Decimal, std::vector<std::size_t>> legsByAmount;
    for (std::size_t i = 0; i < categoryLegs.size(); ++i) {
        legsByAmount[categoryLegs[i].amount].push_back(i);
    }
    // Category legs are visited by date; the stable sort keeps row order on equal dates, so the
    // earliest leg picks first.
    std::vector<std::size_t> byDate(categoryLegs.size());
    std::iota(byDate.begin(), byDate.end(), std::size_t {0});
    std::stable_sort(byDate.begin(), byDate.end(),
        [&categoryLegs](std::size_t a, std::size_t b) { return categoryLegs[a].date < categoryLegs[b].date; });
    std::vector<bool> categoryPaired(categoryLegs.size(), false);
    for (const std::size_t i : byDate) {
        const CategoryLeg& leg = categoryLegs[i];
        // Zero amounts are never paired.
        if (categoryPaired[i] || leg.amount.isZero()) {
            continue;
        }
        // Partners are looked up by the negated amount, and the accepted one must be in another
        // account.
        const auto group = legsByAmount.find(-leg.amount);
        if (group == legsByAmount.end()) {
            continue;
        }
        const std::optional<std::size_t> partner
            = nearestCandidate(group->second, categoryLegs, leg.date, categoryTransferWindow,
                [&](std::size_t j) { return !categoryPaired[j] && categoryLegs[j].account != leg.account; });
        if (partner) {
            categoryPaired[i] = categoryPaired[*partner] = true;
            // Both sides lose their category and splits and become plain transfers.
            for (const qsizetype index : {leg.index, categoryLegs[*partner].index}) {
                built[index].categoryID.reset();
                built[index].splits.clear();
            }
            link(built[leg.index], built[categoryLegs[*partner].index]);
            ++summary.linkedTransfers;
        }
    }
}

} // namespace tobaru
