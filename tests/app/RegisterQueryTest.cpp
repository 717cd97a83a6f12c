/*
 * Tests the register's query, menu entries, footer totals and row edits against a fixture library
 * whose chequing account holds t1 to t5. RegisterQueryTest builds a RegisterQuery on the store's
 * current index and maps each position it returns back through transactionsByAccount to an id,
 * then to a name. Expectations can therefore be read as ordered name lists. Criteria take the
 * fixture clock's now and calendar, so every date cut-off is judged against one moment. Tests that
 * mutate the store read store->index() again afterwards, so they see the library as the edit left
 * it.
 */
#include "RegisterFixture.h"

#include "register/RegisterEdits.h"
#include "register/RegisterMenu.h"
#include "register/RegisterQuery.h"
#include "register/RegisterTotals.h"

#include <algorithm>
#include <functional>
#include <memory>
#include <vector>

using namespace tobaru;
using namespace Qt::StringLiterals;

namespace
{

class RegisterQueryTest : public RegisterFixture
{
protected:
    // Positions index into transactionsByAccount(chequing.id), not into registerRows, so they are
    // mapped back through that same list. The returned order is the query's order.
    QStringList shown(const RegisterQuery::Criteria& criteria) const
    {
        RegisterQuery query(QLocale(u"en_CA"_s));
        // The query must be given an index and account before positions is called; it answers only
        // for that account's transactions.
        query.setIndex(store->index(), chequing.id);
        QList<QUuid> ids;
        for (const int p : query.positions(criteria)) {
            ids.append(store->index()->transactionsByAccount(chequing.id)[p]->id);
        }
        return names(ids);
    }

    // Sort order is left at the Criteria default. Only filter and search vary, and now and
    // calendar come from the fixture clock so each run uses the same cut-offs.
    RegisterQuery::Criteria criteria(RegisterFilter filter = RegisterFilter::all, const QString& search = {}) const
    {
        RegisterQuery::Criteria c;
        c.filter = filter;
        c.searchText = search;
        c.now = clock.now();
        c.calendar = clock.calendar();
        return c;
    }
};

} // namespace

// With now at 2026-03-15 08:00, last30 keeps from 2026-02-13 08:00, since fifteen days back is Feb
// 28 and fifteen more is Feb 13. last90 keeps from 2025-12-15 08:00, through Feb 13, Jan 14 and
// Dec 15.
TEST_F(RegisterQueryTest, FiltersAtTheirMidnightBoundariesAndWithFutureRows)
{
    // Now is Sunday 2026-03-15 08:00 in Toronto.
    struct Case {
        RegisterFilter filter;
        Instant date;
        bool kept;
    };
    // Each pair straddles a boundary by one second. thisMonth and thisYear also have an upper end,
    // while last30 keeps a row dated 2027, so rolling windows have no upper limit.
    const Case cases[] = {
        {RegisterFilter::thisMonth, at(2026, 3, 1, 0), true},
        {RegisterFilter::thisMonth, at(2026, 2, 28, 23, 59, 59), false},
        {RegisterFilter::thisMonth, at(2026, 3, 31, 23, 59, 59), true},
        {RegisterFilter::thisMonth, at(2026, 4, 1, 0), false},
        // The cut-off keeps the time of day: midnight 30 days ago is before it.
        {RegisterFilter::last30, at(2026, 2, 13, 8), true},
        {RegisterFilter::last30, at(2026, 2, 13, 0), false},
        {RegisterFilter::last30, at(2027, 6, 1, 0), true},
        {RegisterFilter::last90, at(2025, 12, 15, 8), true},
        {RegisterFilter::last90, at(2025, 12, 15, 7, 59, 59), false},
        {RegisterFilter::thisYear, at(2026, 1, 1, 0), true},
        {RegisterFilter::thisYear, at(2025, 12, 31, 23, 59, 59), false},
        {RegisterFilter::thisYear, at(2026, 12, 31, 23, 59, 59), true},
        {RegisterFilter::thisYear, at(2027, 1, 1, 0), false},
        {RegisterFilter::all, at(1990, 1, 1, 0), true},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(rawValue(c.filter).toStdString() + " " + c.date.toIso8601().toStdString());
        // Only the date is set, so keeps decides these filters from the date alone.
        RegisterRow row;
        row.date = c.date;
        EXPECT_EQ(RegisterQuery::keeps(c.filter, row, clock.now(), clock.calendar()), c.kept);
    }

    EXPECT_EQ(shown(criteria(RegisterFilter::uncleared)), (QStringList {"t5", "t4", "t3"}))
        << "cleared and reconciled entries are hidden alike";
    EXPECT_EQ(shown(criteria(RegisterFilter::uncategorized)), (QStringList {"t5", "t4"}))
        << "neither the transfer nor the split entry; the category named Uncategorized is";
    EXPECT_EQ(shown(criteria(RegisterFilter::last30)), (QStringList {"t5", "t4", "t3", "t2", "t1"}))
        << "the future rent stays";
}

