/*
 * Exercises the draft that the transaction editor edits. It loads a stored entry as a kind plus
 * unsigned amounts, turns typed values back into signed stored amounts, and handles split lines,
 * tags, the save rules, the starting account, payee suggestions and memorized payees. The fixture
 * builds a library of three accounts and three categories. Each test stores its entries through
 * LibraryOperations::upsert, then builds a draft with a fixed "now" and loads it against the
 * library index. It then edits the draft's public fields and inspects savedEntry, which takes the
 * stored entry or nullptr, or canSave. Loading always comes before any edit, because loading fills
 * the fields the tests then change.
 */
#include "core/IndexTestLibrary.h"

#include "ops/LibraryOperations.h"
#include "transactions/TransactionDraft.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;
using Kind = TransactionDraft::Kind;

namespace
{

// Chequing and Savings (banking), Visa (a credit card), two expense categories and an income
// one; entries are added by each test.
class TransactionDraftTest : public ::testing::Test
{
protected:
    TransactionDraftTest()
    {
        chequing = lib.account(QStringLiteral("Chequing"));
        savings = lib.account(QStringLiteral("Savings"), AccountType::savings);
        visa = lib.account(QStringLiteral("Visa"), AccountType::creditCard);
        groceries = lib.category(QStringLiteral("Groceries"));
        household = lib.category(QStringLiteral("Household"));
        salary = lib.category(QStringLiteral("Salary"), CategoryKind::income);
    }

    // Stores the entry through the upsert, as the editor would have.
    QUuid store(Transaction t)
    {
        // Going through the upsert rather than appending matters for transfers: the first test
        // finds the Savings leg through the stored entry's transferID, which only the upsert
        // creates.
        LibraryOperations::upsert(lib.library, t);
        return t.id;
    }

    Transaction split(const QUuid& account, std::initializer_list<std::pair<const char*, std::optional<QUuid>>> lines,
        const QString& payee = QStringLiteral("Market"))
    {
        // The entry's own amount is left at 0 and the lines carry the money. The cases expect the
        // draft to derive its amount from them: lines of 30 and 12.50 load as a 42.50 deposit.
        Transaction t = lib.entry(account, utc(2024, 6, 1, 9, 30), "0", payee);
        for (const auto& [amount, category] : lines) {
            // Each line gets a fresh id and an empty memo. A nullopt category gives an
            // uncategorized line, which the draft keeps.
            t.splits.append({QUuid::createUuid(), category, QString(), dec(amount)});
        }
        return t;
    }

    TransactionDraft loaded(std::optional<QUuid> transactionID, std::optional<QUuid> accountID = std::nullopt)
    {
        // The fixed instant is the draft's "now"; a new entry takes it as its date (checked in
        // NewEntryStartsInTheGivenOrFirstOpenAccount). loading reads the index as it is at that
        // moment, so tests that add entries build a new index before loading.
        TransactionDraft draft(transactionID, accountID, utc(2024, 6, 15, 16, 45));
        draft.load(lib.index());
        return draft;
    }

    // A new entry in Chequing with a payee, ready to save once its amount rules allow.
    TransactionDraft fresh(const char* amount = "0")
    {
        // The payee is set so that the blank-payee rule does not block saving. The amount is typed
        // as a magnitude, and the kind stays at the default payment, so fresh() alone can already
        // be saved, as a payment of zero.
        TransactionDraft draft = loaded(std::nullopt, chequing);
        draft.draft.payee = QStringLiteral("Someone");
        draft.amount = dec(amount);
        return draft;
    }

    // Shows the lines as the draft holds them, in the entry's direction. Stored lines of -40 and
    // -60 on a payment read 40 and 60, and a +10 refund line on a payment reads -10.
    static QList<Decimal> lineAmounts(const TransactionDraft& draft)
    {
        QList<Decimal> amounts;
        for (const auto& line : draft.splits()) {
            amounts.append(line.amount);
        }
        return amounts;
    }
    // Gives the signed amounts as stored, for comparison with what a saved entry holds.
    static QList<Decimal> splitAmounts(const Transaction& t)
    {
        QList<Decimal> amounts;
        for (const Split& s : t.splits) {
            amounts.append(s.amount);
        }
        return amounts;
    }
    static QList<Decimal> decs(std::initializer_list<const char*> texts)
    {
        QList<Decimal> values;
        for (const char* text : texts) {
            values.append(dec(text));
        }
        return values;
    }

