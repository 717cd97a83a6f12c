/*
 * Checks upsert on the library's lists, above all on transfers, which are stored as two legs in
 * two accounts that name each other. pairsNameEachOther states that pair rule and is asserted
 * after the transfer cases. Those cases cover creating a pair, editing from either leg, moving or
 * unlinking a leg, naming a mirror id, copying a leg, refusing split sums out of range, and the
 * KnownPosition hint that upsert and positionOf accept. A seeded run of 600 random edits and
 * deletions then checks the rule after its edits.
 */
#include "OperationsFixture.h"

#include "model/AmountRangeError.h"
#include "ops/LibraryOperations.h"

#include <QHash>

#include <random>

namespace tobaru::testing
{
namespace
{

using Ops = LibraryOperations;

// Every transfer leg has exactly one partner: in the account it names, naming it back, with the
// opposite amount, the same date, payee and memo, and neither leg categorised or split. No id
// is repeated.
::testing::AssertionResult pairsNameEachOther(const Library& library)
{
    // Repeated ids are ruled out first, since the partner lookup below finds a single transaction
    // by id.
    QHash<QUuid, int> seen;
    for (const Transaction& t : library.transactions) {
        if (++seen[t.id] > 1) {
            return ::testing::AssertionFailure() << "repeated id " << t.id.toString().toStdString();
        }
    }
    for (const Transaction& t : library.transactions) {
        // A plain entry, with no other account, must not carry a mirror id either.
        if (!t.transferAccountID) {
            if (t.transferID) {
                return ::testing::AssertionFailure() << "plain entry with a mirror id";
            }
            continue;
        }
        // Used only to name the leg in failure messages.
        const QString name = t.payee + QLatin1Char(' ') + t.amount.toQString();
        if (!t.transferID) {
            return ::testing::AssertionFailure() << "leg without mirror id: " << name.toStdString();
        }
        const Transaction* m = library.transactions.findById(*t.transferID);
        if (!m) {
            return ::testing::AssertionFailure() << "mirror missing for " << name.toStdString();
        }
        // The check runs both ways: the mirror sits in the account this leg names, names this
        // leg's account back, and names this leg's id.
        if (m->accountID != *t.transferAccountID || m->transferAccountID != t.accountID || m->transferID != t.id) {
            return ::testing::AssertionFailure() << "mirror does not name its partner: " << name.toStdString();
        }
        if (m->amount != -t.amount || m->date != t.date || m->payee != t.payee || m->memo != t.memo) {
            return ::testing::AssertionFailure() << "mirror out of step: " << name.toStdString();
        }
        // Only t is checked here, but each leg is visited in turn, so both legs of every pair are
        // checked.
        if (t.categoryID || t.isSplit()) {
            return ::testing::AssertionFailure() << "categorised leg: " << name.toStdString();
        }
    }
    return ::testing::AssertionSuccess();
}

using UpsertTest = OperationsFixture;

TEST_F(UpsertTest, ReplacesInPlaceOrAppends)
{
    Account renamed = library.accounts[0];
    renamed.name = QStringLiteral("Renamed");
    // The id already exists, so the stored account is replaced in place; the new id is appended
    // after the fixture's three accounts, giving four.
    Ops::upsert(library, renamed);
    Account added;
    added.id = QUuid::createUuid();
    Ops::upsert(library, added);

    ASSERT_EQ(library.accounts.size(), 4u);
    EXPECT_EQ(library.accounts[0], renamed);
    EXPECT_EQ(library.accounts[1].id, b);
    EXPECT_EQ(library.accounts[3], added);

    SavingsGoal goal {QUuid::createUuid(), QStringLiteral("Trip"), QStringLiteral("airplane"), 100, 0, {}};
    Ops::upsert(library, goal);
    goal.saved = 40;
    // A second upsert of the same goal replaces it, leaving one goal with 40 saved.
    Ops::upsert(library, goal);
    ASSERT_EQ(library.goals.size(), 1u);
    EXPECT_EQ(library.goals[0].saved, Decimal(40));
}

TEST_F(UpsertTest, NewTransferWritesTheMirrorLegFirst)
{
    Transaction out = transfer(a, b, "-50");
    out.categoryID = groceries;
    out.checkNumber = QStringLiteral("101");
    out.tags = {QStringLiteral("trip")};
    out.cleared = ClearedState::cleared;
    out.importID = QStringLiteral("X1");
    // upsert clears the category of a transfer entry but keeps its check number and cleared state.
    // The new mirror copies date, payee and memo and takes the opposite amount, but starts
    // uncleared with no check number, tags or import id.
    Ops::upsert(library, out);

    // The mirror leg is inserted before the entry, at index 0.
    ASSERT_EQ(library.transactions.size(), 2u);
    const Transaction& mirror = library.transactions[0];
    const Transaction& entry = library.transactions[1];
    EXPECT_EQ(entry.id, out.id);
    EXPECT_EQ(entry.checkNumber, QStringLiteral("101"));
    EXPECT_EQ(entry.cleared, ClearedState::cleared);
    EXPECT_EQ(entry.categoryID, std::nullopt);
    EXPECT_EQ(entry.transferAccountID, b);
    EXPECT_EQ(entry.transferID, mirror.id);

    EXPECT_EQ(mirror.accountID, b);
    EXPECT_EQ(mirror.amount, Decimal(50));
    EXPECT_EQ(mirror.date, out.date);
    EXPECT_EQ(mirror.payee, out.payee);
    EXPECT_EQ(mirror.memo, QStringLiteral("memo"));
    EXPECT_EQ(mirror.cleared, ClearedState::uncleared);
    EXPECT_TRUE(mirror.checkNumber.isEmpty());
    EXPECT_TRUE(mirror.tags.isEmpty());
    EXPECT_EQ(mirror.importID, std::nullopt);
    EXPECT_EQ(mirror.transferAccountID, a);
    EXPECT_EQ(mirror.transferID, out.id);
    EXPECT_TRUE(pairsNameEachOther(library));
}

TEST_F(UpsertTest, SavingEitherLegRewritesTheOtherInPlace)
{
    Ops::upsert(library, transfer(a, b, "-50"));
    const QUuid entryID = library.transactions[1].id;
    const QUuid legID = library.transactions[0].id;
    // These fields belong to the mirror leg alone and are set directly, so the upserts below must
    // leave them alone.
    library.transactions.modify(0, [](Transaction& leg) {
        leg.cleared = ClearedState::reconciled;
        leg.checkNumber = QStringLiteral("7");
        leg.tags = {QStringLiteral("b-side")};
    });

    Transaction again = stored(entryID);
    again.amount = -60;
    // Saving the entry with -60 rewrites the mirror to +60 in place, keeping its cleared state,
    // check number and tags.
    Ops::upsert(library, again);
    ASSERT_EQ(library.transactions.size(), 2u);
    EXPECT_EQ(library.transactions[0].id, legID);
    EXPECT_EQ(library.transactions[0].amount, Decimal(60));
    EXPECT_EQ(library.transactions[0].cleared, ClearedState::reconciled);
    EXPECT_EQ(library.transactions[0].checkNumber, QStringLiteral("7"));
    EXPECT_EQ(library.transactions[0].tags, QStringList {QStringLiteral("b-side")});

    Transaction fromB = stored(legID);
    fromB.amount = 70;
    // Saving from the mirror side with +70 rewrites the entry to -70, and neither leg moves.
    Ops::upsert(library, fromB);
    ASSERT_EQ(library.transactions.size(), 2u);
    EXPECT_EQ(stored(entryID).amount, Decimal(-70));
    EXPECT_EQ(library.transactions[1].id, entryID);
    EXPECT_TRUE(pairsNameEachOther(library));
}

// Where the caller says an entry stands is taken only when that position holds it: a stale
// or wrong position, or none, finds the entry by searching, and nothing is added twice.
TEST_F(UpsertTest, AKnownPositionIsTakenOnlyWhereItHoldsTheId)
{
    // This leaves four stored transactions: an entry at 0, the transfer's mirror at 1, its entry
    // at 2 and another entry at 3.
    Ops::upsert(library, entry(a, "-1"));
    Ops::upsert(library, transfer(a, b, "-50"));
    Ops::upsert(library, entry(a, "-3"));
    const std::vector<Transaction> before = library.transactions.toVector();
    const auto truePosition = [&before](const QUuid& id) -> std::optional<std::size_t> {
        for (std::size_t p = 0; p < before.size(); ++p) {
            if (before[p].id == id) {
                return p;
            }
        }
        return std::nullopt;
    };
    const std::vector<std::pair<const char*, Ops::KnownPosition>> providers {
        {"true positions", truePosition},
        {"each one off by one",
            [&](const QUuid& id) { return std::optional<std::size_t>((truePosition(id).value_or(0) + 1) % 4); }},
        {"past the end", [](const QUuid&) { return std::optional<std::size_t>(99); }},
        {"none known", [](const QUuid&) { return std::optional<std::size_t>(); }},
        {"no provider", {}},
    };
    for (const auto& [name, knownPosition] : providers) {
        SCOPED_TRACE(name);
        library.transactions = SharedList<Transaction>(before.begin(), before.end());
        // Editing position 2, the transfer entry, also rewrites its mirror at 1, so all four
        // amounts end up ten times their old values.
        for (const std::size_t p : {std::size_t {0}, std::size_t {2}, std::size_t {3}}) {
            Transaction edited = before[p];
            edited.amount = edited.amount * Decimal(10);
            Ops::upsert(library, edited, knownPosition);
            // Whatever the hint, positionOf must report the true position.
            ASSERT_EQ(Ops::positionOf(library.transactions, edited.id, knownPosition), p);
        }
        ASSERT_EQ(library.transactions.size(), before.size());
        for (std::size_t p = 0; p < before.size(); ++p) {
            EXPECT_EQ(library.transactions[p].id, before[p].id) << p;
            EXPECT_EQ(library.transactions[p].amount, before[p].amount * Decimal(10)) << p;
        }
        EXPECT_TRUE(pairsNameEachOther(library));
    }
}

TEST_F(UpsertTest, ChangingTheOtherAccountMovesTheSameLeg)
{
    Ops::upsert(library, transfer(a, b, "-50"));
    const QUuid legID = library.transactions[0].id;
    library.transactions.modify(0, [](Transaction& leg) { leg.cleared = ClearedState::cleared; });

    Transaction moved = library.transactions[1];
    // Only the other account changes, so the same mirror leg moves to the new account with its id
    // and cleared state, instead of being recreated.
    moved.transferAccountID = c;
    Ops::upsert(library, moved);

    ASSERT_EQ(library.transactions.size(), 2u);
    EXPECT_EQ(stored(legID).accountID, c);
    EXPECT_EQ(stored(legID).cleared, ClearedState::cleared);
    EXPECT_TRUE(pairsNameEachOther(library));
}

TEST_F(UpsertTest, UnlinkingOrSelfTransferDropsTheMirror)
{
    for (const bool toItself : {false, true}) {
        SCOPED_TRACE(toItself ? "transfer to its own account" : "no other account");
        library.transactions.clear();
        Ops::upsert(library, transfer(a, b, "-50"));
        Transaction plain = library.transactions[1];
        // Clearing the other account and pointing it at the entry's own account both turn the
        // entry plain.
        plain.transferAccountID = toItself ? std::optional(a) : std::nullopt;
        plain.categoryID = groceries;
        plain.splits = {Split {QUuid::createUuid(), groceries, {}, dec("-30")},
            Split {QUuid::createUuid(), std::nullopt, {}, dec("-5")}};
        Ops::upsert(library, plain);

        ASSERT_EQ(library.transactions.size(), 1u);
        const Transaction& kept = library.transactions[0];
        EXPECT_EQ(kept.id, plain.id);
        EXPECT_EQ(kept.transferAccountID, std::nullopt);
        EXPECT_EQ(kept.transferID, std::nullopt);
        EXPECT_EQ(kept.splits.size(), 2);
        // A plain split entry takes the sum of its lines, -30 + -5 = -35, and drops its category.
        EXPECT_EQ(kept.amount, dec("-35"));
        EXPECT_EQ(kept.categoryID, std::nullopt);
    }
}

TEST_F(UpsertTest, SplitAndCategoryRules)
{
    struct Case {
        const char* name;
        std::optional<bool> transferToB;
        std::vector<const char*> lines;
        const char* amount;
        const char* storedAmount;
        bool keepsCategory;
    };
    // A split sum is exact, -0.005 + 1.0001 = 0.9951, and the given amount 9 is ignored. A
    // transfer drops its lines and its category but keeps its own amount.
    const std::vector<Case> cases = {
        {"split entry takes the sum of its lines", std::nullopt, {"-30", "-20"}, "0", "-50", false},
        {"sum is exact, not rounded", std::nullopt, {"-0.005", "1.0001"}, "9", "0.9951", false},
        {"plain entry keeps amount and category", std::nullopt, {}, "-12.5", "-12.5", true},
        {"transfer drops lines and keeps its amount", true, {"-30", "-20"}, "-45", "-45", false},
    };
    for (const Case& test : cases) {
        SCOPED_TRACE(test.name);
        Transaction t = entry(a, test.amount);
        t.categoryID = groceries;
        for (const char* line : test.lines) {
            t.splits.append(Split {QUuid::createUuid(), groceries, {}, dec(line)});
        }
        if (test.transferToB) {
            t.transferAccountID = b;
        }
        Ops::upsert(library, t);
        const Transaction saved = stored(t.id);
        EXPECT_EQ(saved.amount, dec(test.storedAmount));
        EXPECT_EQ(saved.categoryID.has_value(), test.keepsCategory);
        EXPECT_EQ(saved.isSplit(), !test.transferToB && !test.lines.empty());
    }
    // A single check covers all pairs the cases left in the library.
    EXPECT_TRUE(pairsNameEachOther(library));
}

TEST_F(UpsertTest, LinesThatSumOutsideWhatTheFileHoldsAreRefusedWithNothingChanged)
{
    // A transfer first, so that refusing also means its mirror leg stays.
    Transaction t = transfer(a, b, "-10");
    Ops::upsert(library, t);
    t = stored(t.id);
    const Library before = library;

    // 9e999 + 9e999 = 1.8e1000 is refused while 4.9e999 + 5e999 = 9.9e999 is stored, which places
    // the limit between those two sums.
    const struct {
        const char* name;
        std::vector<const char*> lines;
        bool refused;
    } cases[] = {
        {"two lines at the top of the range", {"9e999", "9e999"}, true},
        {"negative, likewise", {"-9e999", "-9e999"}, true},
        {"a sum just inside", {"4.9e999", "5e999"}, false},
    };
    for (const auto& c : cases) {
        SCOPED_TRACE(c.name);
        // Each case starts from the saved library, so a refused case can be compared against it
        // exactly.
        library = before;
        Transaction split = t;
        split.transferAccountID.reset();
        for (const char* line : c.lines) {
            split.splits.append(Split {QUuid::createUuid(), groceries, {}, dec(line)});
        }
        if (c.refused) {
            EXPECT_THROW(Ops::upsert(library, split), AmountRangeError);
            EXPECT_EQ(library, before);
        } else {
            Ops::upsert(library, split);
            EXPECT_EQ(stored(t.id).amount, dec("9.9e999"));
        }
    }
}

TEST_F(UpsertTest, NamedMirrorThatDoesNotExistIsCreatedWithThatId)
{
    Transaction t = transfer(a, b, "-20");
    const QUuid named = QUuid::createUuid();
    // This mirror id names nothing stored, so upsert creates the mirror under that id rather than
    // a fresh one.
    t.transferID = named;
    Ops::upsert(library, t);
    EXPECT_EQ(stored(named).accountID, b);
    EXPECT_EQ(stored(t.id).transferID, named);
    EXPECT_TRUE(pairsNameEachOther(library));
}

TEST_F(UpsertTest, ANewlyNamedMirrorReplacesTheOldLeg)
{
    for (const bool adoptsExisting : {true, false}) {
        SCOPED_TRACE(adoptsExisting ? "an unlinked transaction" : "an id naming nothing");
        library.transactions.clear();
        Ops::upsert(library, transfer(a, b, "-50"));
        const QUuid oldLegID = library.transactions[0].id;
        const Transaction spare = entry(c, "3", QStringLiteral("Spare"));
        library.transactions.push_back(spare);

        Transaction t = library.transactions[1];
        // An existing unlinked transaction is taken over as the new mirror, so the count stays at
        // two. An id naming nothing adds a new mirror beside the untouched spare, giving three.
        // Either way the old leg is removed.
        t.transferID = adoptsExisting ? spare.id : QUuid::createUuid();
        Ops::upsert(library, t);

        EXPECT_EQ(library.transactions.findById(oldLegID), nullptr);
        EXPECT_EQ(stored(*t.transferID).accountID, b);
        EXPECT_EQ(stored(*t.transferID).amount, Decimal(50));
        EXPECT_EQ(library.transactions.size(), adoptsExisting ? 2u : 3u);
        EXPECT_TRUE(pairsNameEachOther(library));
    }
}

TEST_F(UpsertTest, ACopiedLegGetsItsOwnMirror)
{
    Ops::upsert(library, transfer(a, b, "-50"));
    const Library before = library;
    const Transaction original = library.transactions[1];

    Transaction copy = original;
    // The copy has a new id but the copied transferID. The original pair stays as it was and the
    // copy gets its own mirror on its own date, giving four transactions.
    copy.id = QUuid::createUuid();
    copy.date = at(2026, 2, 1);
    Ops::upsert(library, copy);

    ASSERT_EQ(library.transactions.size(), 4u);
    EXPECT_EQ(library.transactions[0], before.transactions[0]);
    EXPECT_EQ(library.transactions[1], before.transactions[1]);
    EXPECT_NE(stored(copy.id).transferID, original.transferID);
    EXPECT_EQ(stored(*stored(copy.id).transferID).date, at(2026, 2, 1));
    EXPECT_TRUE(pairsNameEachOther(library));
}

TEST_F(UpsertTest, APlainEntryNeverRemovesAnotherPairsLeg)
{
    Ops::upsert(library, transfer(a, b, "-50"));
    const Library before = library;

    Transaction stray = entry(a, "-9");
    // A plain entry names an existing leg as its mirror: the leg is kept unchanged and the stray
    // entry's mirror id is cleared.
    stray.transferID = library.transactions[0].id;
    Ops::upsert(library, stray);

    ASSERT_EQ(library.transactions.size(), 3u);
    EXPECT_EQ(library.transactions[0], before.transactions[0]);
    EXPECT_EQ(stored(stray.id).transferID, std::nullopt);
    EXPECT_TRUE(pairsNameEachOther(library));
}

// Random edits of every kind the editors and the register make, from both legs, with copies
// and odd mirror ids; the pair rule must hold after each one.
TEST_F(UpsertTest, EveryEditKeepsPairsNamingEachOther)
{
    // The seed is fixed, so a failing step repeats.
    std::mt19937_64 random(7);
    const std::vector<QUuid> accounts = {a, b, c};
    const auto pick = [&](std::size_t n) { return std::uniform_int_distribution<std::size_t>(0, n - 1)(random); };
    const auto someAccount = [&] { return accounts[pick(accounts.size())]; };
    for (int step = 0; step < 600; ++step) {
        const int kind = static_cast<int>(pick(8));
        // Kind 0, or an empty list, adds a transfer between two drawn accounts, which may be the
        // same one.
        if (library.transactions.empty() || kind == 0) {
            Ops::upsert(library, transfer(someAccount(), someAccount(), "-10"));
        } else {
            Transaction t = library.transactions[pick(library.transactions.size())];
            switch (kind) {
            case 1:
                t.amount = Decimal(static_cast<int>(pick(200)) - 100);
                t.payee = QStringLiteral("P%1").arg(pick(5));
                break;
            case 2:
                t.transferAccountID = someAccount();
                break;
            case 3:
                t.transferAccountID.reset();
                break;
            case 4:
                // A new id makes the upsert save a copy of the picked transaction.
                t.id = QUuid::createUuid();
                break;
            case 5:
                // Points at any stored transaction, possibly its own partner, another pair's leg
                // or itself.
                t.transferID = library.transactions[pick(library.transactions.size())].id;
                break;
            case 6:
                t.transferID = QUuid::createUuid();
                break;
            case 7: {
                // Deletes the picked transaction and goes on to the next step without an upsert.
                Ops::deleteTransactions(library, {t.id});
                continue;
            }
            }
            // Half the time a plain transaction is made a transfer, so odd mirror ids are also
            // tried on legs.
            if (pick(2) == 0 && !t.transferAccountID) {
                t.transferAccountID = someAccount();
            }
            Ops::upsert(library, t);
        }
        ASSERT_TRUE(pairsNameEachOther(library)) << "after step " << step << " (edit kind " << kind << ")";
    }
}

} // namespace
} // namespace tobaru::testing