// A reference result is built by hand: keep rows with keeps, then stable_sort by date. Two new
// entries share one instant, so the query must break date ties the way a stable sort over
// registerRows does, in both directions.
TEST_F(RegisterQueryTest, EachFilterAndDateOrderShowsWhatAPlainWalkOfTheRowsShows)
{
    // Older entries, two of them on one day, so that the date filters differ.
    store->mutate(u"Add"_s, [&](Library& l) {
        // June falls outside last90, Eve sits one second before this year and has no category, and
        // Small and Large share a date. Together they make every filter, and the tie handling,
        // show a difference.
        for (const Transaction& t : {entry(at(2025, 6, 1, 9), u"June"_s, "-5", groceries),
                 entry(at(2025, 12, 31, 23, 59, 59), u"Eve"_s, "-6", std::nullopt),
                 entry(at(2026, 2, 10, 9), u"Small"_s, "-7", groceries),
                 entry(at(2026, 2, 10, 9), u"Large"_s, "70", groceries)}) {
            LibraryOperations::upsert(l, t);
        }
    });
    const std::shared_ptr<const LibraryIndex> index = store->index();
    const QList<RegisterRow> rows = index->registerRows(chequing.id);
    RegisterQuery query(QLocale(u"en_CA"_s));
    query.setIndex(index, chequing.id);
    for (const RegisterFilter filter : allCases<RegisterFilter>()) {
        for (const bool newestFirst : {true, false}) {
            SCOPED_TRACE(rawValue(filter).toStdString() + (newestFirst ? " newest first" : " oldest first"));
            QList<RegisterRow> kept;
            for (const RegisterRow& row : rows) {
                if (RegisterQuery::keeps(filter, row, clock.now(), clock.calendar())) {
                    kept.append(row);
                }
            }
            // A stable sort keeps equal dates in registerRows order even when newest comes first,
            // so same-day rows are never reversed.
            std::stable_sort(kept.begin(), kept.end(), [newestFirst](const RegisterRow& a, const RegisterRow& b) {
                return newestFirst ? b.date < a.date : a.date < b.date;
            });
            QList<QUuid> expected;
            for (const RegisterRow& row : kept) {
                expected.append(row.id);
            }
            RegisterQuery::Criteria c = criteria(filter);
            // The flag is ascending, so newest first is {date, false}, as in defaultSortOrder.
            c.sortOrder = {{RegisterColumn::date, !newestFirst}};
            QList<QUuid> found;
            for (const int p : query.positions(c)) {
                found.append(index->transactionsByAccount(chequing.id)[p]->id);
            }
            EXPECT_EQ(found, expected);
        }
    }
}