    IndexTestLibrary lib;
    QUuid chequing, savings, visa, groceries, household, salary;
};

} // namespace

// Each case is stored, then loaded back and checked field by field. Saving it with no edits must
// then leave the library equal to what it was.
TEST_F(TransactionDraftTest, LoadsStoredEntriesAsMagnitudesAndSavesThemBackUnchanged)
{
    struct Case {
        const char* name;
        Transaction entry;
        Kind kind;
        const char* amount;
        QList<Decimal> lines;
        bool transferIn;
    };
    // The tags and import ID are not fields the draft edits. Setting them shows that savedEntry
    // carries them over from the stored entry, since otherwise the library comparison below fails.
    Transaction tagged = lib.entry(chequing, utc(2024, 6, 2), "-25.50", QStringLiteral("Cafe"), groceries);
    tagged.tags = {QStringLiteral("x"), QStringLiteral("y")};
    // The import ID has to survive an unchanged save, because the library comparison below covers
    // every field.
    tagged.importID = QStringLiteral("bank-17");
    Transaction transferOut = lib.entry(chequing, utc(2024, 6, 3), "-100", QStringLiteral("Move"));
    transferOut.transferAccountID = savings;
    const std::vector<Case> cases = {
        {"payment", tagged, Kind::payment, "25.50", {}, false},
        {"zero is a payment", lib.entry(chequing, utc(2024, 6, 2), "0", QStringLiteral("Zero")), Kind::payment, "0", {},
            false},
        {"split deposit", split(chequing, {{"30", salary}, {"12.50", std::nullopt}}), Kind::deposit, "42.50",
            decs({"30", "12.50"}), false},
        {"split payment", split(chequing, {{"-40", groceries}, {"-60", household}}), Kind::payment, "100",
            decs({"40", "60"}), false},
        {"payment with a refund line", split(visa, {{"-50", groceries}, {"10", household}}), Kind::payment, "40",
            decs({"50", "-10"}), false},
        {"transfer out", transferOut, Kind::transfer, "100", {}, false},
    };
    // Every case is stored before any is loaded. This way the transfer's mirror leg exists by the
    // time the mirror case is added.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        store(c.entry);
    }
    // The mirror leg of the transfer, seen from Savings.
    const Transaction mirror
        = *lib.library.transactions.findById(*lib.library.transactions.findById(transferOut.id)->transferID);

    // The mirror case can only be built after storing, because the upsert makes the mirror; it is
    // appended to a copy of the table.
    std::vector<Case> all = cases;
    all.push_back({"transfer in (mirror leg)", mirror, Kind::transfer, "100", {}, true});
    for (const Case& c : all) {
        SCOPED_TRACE(c.name);
        const Transaction before = *lib.library.transactions.findById(c.entry.id);
        TransactionDraft draft = loaded(before.id);
        EXPECT_TRUE(draft.loadedFromLibrary());
        EXPECT_EQ(draft.kind(), c.kind);
        // Amounts load as magnitudes. A stored -25.50 loads as a 25.50 payment. On Visa, lines of
        // -50 and +10 load as a 40 payment with lines of 50 and -10.
        EXPECT_EQ(draft.amount, dec(c.amount));
        EXPECT_EQ(lineAmounts(draft), c.lines);
        EXPECT_EQ(draft.useSplits(), !c.lines.isEmpty());
        // Only the mirror leg loads with transferIn set. Its accountSelection is its own account,
        // Savings, and its target is Chequing.
        EXPECT_EQ(draft.transferIn, c.transferIn);
        EXPECT_EQ(draft.accountSelection, before.accountID);
        EXPECT_EQ(draft.transferSelection, before.transferAccountID);

        // The upsert goes into a copy, so that the result can be compared with the untouched
        // original. Passing &before lets savedEntry keep what the draft does not show.
        Library saved = lib.library;
        LibraryOperations::upsert(saved, *draft.savedEntry(&before));
        EXPECT_TRUE(saved == lib.library) << "saving unchanged changed the library";
    }
    // Loaded tags are joined with a comma and a space.
    EXPECT_EQ(loaded(tagged.id).tagsText, "x, y");
}

