/*
 * Builds one table from the ids in `other` to the ids at the same places in `reference`, covering
 * every entity list and each entry's split lines. It then copies `other` and passes every id and
 * id-valued field through that table. Lists of unequal length are paired only up to the shorter
 * one, so trailing entities keep their own ids. Budget keys go through the same table into a fresh
 * hash.
 */
#include "support/LibraryComparison.h"

#include <QHash>

#include <algorithm>

namespace tobaru
{

namespace
{

class IdMap
{
public:
    // Only the common prefix is paired: with 5 reference accounts and 3 in `other`, the three in
    // `other` take the first three reference ids.
    template <typename T> void pair(const SharedList<T>& reference, const SharedList<T>& other)
    {
        const std::size_t n = std::min(reference.size(), other.size());
        for (std::size_t i = 0; i < n; ++i) {
            // QHash::insert replaces an existing key, so if an id occurs twice in `other`, the
            // later pairing wins.
            m_ids.insert(other[i].id, reference[i].id);
        }
    }
    void pair(const QUuid& referenceID, const QUuid& otherID) { m_ids.insert(otherID, referenceID); }

    QUuid operator()(const QUuid& id) const { return m_ids.value(id, id); }
    std::optional<QUuid> operator()(const std::optional<QUuid>& id) const
    {
        // An absent optional stays absent, and a present one is mapped like a plain id.
        return id ? std::optional((*this)(*id)) : std::nullopt;
    }

private:
    QHash<QUuid, QUuid> m_ids;
};

// Passes each element to `rewrite` as a mutable reference through mutableAt, index by index.
template <typename T, typename Rewrite> void rewriteAll(SharedList<T>& list, Rewrite&& rewrite)
{
    for (std::size_t i = 0; i < list.size(); ++i) {
        rewrite(list.mutableAt(i));
    }
}

} // namespace

Library withIdsOf(const Library& reference, const Library& other)
{
    IdMap map;
    map.pair(reference.accounts, other.accounts);
    map.pair(reference.categories, other.categories);
    map.pair(reference.transactions, other.transactions);
    map.pair(reference.securities, other.securities);
    map.pair(reference.investmentTransactions, other.investmentTransactions);
    map.pair(reference.scheduled, other.scheduled);
    map.pair(reference.goals, other.goals);
    // Split lines are paired entry by entry for the leading entries both libraries share, each up
    // to the shorter of the two line counts.
    const std::size_t entries = std::min(reference.transactions.size(), other.transactions.size());
    for (std::size_t i = 0; i < entries; ++i) {
        const auto& mine = reference.transactions[i].splits;
        const auto& theirs = other.transactions[i].splits;
        for (qsizetype j = 0; j < std::min(mine.size(), theirs.size()); ++j) {
            map.pair(mine[j].id, theirs[j].id);
        }
    }

    Library result = other;
    rewriteAll(result.accounts, [&](Account& a) { a.id = map(a.id); });
    rewriteAll(result.categories, [&](Category& c) {
        c.id = map(c.id);
        c.parentID = map(c.parentID);
    });
    rewriteAll(result.transactions, [&](Transaction& t) {
        t.id = map(t.id);
        t.accountID = map(t.accountID);
        t.categoryID = map(t.categoryID);
        t.transferAccountID = map(t.transferAccountID);
        t.transferID = map(t.transferID);
        for (Split& split : t.splits) {
            split.id = map(split.id);
            split.categoryID = map(split.categoryID);
        }
    });
    rewriteAll(result.securities, [&](Security& s) { s.id = map(s.id); });
    rewriteAll(result.investmentTransactions, [&](InvestmentTransaction& entry) {
        entry.id = map(entry.id);
        entry.accountID = map(entry.accountID);
        entry.securityID = map(entry.securityID);
    });
    rewriteAll(result.scheduled, [&](ScheduledTransaction& r) {
        r.id = map(r.id);
        r.accountID = map(r.accountID);
        r.categoryID = map(r.categoryID);
        r.transferAccountID = map(r.transferAccountID);
    });
    rewriteAll(result.goals, [&](SavingsGoal& g) { g.id = map(g.id); });
    // Built anew rather than edited in place, because the keys themselves change.
    QHash<QUuid, Decimal> budget;
    for (auto it = other.budget.cbegin(); it != other.budget.cend(); ++it) {
        budget.insert(map(it.key()), it.value());
    }
    result.budget = budget;
    return result;
}

} // namespace tobaru