TEST_F(RegisterQueryTest, SearchFindsEachFieldInTurn)
{
    struct Case {
        QString query;
        QStringList found;
    };
    // The cases mark where amount search splits into digit matching and value matching. 25.5
    // matches the written digits of t1 regardless of sign. 25.500 finds t1 only by value, and -25
    // finds nothing because no amount equals it.
    const Case cases[] = {
        {u"metro"_s, {"t1"}}, // payee, case ignored
        {u"savings"_s, {"t3"}}, // a transfer by the other account's name
        {u"split"_s, {"t2"}}, // every split entry by the split label
        {u"RENT"_s, {"t5"}}, // memo
        {u"A12"_s, {"t1"}}, // cheque number, exactly
        {u"a12"_s, {}}, // ...and only exactly
        {u"Food"_s, {"t1"}}, // tag
        {u"25.5"_s, {"t1"}}, // the amount's digits, whatever the sign
        {u"-25"_s, {}}, // a minus sign only where the whole amount is meant
        // A plain number finds the amount equal to it, however many zeros it is written with;
        // with a minus sign only the outflow.
        {u"25.50"_s, {"t1"}},
        {u"-25.50"_s, {"t1"}},
        {u"25.500"_s, {"t1"}},
        {u"1250.00"_s, {"t5"}},
        {u"-1250"_s, {"t5"}},
        {u"100.0"_s, {"t2"}},
        {u"-100"_s, {}}, // t2 is an inflow
        {u"1e3"_s, {}}, // not a plain number
        {u"1,250"_s, {}}, // nor grouping
        {u"1250"_s, {"t5"}},
        {u"  \tlandlord "_s, {"t5"}}, // spaces and tabs around are not searched
        {u"   "_s, {"t5", "t4", "t3", "t2", "t1"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.query.toStdString());
        // Each search runs over every row and keeps the default newest-first order.
        EXPECT_EQ(shown(criteria(RegisterFilter::all, c.query)), c.found);
    }
    // Filter and search combine: t1 matches metro but is cleared, so the uncleared filter drops
    // it.
    EXPECT_EQ(shown(criteria(RegisterFilter::uncleared, u"metro"_s)), QStringList {}) << "search within the filter";
}

TEST_F(RegisterQueryTest, SortsByEachColumnWithStableTies)
{
    using C = RegisterColumn;
    struct Case {
        const char* label;
        QList<RegisterSortKey> order;
        QStringList rows;
    };
    // Ties keep registerRows order, which begins t2, t1 (see the toggleCleared test). Example:
    // cleared ascending gives t1, t2, then the uncleared t3, t4, t5. Adding date descending
    // reorders only that last group, to t5, t4, t3. Tags cannot sort, so its list is plain
    // register order.
    const Case cases[] = {
        {"newest first, one day in register order", RegisterQuery::defaultSortOrder(), {"t5", "t4", "t3", "t2", "t1"}},
        {"cleared, reconciled, uncleared", {{C::cleared, true}}, {"t1", "t2", "t3", "t4", "t5"}},
        {"badge, then newest", {{C::cleared, true}, {C::date, false}}, {"t1", "t2", "t5", "t4", "t3"}},
        {"cheque numbers as numbers", {{C::checkNumber, true}}, {"t2", "t3", "t5", "t4", "t1"}},
        {"payee", {{C::payee, true}}, {"t4", "t2", "t5", "t1", "t3"}},
        {"category, equal names in register order", {{C::category, false}}, {"t4", "t5", "t1", "t3", "t2"}},
        {"largest payment first, deposits tie", {{C::payment, false}}, {"t5", "t3", "t4", "t1", "t2"}},
        {"deposit", {{C::deposit, false}}, {"t2", "t1", "t3", "t4", "t5"}},
        {"balance", {{C::balance, true}}, {"t5", "t4", "t3", "t1", "t2"}},
        {"tags do not sort", {{C::tags, true}}, {"t2", "t1", "t3", "t4", "t5"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.label);
        RegisterQuery::Criteria crit = criteria();
        crit.sortOrder = c.order;
        EXPECT_EQ(shown(crit), c.rows);
    }
}

TEST_F(RegisterQueryTest, HeaderClicksPutTheirColumnFirst)
{
    using C = RegisterColumn;
    // Clicking payee puts it first ascending and keeps the old date key after it. Clicking payee
    // again flips only its direction. Clicking date moves date to the front and removes its old
    // key, so the list stays at two keys. A column that cannot sort returns the order unchanged.
    QList<RegisterSortKey> order = RegisterQuery::defaultSortOrder();
    order = RegisterQuery::sortedBy(order, C::payee);
    EXPECT_EQ(order, (QList<RegisterSortKey> {{C::payee, true}, {C::date, false}}));
    order = RegisterQuery::sortedBy(order, C::payee);
    EXPECT_EQ(order, (QList<RegisterSortKey> {{C::payee, false}, {C::date, false}}));
    order = RegisterQuery::sortedBy(order, C::date);
    EXPECT_EQ(order, (QList<RegisterSortKey> {{C::date, true}, {C::payee, false}}));
    EXPECT_EQ(RegisterQuery::sortedBy(order, C::tags), order);
}

TEST_F(RegisterQueryTest, EmptyStateDependsOnTheRawSearchTextAndTheFilter)
{
    using E = RegisterEmptyState;
    // Any shown rows mean no empty state, whatever the search or filter.
    EXPECT_EQ(RegisterQuery::emptyState(3, u"x", RegisterFilter::uncleared), E::none);
    EXPECT_EQ(RegisterQuery::emptyState(0, u"", RegisterFilter::all), E::noTransactions);
    // The raw text is judged here, so spaces alone count as a search. The query itself trims them
    // and shows every row (see the "   " search case).
    EXPECT_EQ(RegisterQuery::emptyState(0, u"  ", RegisterFilter::all), E::noSearchResults);
    // A filter other than all also makes an empty register read as no search results rather than
    // no transactions.
    EXPECT_EQ(RegisterQuery::emptyState(0, u"", RegisterFilter::thisMonth), E::noSearchResults);
}

TEST_F(RegisterQueryTest, MenuEntriesFollowTheRowsItIsOpenedOn)
{
    using K = RegisterMenuEntry::Kind;
    const auto kinds = [&](const QSet<QUuid>& ids) {
        QList<K> out;
        for (const RegisterMenuEntry& e : RegisterMenuEntry::entries(*store->index(), ids)) {
            out.append(e.kind);
        }
        return out;
    };
    // A single plain row gets the per-row entries. The transfer t3 adds goTo after duplicate,
    // which is why index 2 is the Go to entry below. Several rows keep only the shared entries,
    // and no rows give an empty menu.
    EXPECT_EQ(kinds({t1.id}),
        (QList<K> {K::edit, K::duplicate, K::divider, K::markAs, K::setCategory, K::divider, K::remove}));
    EXPECT_EQ(kinds({t3.id}),
        (QList<K> {K::edit, K::duplicate, K::goTo, K::divider, K::markAs, K::setCategory, K::divider, K::remove}));
    EXPECT_EQ(kinds({t1.id, t2.id, t3.id}), (QList<K> {K::markAs, K::setCategory, K::divider, K::remove}));
    EXPECT_TRUE(kinds({}).isEmpty());

    const QList<RegisterMenuEntry> transfer = RegisterMenuEntry::entries(*store->index(), {t3.id});
    EXPECT_EQ(transfer[2].title, u"Go to Savings"_s);
    EXPECT_EQ(transfer[2].accountID, savings.id);
    // The other account gone: the entry still goes there, under "Transfer".
    store->mutate(u"Delete"_s, [&](Library& l) { l.accounts.erase(*l.accounts.indexOfId(savings.id)); });
    EXPECT_EQ(RegisterMenuEntry::entries(*store->index(), {t3.id})[2].title, u"Go to Transfer"_s);
}

TEST_F(RegisterQueryTest, FooterFigures)
{
    // The selection's count and sum are the view's (RegisterViewTest); these are the account's.
    const auto totals = [&](const Account& account) { return RegisterTotals::make(*store->index(), account.id, 0, {}); };
    const RegisterTotals chequingTotals = totals(chequing);
    EXPECT_EQ(chequingTotals.cleared, Decimal::fromCents(107450)) << "opening, the cleared and reconciled entries";
    // Today minus ending is 844.50 - (-405.50) = 1250.00, the future rent t5, which only ending
    // counts.
    EXPECT_EQ(chequingTotals.today, Decimal::fromCents(84450));
    EXPECT_EQ(chequingTotals.ending, Decimal::fromCents(-40550)) << "the future rent counts only here";
    EXPECT_EQ(chequingTotals.availableCredit, std::nullopt);
    EXPECT_EQ(totals(card).availableCredit, Decimal(3800));

    // Marking the future rent cleared moves Cleared at once.
    RegisterEdits::markAs(*store, ClearedState::cleared, {t5.id});
    // Clearing t5 takes 1250.00 off Cleared at once: 1074.50 - 1250.00 = -175.50.
    EXPECT_EQ(totals(chequing).cleared, Decimal::fromCents(-17550));
    store->mutate(u"No Limit"_s, [&](Library& l) {
        // With the limit set to a default Decimal, available credit is reported as absent rather
        // than as a figure.
        l.accounts.modify(*l.accounts.indexOfId(card.id), [](Account& a) { a.creditLimit = Decimal(); });
    });
    EXPECT_EQ(totals(card).availableCredit, std::nullopt);
}

TEST_F(RegisterQueryTest, DuplicateMakesAnIndependentUnclearedCopyDatedNow)
{
    // The count is taken before duplicating: one copy for t2, then a whole new pair for the
    // transfer leg, so before + 3.
    const qsizetype before = store->library().transactions.size();
    RegisterEdits::duplicate(*store, t2.id, clock.now());
    ASSERT_EQ(store->library().transactions.size(), before + 1);
    // The copy is expected to be appended at the back of the transactions list.
    const Transaction copy = store->library().transactions.back();
    EXPECT_NE(copy.id, t2.id);
    EXPECT_EQ(copy.date, clock.now());
    EXPECT_EQ(copy.cleared, ClearedState::uncleared);
    EXPECT_EQ(copy.importID, std::nullopt);
    EXPECT_EQ((std::tuple {copy.payee, copy.amount, copy.memo, copy.checkNumber, copy.tags, copy.categoryID}),
        (std::tuple {t2.payee, t2.amount, t2.memo, t2.checkNumber, t2.tags, t2.categoryID}));
    ASSERT_EQ(copy.splits.size(), 2);
    for (qsizetype i = 0; i < 2; ++i) {
        // Each split of the copy gets a new id but keeps its amount and category, in the same
        // order.
        EXPECT_NE(copy.splits[i].id, t2.splits[i].id);
        EXPECT_EQ(copy.splits[i].amount, t2.splits[i].amount);
        EXPECT_EQ(copy.splits[i].categoryID, t2.splits[i].categoryID);
    }
    EXPECT_EQ(undo.undoActionName(), u"Duplicate Transaction"_s);

    // A transfer leg: a new pair, the old one untouched.
    RegisterEdits::duplicate(*store, t3.id, clock.now());
    ASSERT_EQ(store->library().transactions.size(), before + 3);
    const std::span<const Transaction* const> inSavings = store->index()->transactionsByAccount(savings.id);
    ASSERT_EQ(inSavings.size(), 2u);
    // Savings holds only the old mirror and the new one, so whichever id differs from mirror is
    // the new one.
    const Transaction* newMirror = inSavings[0]->id == mirror.id ? inSavings[1] : inSavings[0];
    EXPECT_EQ(newMirror->amount, Decimal(200));
    EXPECT_EQ(newMirror->transferAccountID, chequing.id);
    const Transaction& newLeg = stored(*newMirror->transferID);
    EXPECT_NE(newLeg.id, t3.id);
    EXPECT_EQ(newLeg.transferID, newMirror->id);
    // Duplicating a leg leaves both original legs equal to their fixture values.
    EXPECT_EQ(stored(t3.id), t3);
    EXPECT_EQ(stored(mirror.id), mirror);

    const qsizetype count = store->library().transactions.size();
    // A random id matches nothing, so the library keeps its size.
    RegisterEdits::duplicate(*store, QUuid::createUuid(), clock.now());
    EXPECT_EQ(store->library().transactions.size(), count) << "an unknown id does nothing";
}

TEST_F(RegisterQueryTest, RowEditsAndTheirUndoTitles)
{
    // Badge: reconciled untouched, uncleared and back in two steps; the mirror keeps its state.
    const std::size_t steps = undo.undoCount();
    // Row 0 of registerRows is t2, which is reconciled. Toggling it records no undo step.
    RegisterEdits::toggleCleared(*store, store->index()->registerRows(chequing.id)[0]); // t2, reconciled
    EXPECT_EQ(undo.undoCount(), steps);
    // An id that is not in the register yields a default RegisterRow.
    const auto rowOf = [&](const QUuid& id) {
        for (const RegisterRow& row : store->index()->registerRows(chequing.id)) {
            if (row.id == id) {
                return row;
            }
        }
        return RegisterRow {};
    };
    // Toggling t3 twice goes uncleared → cleared → uncleared as two undo steps. Its mirror in
    // savings keeps its own state throughout.
    RegisterEdits::toggleCleared(*store, rowOf(t3.id));
    EXPECT_EQ(undo.undoActionName(), u"Mark Cleared"_s);
    RegisterEdits::toggleCleared(*store, rowOf(t3.id));
    EXPECT_EQ(undo.undoActionName(), u"Mark Uncleared"_s);
    EXPECT_EQ(undo.undoCount(), steps + 2);
    EXPECT_EQ(stored(mirror.id).cleared, ClearedState::uncleared);

    RegisterEdits::markAs(*store, ClearedState::reconciled, {t4.id});
    EXPECT_EQ(undo.undoActionName(), u"Mark Reconciled"_s);
    EXPECT_EQ(stored(t4.id).cleared, ClearedState::reconciled);

    // Set Category: the split entry loses its lines, the transfer is left alone, one step.
    RegisterEdits::setCategory(*store, groceries, {t2.id, t3.id, t5.id});
    EXPECT_EQ(undo.undoActionName(), u"Set Category"_s);
    EXPECT_EQ(stored(t2.id).categoryID, groceries);
    EXPECT_TRUE(stored(t2.id).splits.isEmpty());
    EXPECT_EQ(stored(t2.id).amount, Decimal(100));
    EXPECT_EQ(stored(t3.id), t3);
    EXPECT_EQ(stored(t5.id).categoryID, groceries);
    // A single undo restores both splits of t2 and t5's earlier category.
    undo.undo();
    EXPECT_EQ(stored(t2.id).splits.size(), 2);
    EXPECT_EQ(stored(t5.id).categoryID, named);

    // Delete: one leg of a transfer takes both.
    EXPECT_EQ(RegisterEdits::deleteTitle(1), u"Delete 1 transaction?"_s);
    EXPECT_EQ(RegisterEdits::deleteTitle(2), u"Delete 2 transactions?"_s);
    // Deleting one leg removes its mirror too, and one undo brings the mirror back.
    RegisterEdits::deleteTransactions(*store, {t3.id});
    EXPECT_EQ(store->index()->transactionByID(mirror.id), nullptr);
    EXPECT_EQ(undo.undoActionName(), u"Delete Transactions"_s);
    undo.undo();
    EXPECT_NE(store->index()->transactionByID(mirror.id), nullptr);
}

TEST_F(RegisterQueryTest, WhatAQueryKeepsAcrossAnEditMatchesAFreshQuery)
{
    // A query per search lives across the edits, its texts made before each (on another
    // thread, or carried over) and its search last run before the edit; after each edit it
    // must find and order exactly as a query made afresh.
    const QStringList searches = {u"metro"_s, u"Grocer"_s, u"Savings"_s, u"Mom"_s, u"30"_s, u"-99.90"_s, u"rent"_s,
        u"x"_s, u"Household"_s, u"Fuel & Gas"_s};
    // Each search gets its own long-lived query, prepared on the index from before any edit.
    std::vector<std::unique_ptr<RegisterQuery>> kept;
    for (qsizetype i = 0; i < searches.size(); ++i) {
        kept.push_back(std::make_unique<RegisterQuery>(QLocale(u"en_CA"_s)));
        kept.back()->setIndex(store->index(), chequing.id);
        kept.back()->prepare();
    }
    // Warming uses a category-then-payee order unlike the ones checked below, so anything a query
    // keeps from its last run would differ from a fresh result if it survived the edit.
    const auto warm = [&] {
        for (qsizetype i = 0; i < searches.size(); ++i) {
            RegisterQuery::Criteria c = criteria(RegisterFilter::all, searches[i]);
            c.sortOrder = {{RegisterColumn::category, true}, {RegisterColumn::payee, false}};
            (void)kept[static_cast<std::size_t>(i)]->positions(c);
        }
    };
    struct Case {
        const char* edit;
        std::function<void(Library&)> change;
    };
    // Each edit touches something a search reads. Examples: a payee for metro, an amount for
    // -99.90, memo x and a date for rent, a category name for Household, and an account name for
    // Savings and Mom.
    const Case cases[] = {
        {"payee",
            [&](Library& l) {
                l.transactions.modify(
                    *l.transactions.indexOfId(t1.id), [](Transaction& t) { t.payee = u"Metro Market"_s; });
            }},
        {"amount",
            [&](Library& l) {
                l.transactions.modify(
                    *l.transactions.indexOfId(t4.id), [](Transaction& t) { t.amount = Decimal::fromCents(-9990); });
            }},
        {"added",
            [&](Library& l) {
                LibraryOperations::upsert(l, entry(at(2026, 3, 5, 9), u"New Grocer"_s, "-12", groceries));
            }},
        {"moved",
            [&](Library& l) {
                l.transactions.modify(*l.transactions.indexOfId(t5.id), [&](Transaction& t) {
                    t.date = at(2026, 1, 1, 9);
                    t.memo = u"x"_s;
                });
            }},
        {"deleted", [&](Library& l) { LibraryOperations::deleteTransactions(l, {t1.id}); }},
        {"category renamed",
            [&](Library& l) {
                l.categories.modify(*l.categories.indexOfId(groceries), [](auto& e) { e.name = u"Household"_s; });
            }},
        {"account renamed",
            [&](Library& l) {
                l.accounts.modify(*l.accounts.indexOfId(savings.id), [](auto& e) { e.name = u"Mom & Dad"_s; });
            }},
        {"many added",
            [&](Library& l) {
                // Days come from 1 + i % 28, so 1 to 28, all valid in February, and 200 rows force
                // work beyond a handful of entries.
                for (int i = 0; i < 200; ++i) {
                    LibraryOperations::upsert(
                        l, entry(at(2026, 2, 1 + i % 28, 9), u"Fuel & Gas %1"_s.arg(i), "-30", groceries));
                }
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.edit);
        warm();
        store->mutate(u"Edit"_s, c.change);
        for (const std::unique_ptr<RegisterQuery>& query : kept) {
            // Kept queries are pointed at the new index and prepared again, as after any edit.
            // They must then match a query built from scratch for every search and sort column.
            query->setIndex(store->index(), chequing.id);
            query->prepare();
        }
        RegisterQuery fresh(QLocale(u"en_CA"_s));
        fresh.setIndex(store->index(), chequing.id);
        for (qsizetype i = 0; i < searches.size(); ++i) {
            RegisterQuery::Criteria crit = criteria(RegisterFilter::all, searches[i]);
            for (const RegisterColumn column :
                {RegisterColumn::payee, RegisterColumn::category, RegisterColumn::checkNumber}) {
                crit.sortOrder = {{column, true}};
                EXPECT_EQ(kept[static_cast<std::size_t>(i)]->positions(crit), fresh.positions(crit))
                    << searches[i].toStdString();
            }
        }
    }
}