// Whatever sign is typed, the stored sign comes from the kind and the transfer direction alone;
// the table covers a banking account and a credit card.
TEST_F(TransactionDraftTest, StoredSignFollowsTheKindInEveryKindOfAccount)
{
    struct Case {
        QUuid account;
        Kind kind;
        bool transferIn;
        const char* typed;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {chequing, Kind::payment, false, "12.34", "-12.34"},
        {chequing, Kind::deposit, false, "12.34", "12.34"},
        {visa, Kind::payment, false, "12.34", "-12.34"},
        {visa, Kind::deposit, false, "12.34", "12.34"},
        // A minus typed into the field still follows the kind.
        {chequing, Kind::payment, false, "-5", "-5"},
        {chequing, Kind::deposit, false, "-5", "5"},
        {chequing, Kind::transfer, false, "100", "-100"},
        {visa, Kind::transfer, true, "100", "100"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(std::string(rawName(c.kind)) + " " + c.typed);
        TransactionDraft draft = loaded(std::nullopt, c.account);
        draft.draft.payee = QStringLiteral("P");
        draft.draft.categoryID = groceries;
        // The kind is set before the amount. The typed sign is then ignored: a "-5" deposit stores
        // 5 and a "-5" payment stores -5.
        draft.setKind(c.kind);
        draft.amount = dec(c.typed);
        // With transferIn set, money comes into the entry's own account, so the Visa transfer of
        // 100 is stored as +100.
        draft.transferIn = c.transferIn;
        // The target always differs from the entry's own account. It is set for non-transfer kinds
        // too, and the check below shows it is saved only for transfers.
        draft.transferSelection = c.account == visa ? chequing : savings;
        const Transaction saved = *draft.savedEntry(nullptr);
        EXPECT_EQ(saved.amount, dec(c.stored));
        EXPECT_EQ(saved.accountID, c.account);
        EXPECT_EQ(saved.transferAccountID.has_value(), c.kind == Kind::transfer);

        Library after = lib.library;
        LibraryOperations::upsert(after, saved);
        if (c.kind == Kind::transfer) {
            // The mirror is reached through the transferID that the upsert wrote. It holds the
            // negated amount, and the stored leg drops the category that was set on the draft.
            const Transaction* mirror = after.transactions.findById(*after.transactions.findById(saved.id)->transferID);
            ASSERT_NE(mirror, nullptr);
            EXPECT_EQ(mirror->amount, -dec(c.stored));
            EXPECT_FALSE(after.transactions.findById(saved.id)->categoryID.has_value());
        }
    }
}

TEST_F(TransactionDraftTest, SplitLinesRoundTripInTheEntrysDirection)
{
    const QUuid payment = store(split(chequing, {{"-40", groceries}, {"-60", household}}));

    // Switching a split payment to a deposit turns every line around.
    TransactionDraft toDeposit = loaded(payment);
    // Switching the kind turns every line around. Stored lines of -40 and -60 save as 40 and 60,
    // and the entry total becomes 100.
    toDeposit.setKind(Kind::deposit);
    Library after = lib.library;
    LibraryOperations::upsert(after, *toDeposit.savedEntry(after.transactions.findById(payment)));
    EXPECT_EQ(splitAmounts(*after.transactions.findById(payment)), decs({"40", "60"}));
    EXPECT_EQ(after.transactions.findById(payment)->amount, dec("100"));

    // Zero lines are dropped; lines without a category and memos are kept as typed.
    TransactionDraft edited = loaded(payment);
    // Two lines are added. The first is left at zero and is dropped on save. The second gets 5 in
    // the payment direction, so it is stored as -5.
    edited.addSplitLine();
    edited.addSplitLine();
    const QUuid last = edited.splits().last().id;
    edited.line(last)->amount = dec("5");
    // The memo's surrounding spaces are kept, unlike the payee and tags, which the other tests
    // show trimmed.
    edited.line(last)->memo = QStringLiteral("  tip ");
    const Transaction saved = *edited.savedEntry(nullptr);
    EXPECT_EQ(splitAmounts(saved), decs({"-40", "-60", "-5"}));
    EXPECT_EQ(saved.splits.last().memo, "  tip ");
    EXPECT_FALSE(saved.splits.last().categoryID.has_value());
    // A split entry has no category of its own; its categories live on the lines.
    EXPECT_FALSE(saved.categoryID.has_value());

    // Splitting: the category and amount become the first line, an empty second line follows.
    TransactionDraft draft = fresh("120");
    draft.draft.categoryID = groceries;
    // Splitting moves the entry's category and amount into the first line and adds an empty second
    // line, so the total stays 120.
    draft.splitAcrossCategories();
    ASSERT_EQ(draft.splits().size(), 2);
    EXPECT_EQ(draft.splits()[0].categoryID, groceries);
    EXPECT_EQ(lineAmounts(draft), decs({"120", "0"}));
    EXPECT_EQ(draft.splitsTotal(), dec("120"));
    // Removing both lines leaves split mode on with no lines, and that state cannot be saved.
    draft.removeSplitLine(draft.splits()[0].id);
    draft.removeSplitLine(draft.splits()[0].id);
    EXPECT_TRUE(draft.useSplits());
    EXPECT_FALSE(draft.canSave(lib.index()));
}

TEST_F(TransactionDraftTest, RemoveSplitsKeepsTheMoneysDirection)
{
    struct Case {
        const char* name;
        Kind kind;
        std::vector<std::pair<const char*, std::optional<QUuid>>> lines;
        const char* amount;
        Kind kindAfter;
        std::optional<QUuid> category;
        const char* stored;
    };
    const std::vector<Case> cases = {
        {"payment", Kind::payment, {{"80", groceries}, {"40", household}}, "120", Kind::payment, groceries, "-120"},
        {"payment turning into a refund", Kind::payment, {{"10", groceries}, {"-50", household}}, "40", Kind::deposit,
            groceries, "40"},
        {"deposit with negative total", Kind::deposit, {{"-30", std::nullopt}}, "30", Kind::payment, std::nullopt,
            "-30"},
        {"no lines", Kind::payment, {}, "0", Kind::payment, std::nullopt, "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The draft starts at 999 and is split. All of its lines are then removed, so only the
        // case's own lines count and the 999 is gone.
        TransactionDraft draft = fresh("999");
        draft.setKind(c.kind);
        draft.splitAcrossCategories();
        for (const auto& line : draft.splits()) {
            draft.removeSplitLine(line.id);
        }
        for (const auto& [amount, category] : c.lines) {
            draft.addSplitLine();
            draft.line(draft.splits().last().id)->amount = dec(amount);
            draft.line(draft.splits().last().id)->categoryID = category;
        }
        // The lines are folded back into one amount, read in the kind's direction. On a payment,
        // 10 and -50 total -40, which turns it into a 40 deposit. The category comes from the
        // first line: groceries, or none when that line had none. No lines at all give a payment
        // of zero.
        draft.removeSplits();
        EXPECT_FALSE(draft.useSplits());
        EXPECT_EQ(draft.amount, dec(c.amount));
        EXPECT_EQ(draft.kind(), c.kindAfter);
        EXPECT_EQ(draft.draft.categoryID, c.category);
        const Transaction saved = *draft.savedEntry(nullptr);
        EXPECT_EQ(saved.amount, dec(c.stored));
        EXPECT_TRUE(saved.splits.isEmpty());
    }
}

TEST_F(TransactionDraftTest, TagsAreCutAtCommasAndTrimmed)
{
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("a, b,,b"), {QStringLiteral("a"), QStringLiteral("b"), QStringLiteral("b")}},
        {QStringLiteral(" ,Vacation ,, \tTax , "), {QStringLiteral("Vacation"), QStringLiteral("Tax")}},
        {QStringLiteral(" , ,, "), {}},
        {QString(), {}},
        {QStringLiteral("one\ntwo"), {QStringLiteral("one\ntwo")}},
    };
    for (const auto& [text, tags] : cases) {
        SCOPED_TRACE(text.toStdString());
        // Text is cut at commas only, so a newline stays inside a tag. Each piece is trimmed of
        // spaces and tabs, and empty pieces are dropped. Duplicates are kept, so "a, b,,b" gives
        // three tags.
        EXPECT_EQ(TransactionDraft::parseTags(text), tags);
        TransactionDraft draft = fresh("1");
        draft.tagsText = text;
        // savedEntry applies the same parsing to tagsText.
        EXPECT_EQ(draft.savedEntry(nullptr)->tags, tags);
    }
}

TEST_F(TransactionDraftTest, CanSaveOnlyCompleteEntries)
{
    struct Case {
        const char* name;
        std::function<void(TransactionDraft&)> change;
        bool canSave;
    };
    // A fresh id that no account in the library has, standing for an account the library no longer
    // holds.
    const QUuid closedAway = QUuid::createUuid();
    const std::vector<Case> cases = {
        {"payment of zero", [](TransactionDraft&) {}, true},
        {"no account", [](TransactionDraft& d) { d.accountSelection.reset(); }, false},
        {"account no longer there", [&](TransactionDraft& d) { d.accountSelection = closedAway; }, false},
        {"blank payee", [](TransactionDraft& d) { d.draft.payee = QStringLiteral(" \t "); }, false},
        {"transfer without target", [](TransactionDraft& d) { d.setKind(Kind::transfer), d.amount = dec("5"); }, false},
        {"transfer to itself",
            [&](TransactionDraft& d) {
                d.setKind(Kind::transfer);
                d.amount = dec("5");
                d.transferSelection = chequing;
            },
            false},
        {"transfer of zero",
            [&](TransactionDraft& d) {
                d.setKind(Kind::transfer);
                d.transferSelection = savings;
            },
            false},
        {"transfer",
            [&](TransactionDraft& d) {
                d.setKind(Kind::transfer);
                d.amount = dec("5");
                d.transferSelection = savings;
            },
            true},
        {"split lines totalling zero",
            [](TransactionDraft& d) {
                d.splitAcrossCategories();
                // The draft starts at zero, so splitting gives two zero lines. Leaving the second
                // at zero keeps the total at zero, which is refused.
                d.line(d.splits()[1].id)->amount = dec("0");
            },
            false},
        {"split lines", [](TransactionDraft& d) { d.addSplitLine(), d.splitAcrossCategories(), d.amount = dec("1"); },
            false},
        {"split line with an amount, no category",
            [](TransactionDraft& d) {
                d.splitAcrossCategories();
                // A single line with an amount is enough, even without a category.
                d.line(d.splits()[1].id)->amount = dec("3");
            },
            true},
        {"amount field unreadable", [](TransactionDraft& d) { d.setUnreadable(std::nullopt, true); }, false},
        {"unreadable amount hidden by split mode",
            [](TransactionDraft& d) {
                // Passing nullopt marks the main amount field unreadable; passing a line id marks
                // that line instead.
                d.setUnreadable(std::nullopt, true);
                d.splitAcrossCategories();
                d.line(d.splits()[1].id)->amount = dec("3");
            },
            true},
        {"unreadable amount shown again by Remove Splits",
            [](TransactionDraft& d) {
                d.setUnreadable(std::nullopt, true);
                d.splitAcrossCategories();
                d.line(d.splits()[1].id)->amount = dec("3");
                // Removing splits shows the amount field again, and its unreadable mark comes back
                // with it.
                d.removeSplits();
            },
            false},
        {"unreadable split line",
            [](TransactionDraft& d) {
                d.splitAcrossCategories();
                d.line(d.splits()[1].id)->amount = dec("3");
                d.setUnreadable(d.splits()[0].id, true);
            },
            false},
        {"unreadable split line removed",
            [](TransactionDraft& d) {
                d.splitAcrossCategories();
                d.line(d.splits()[1].id)->amount = dec("3");
                d.setUnreadable(d.splits()[0].id, true);
                // Once the unreadable line is removed, its mark no longer blocks saving.
                d.removeSplitLine(d.splits()[0].id);
            },
            true},
    };
    // The index is built once, because no case changes the library.
    const LibraryIndex index = lib.index();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionDraft draft = fresh();
        c.change(draft);
        EXPECT_EQ(draft.canSave(index), c.canSave);
    }
}

TEST_F(TransactionDraftTest, NewEntryStartsInTheGivenOrFirstOpenAccount)
{
    TransactionDraft given = loaded(std::nullopt, visa);
    EXPECT_EQ(given.accountSelection, visa);
    EXPECT_EQ(given.kind(), Kind::payment);
    EXPECT_EQ(given.amount, Decimal());
    EXPECT_EQ(given.draft.date, utc(2024, 6, 15, 16, 45));
    // A new entry's title is "New Transaction", and its subtitle is the chosen account's name.
    EXPECT_EQ(given.title(), "New Transaction");
    EXPECT_EQ(given.subtitle(lib.index()), "Visa");

    // The first open banking account by name, else the first open account.
    EXPECT_EQ(loaded(std::nullopt).accountSelection, chequing);
    // Bank is a chequing account, yet Card is chosen. This shows that the trailing true argument
    // keeps Bank out of the choice.
    lib.library.accounts.clear();
    const QUuid card = lib.account(QStringLiteral("Card"), AccountType::creditCard);
    lib.account(QStringLiteral("Bank"), AccountType::chequing, Decimal(), utc(2020, 1, 1), true);
    EXPECT_EQ(loaded(std::nullopt).accountSelection, card);

    lib.library.accounts.clear();
    // With no accounts at all, there is no selection and no subtitle.
    TransactionDraft none = loaded(std::nullopt);
    EXPECT_FALSE(none.accountSelection.has_value());
    EXPECT_EQ(none.subtitle(lib.index()), std::nullopt);

    // An entry the library no longer holds opens as a new one but keeps the edit title.
    TransactionDraft missing = loaded(QUuid::createUuid());
    EXPECT_FALSE(missing.loadedFromLibrary());
    EXPECT_EQ(missing.title(), "Edit Transaction");
}

TEST_F(TransactionDraftTest, SuggestsUpToEightKnownPayeesContainingTheText)
{
    for (const char* payee : {"Coffee House", "Corner Coffee", "Coffee", "Tea Room"}) {
        lib.add(chequing, utc(2024, 5, 1), "-1", QString::fromUtf8(payee));
    }
    const LibraryIndex index = lib.index();
    // Matching ignores case and the surrounding whitespace, and the list comes back sorted. A
    // payee equal to the typed text is left out only when the capitals match too: "coffee" still
    // lists "Coffee".
    const QStringList all = {QStringLiteral("Coffee"), QStringLiteral("Coffee House"), QStringLiteral("Corner Coffee")};
    const std::vector<std::pair<QString, QStringList>> cases = {
        {QStringLiteral("cof"), all},
        {QStringLiteral(" coffee\t"), all},
        {QStringLiteral("Coffee"), {QStringLiteral("Coffee House"), QStringLiteral("Corner Coffee")}},
        {QStringLiteral("ROOM"), {QStringLiteral("Tea Room")}},
        {QStringLiteral("   "), {}},
        {QStringLiteral("zzz"), {}},
    };
    for (const auto& [typed, expected] : cases) {
        SCOPED_TRACE(typed.toStdString());
        TransactionDraft draft = fresh();
        draft.draft.payee = typed;
        EXPECT_EQ(draft.payeeSuggestions(index), expected);
    }

    for (int i = 0; i < 12; ++i) {
        // Zero-padded numbers make the alphabetical order match the numeric order. Of the twelve
        // matches, only the first eight are kept, from Shop 00 to Shop 07.
        lib.add(chequing, utc(2024, 5, 2), "-1", QStringLiteral("Shop %1").arg(i, 2, 10, QLatin1Char('0')));
    }
    TransactionDraft many = fresh();
    many.draft.payee = QStringLiteral("shop");
    const QStringList suggestions = many.payeeSuggestions(lib.index());
    ASSERT_EQ(suggestions.size(), TransactionDraft::maxSuggestions);
    EXPECT_EQ(suggestions.first(), "Shop 00");
    EXPECT_EQ(suggestions.last(), "Shop 07");
}

TEST_F(TransactionDraftTest, MemorizedPayeeFillsANewEntry)
{
    lib.add(chequing, utc(2024, 5, 1), "-9", QStringLiteral("Grocer"), household);
    lib.add(chequing, utc(2024, 5, 20), "-54.20", QStringLiteral("Grocer"), groceries); // the latest wins
    lib.add(chequing, utc(2024, 5, 3), "2500", QStringLiteral("Employer"), salary);
    lib.add(chequing, utc(2024, 5, 4), "0", QStringLiteral("Nothing"));
    store(split(chequing, {{"-30", groceries}, {"-20", household}}, QStringLiteral("Big Box")));
    Transaction toSavings = lib.entry(chequing, utc(2024, 5, 5), "-200", QStringLiteral("Save"));
    toSavings.transferAccountID = savings;
    // Storing this transfer also makes its mirror leg in Savings. The last two cases depend on
    // that leg.
    store(toSavings);

    struct Case {
        const char* name;
        QString typed;
        std::function<void(TransactionDraft&)> before;
        QString payee;
        Kind kind;
        const char* amount;
        std::optional<QUuid> category;
        QList<Decimal> lines;
        std::optional<QUuid> transferTo = std::nullopt;
        bool transferIn = false;
        std::optional<QUuid> account = std::nullopt;
    };
    const auto nothing = [](TransactionDraft&) {};
    const std::vector<Case> cases = {
        {"category, other capitals and spaces", QStringLiteral("  grocer "), nothing, QStringLiteral("Grocer"),
            Kind::payment, "54.20", groceries, {}},
        {"amount already typed stays", QStringLiteral("Grocer"), [](TransactionDraft& d) { d.amount = dec("3"); },
            QStringLiteral("Grocer"), Kind::payment, "3", groceries, {}},
        {"category already chosen stays", QStringLiteral("Grocer"),
            [&](TransactionDraft& d) { d.draft.categoryID = household; }, QStringLiteral("Grocer"), Kind::payment,
            "54.20", household, {}},
        {"deposit", QStringLiteral("employer"), nothing, QStringLiteral("Employer"), Kind::deposit, "2500", salary, {}},
        {"payment of zero", QStringLiteral("Nothing"), [](TransactionDraft& d) { d.setKind(Kind::deposit); },
            QStringLiteral("Nothing"), Kind::payment, "0", std::nullopt, {}},
        {"split lines", QStringLiteral("Big Box"), nothing, QStringLiteral("Big Box"), Kind::payment, "50",
            std::nullopt, decs({"30", "20"})},
        {"transfer", QStringLiteral("Save"), nothing, QStringLiteral("Save"), Kind::transfer, "200", std::nullopt, {},
            savings, false},
        // Seen from Savings, the remembered leg points at the account already chosen.
        {"transfer into the chosen account", QStringLiteral("Save"),
            [&](TransactionDraft& d) { d.accountSelection = savings; }, QStringLiteral("Save"), Kind::payment, "200",
            std::nullopt, {}, std::nullopt, false, savings},
        {"unknown payee", QStringLiteral("Stranger"), nothing, QStringLiteral("Stranger"), Kind::payment, "0",
            std::nullopt, {}},
    };
    const LibraryIndex index = lib.index();
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        TransactionDraft draft = loaded(std::nullopt, chequing);
        draft.draft.payee = c.typed;
        c.before(draft);
        // The date is recorded before filling, to show that filling never moves it.
        const Instant date = draft.draft.date;
        // Filling keeps a typed amount or a chosen category. It does replace the kind: the
        // "payment of zero" case had been set to a deposit and comes back as a payment.
        draft.applyMemorizedPayee(index);
        EXPECT_EQ(draft.draft.payee, c.payee);
        EXPECT_EQ(draft.kind(), c.kind);
        EXPECT_EQ(draft.amount, dec(c.amount));
        EXPECT_EQ(draft.draft.categoryID, c.category);
        EXPECT_EQ(lineAmounts(draft), c.lines);
        EXPECT_EQ(draft.useSplits(), !c.lines.isEmpty());
        EXPECT_EQ(draft.transferSelection, c.transferTo);
        EXPECT_EQ(draft.transferIn, c.transferIn);
        EXPECT_EQ(draft.accountSelection, c.account.value_or(chequing));
        EXPECT_EQ(draft.draft.date, date);
    }

    // Editing an existing entry never fills.
    const QUuid existing = lib.add(chequing, utc(2024, 5, 6), "-1", QStringLiteral("x"));
    TransactionDraft editing = loaded(existing);
    editing.draft.payee = QStringLiteral("grocer");
    editing.applyMemorizedPayee(lib.index());
    EXPECT_EQ(editing.draft.payee, "grocer");
    // The stored -1 still loads as 1, untouched by the "grocer" memory.
    EXPECT_EQ(editing.amount, dec("1"));
}
