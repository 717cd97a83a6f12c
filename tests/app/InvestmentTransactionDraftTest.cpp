/*
 * These tests cover InvestmentTransactionDraft, the editable copy of one investment entry. Each
 * test builds a draft from an optional transaction id, an optional account id and a fixed instant,
 * then calls load against the fixture's library and index. It edits the public `draft` values and
 * checks what canSave, problem, total, savedEntry and apply report. Calling load first matters,
 * because the account, security and starting values come from it. apply and remove write straight
 * into `lib.library`, so the tests that change it compare it with a copied Library to show nothing
 * else moved.
 */
#include "core/IndexTestLibrary.h"

#include "investing/InvestmentTransactionDraft.h"
#include "ops/LibraryOperations.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;
using Field = InvestmentTransactionDraft::Field;
using Action = InvestmentAction;

namespace
{

// Two open investment accounts named Beta and alpha (alpha comes first by name), a closed
// retirement account, a chequing account, and two securities: XEQT at 12.34 and VFV at 99.
class InvestmentTransactionDraftTest : public ::testing::Test
{
protected:
    // Beta is made before alpha, so a draft that picks alpha shows it sorts by name with case
    // ignored, not by library order. `buy` is the first investment entry in the library, which the
    // saving test reads back at index 0.
    InvestmentTransactionDraftTest()
    {
        chequing = lib.account(QStringLiteral("Chequing"));
        beta = lib.account(QStringLiteral("Beta"), AccountType::brokerage);
        alpha = lib.account(QStringLiteral("alpha"), AccountType::retirement);
        closed = lib.account(
            QStringLiteral("Old RRSP"), AccountType::retirement, Decimal(), utc(2020, 1, 1), /*closed=*/true);
        xeqt = lib.security(QStringLiteral("XEQT"), dec("12.34"));
        vfv = lib.security(QStringLiteral("VFV"), dec("99"));
        // The shares and price carry more digits than two decimals, so a later save can be checked
        // for keeping every digit.
        buy = lib.invest(beta, xeqt, utc(2024, 6, 2, 14), InvestmentAction::buy, "12.3456", "31.123456", "9.99");
        lib.invest(beta, vfv, utc(2024, 6, 3), InvestmentAction::dividend, "0", "0", "0", "4.2");
    }

    // With a transaction id, the entry is looked up and its own account wins over `accountID`, as
    // the second test shows by passing alpha and getting beta. Without an id, the draft is a new
    // entry.
    InvestmentTransactionDraft loaded(
        std::optional<QUuid> transactionID, std::optional<QUuid> accountID = std::nullopt) const
    {
        InvestmentTransactionDraft draft(transactionID, accountID, now);
        draft.load(lib.library, lib.index());
        return draft;
    }

    // A new entry in Beta for XEQT, its numbers as given.
    InvestmentTransactionDraft fresh(Action action, const char* shares, const char* price, const char* commission = "0",
        const char* amount = "0") const
    {
        // The security is chosen before the numbers are set, so the price that chooseSecurity
        // fills in is overwritten. For example, fresh(buy, "10", "5.00") ends with price 5.00, not
        // XEQT's 12.34.
        InvestmentTransactionDraft draft = loaded(std::nullopt, beta);
        draft.draft.action = action;
        draft.chooseSecurity(xeqt, lib.index());
        draft.draft.price = dec(price);
        draft.draft.shares = dec(shares);
        draft.draft.commission = dec(commission);
        draft.draft.amount = dec(amount);
        return draft;
    }

    // A new entry's date starts at this instant, which the first test checks.
    const Instant now = utc(2024, 6, 15, 16, 45);
    IndexTestLibrary lib;
    QUuid chequing, beta, alpha, closed, xeqt, vfv, buy;
};

TEST_F(InvestmentTransactionDraftTest, ANewEntryTakesTheGivenAccountElseTheFirstOpenInvestmentAccountByName)
{
    struct Case {
        const char* name;
        std::optional<QUuid> given;
        bool withoutInvestmentAccounts;
        std::optional<QUuid> expected;
    };
    const Case cases[] = {
        {"none given: alpha before Beta, case ignored", std::nullopt, false, alpha},
        {"given", beta, false, beta},
        {"a closed account given stays chosen", closed, false, closed},
        {"no open investment account: none", std::nullopt, true, std::nullopt},
    };
    // `other` holds only a chequing account and is used only by the case without investment
    // accounts, where no account can be picked.
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        IndexTestLibrary other;
        other.account(QStringLiteral("Chequing"));
        const IndexTestLibrary& source = c.withoutInvestmentAccounts ? other : lib;
        InvestmentTransactionDraft draft(std::nullopt, c.given, now);
        draft.load(source.library, source.index());
        EXPECT_EQ(draft.account, c.expected);
        // A new entry starts with no security, today's instant, a buy action and no destructive
        // button.
        EXPECT_FALSE(draft.security());
        EXPECT_EQ(draft.draft.date, now);
        EXPECT_EQ(draft.draft.action, Action::buy);
        EXPECT_EQ(draft.title(), "Record Activity");
        EXPECT_FALSE(draft.destructiveTitle());
    }
}

TEST_F(InvestmentTransactionDraftTest, AnExistingEntryLoadsWholeAndAMissingOneIsReported)
{
    const InvestmentTransactionDraft draft = loaded(buy, alpha);
    // The loaded draft equals the stored entry field for field, so nothing is reset on load.
    EXPECT_EQ(draft.draft, *lib.library.investmentTransactions.findById(buy));
    EXPECT_EQ(draft.account, beta);
    EXPECT_EQ(draft.security(), xeqt);
    EXPECT_EQ(draft.title(), "Edit Activity");
    EXPECT_EQ(draft.destructiveTitle(), "Delete Activity");
    EXPECT_FALSE(draft.isMissing());

    // A random id is not in the library, so the draft reports itself as missing instead of
    // becoming a new entry.
    InvestmentTransactionDraft missing = loaded(QUuid::createUuid());
    EXPECT_TRUE(missing.isMissing());
    // Nothing saved under its "Edit" title.
    missing.chooseSecurity(xeqt, lib.index());
    missing.draft.shares = dec("1");
    // The whole library is copied, so the equality after the refused apply proves nothing at all
    // was written.
    const Library before = lib.library;
    EXPECT_FALSE(missing.apply(lib.library));
    EXPECT_EQ(lib.library, before);
}

TEST_F(InvestmentTransactionDraftTest, SaveRules)
{
    struct Case {
        const char* name;
        Action action;
        const char* shares;
        const char* price;
        const char* commission;
        const char* amount;
        bool canSave;
        // The field whose value is refused with a note, if any.
        std::optional<Field> problem;
    };
    // Two kinds of refusal appear here. A zero share count or a zero amount holds Save back with
    // no note, while a negative value also gives its field a note. Values the action hides, such
    // as a reinvest's commission or a dividend's shares and price, are neither checked nor noted.
    const Case cases[] = {
        {"buy of half a share", Action::buy, "0.5", "0", "0", "0", true, {}},
        {"buy of no shares", Action::buy, "0", "10", "0", "0", false, {}},
        {"buy of negative shares", Action::buy, "-1", "10", "0", "0", false, Field::shares},
        {"buy at a negative price", Action::buy, "1", "-10", "0", "0", false, Field::price},
        {"buy with a negative commission", Action::buy, "1", "10", "-1", "0", false, Field::commission},
        {"sell with a negative commission", Action::sell, "1", "10", "-1", "0", false, Field::commission},
        {"reinvest ignores a hidden negative commission", Action::reinvest, "1", "10", "-1", "0", true, {}},
        {"shares in at zero price", Action::sharesIn, "3", "0", "0", "0", true, {}},
        {"dividend above zero", Action::dividend, "0", "0", "0", "5", true, {}},
        {"dividend of zero", Action::dividend, "0", "0", "0", "0", false, {}},
        {"dividend below zero", Action::dividend, "0", "0", "0", "-5", false, Field::amount},
        {"interest below zero", Action::interest, "0", "0", "0", "-0.01", false, Field::amount},
        {"dividend ignores hidden negative shares and price", Action::dividend, "-1", "-1", "0", "5", true, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const InvestmentTransactionDraft draft = fresh(c.action, c.shares, c.price, c.commission, c.amount);
        EXPECT_EQ(draft.canSave(lib.index()), c.canSave);
        for (const Field field : {Field::shares, Field::price, Field::commission, Field::amount}) {
            // Only the case's named field may carry a note, and every other field must have none.
            EXPECT_EQ(draft.problem(field).has_value(), c.problem == field) << static_cast<int>(field);
        }
    }
}

TEST_F(InvestmentTransactionDraftTest, SaveNeedsAnExistingAccountAndASecurityAndReadableShownFields)
{
    // A dividend of 5 is the saveable baseline. Each following step breaks one condition, checks
    // the result, then restores it.
    InvestmentTransactionDraft draft = fresh(Action::dividend, "0", "0", "0", "5");
    ASSERT_TRUE(draft.canSave(lib.index()));

    draft.chooseSecurity(std::nullopt, lib.index());
    EXPECT_FALSE(draft.canSave(lib.index())) << "a dividend needs a security too";
    draft.chooseSecurity(xeqt, lib.index());

    draft.account.reset();
    EXPECT_FALSE(draft.canSave(lib.index()));
    draft.account = QUuid::createUuid();
    // An account must exist in the library, not merely be set.
    EXPECT_FALSE(draft.canSave(lib.index())) << "an account the library does not have";
    draft.account = beta;

    // Text that is not a number holds Save back only in a field the action shows.
    draft.setUnreadable(Field::shares, true);
    EXPECT_TRUE(draft.canSave(lib.index()));
    draft.setUnreadable(Field::amount, true);
    EXPECT_FALSE(draft.canSave(lib.index()));
    draft.setUnreadable(Field::amount, false);
    // Switching to buy makes shares a shown field, so the unreadable mark set earlier on shares
    // now blocks Save even though shares holds 1.
    draft.draft.action = Action::buy;
    draft.draft.shares = dec("1");
    EXPECT_FALSE(draft.canSave(lib.index()));
    draft.setUnreadable(Field::shares, false);
    EXPECT_TRUE(draft.canSave(lib.index()));
}

TEST_F(InvestmentTransactionDraftTest, AnEntryWhoseSecurityIsGoneKeepsItUnlessAnotherIsChosen)
{
    const QUuid gone = QUuid::createUuid();
    // The security id is one the library does not have. The draft keeps it, can still save, and
    // writes it back, unlike the unknown account refused above.
    const QUuid orphan = lib.invest(beta, gone, utc(2024, 6, 4), InvestmentAction::buy, "2", "10");
    InvestmentTransactionDraft draft = loaded(orphan);
    EXPECT_EQ(draft.security(), gone);
    EXPECT_TRUE(draft.canSave(lib.index()));
    EXPECT_EQ(draft.savedEntry().securityID, gone);
}

TEST_F(InvestmentTransactionDraftTest, TotalsOfTheShareActions)
{
    struct Case {
        const char* name;
        Action action;
        const char* shares;
        const char* commission;
        const char* total;
    };
    // Every case uses the price of 5.00 set by fresh. A buy gives 10 × 5 + 9.99 = 59.99, and a
    // sell gives 50 − 9.99 = 40.01. A sell of 0 shares gives 0 − 5 = −5, and reinvest and shares
    // out ignore the commission, leaving 50.
    const Case cases[] = {
        {"buy adds the commission", Action::buy, "10", "9.99", "59.99"},
        {"sell takes it off", Action::sell, "10", "9.99", "40.01"},
        {"sell with no shares yet", Action::sell, "0", "5", "-5"},
        {"reinvest ignores a commission left from a buy", Action::reinvest, "10", "9.99", "50"},
        {"shares out", Action::sharesOut, "10", "9.99", "50"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        EXPECT_EQ(fresh(c.action, c.shares, "5.00", c.commission).total(), dec(c.total));
    }
}

TEST_F(InvestmentTransactionDraftTest, TheChosenSecurityFillsThePriceOfANewEntryOnlyWhileItIsZero)
{
    InvestmentTransactionDraft draft = loaded(std::nullopt, beta);
    // The price is zero here, so XEQT's 12.34 is copied in. The next choice finds it non-zero and
    // leaves it.
    draft.chooseSecurity(xeqt, lib.index());
    EXPECT_EQ(draft.draft.price, dec("12.34"));
    draft.chooseSecurity(vfv, lib.index());
    EXPECT_EQ(draft.draft.price, dec("12.34")) << "another security keeps the first price";
    EXPECT_EQ(draft.security(), vfv);

    InvestmentTransactionDraft typed = loaded(std::nullopt, beta);
    typed.draft.price = dec("7");
    typed.chooseSecurity(xeqt, lib.index());
    EXPECT_EQ(typed.draft.price, dec("7"));

    InvestmentTransactionDraft unknown = loaded(std::nullopt, beta);
    // An id with no matching security has no price to give, so the price stays zero.
    unknown.chooseSecurity(QUuid::createUuid(), lib.index());
    EXPECT_TRUE(unknown.draft.price.isZero());

    // Clearing the price of an existing entry does not make it fillable; only new entries take a
    // security's price.
    InvestmentTransactionDraft existing = loaded(buy);
    existing.draft.price = Decimal();
    existing.chooseSecurity(vfv, lib.index());
    EXPECT_TRUE(existing.draft.price.isZero()) << "an existing entry's price is never filled in";
}

TEST_F(InvestmentTransactionDraftTest, FieldsTheActionDoesNotUseAreClearedOnSave)
{
    struct Case {
        const char* name;
        Action from;
        Action to;
        const char* shares;
        const char* price;
        const char* commission;
        const char* amount;
    };
    // fresh fills all four numbers (10, 5, 9.99, 3.5) before the action is changed. The saved
    // entry zeroes whatever the new action does not use; for example, buy to dividend keeps only
    // the amount of 3.5.
    const Case cases[] = {
        {"buy to reinvest drops the commission", Action::buy, Action::reinvest, "10", "5", "0", "0"},
        {"buy to dividend keeps only the amount", Action::buy, Action::dividend, "0", "0", "0", "3.5"},
        {"dividend to sell drops the amount", Action::dividend, Action::sell, "10", "5", "9.99", "0"},
        {"sell keeps its commission", Action::sell, Action::sell, "10", "5", "9.99", "0"},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        InvestmentTransactionDraft draft = fresh(c.from, "10", "5", "9.99", "3.5");
        draft.draft.action = c.to;
        const InvestmentTransaction saved = draft.savedEntry();
        EXPECT_EQ(saved.action, c.to);
        EXPECT_EQ(saved.shares, dec(c.shares));
        EXPECT_EQ(saved.price, dec(c.price));
        EXPECT_EQ(saved.commission, dec(c.commission));
        EXPECT_EQ(saved.amount, dec(c.amount));
        EXPECT_EQ(saved.accountID, beta);
        EXPECT_EQ(saved.securityID, xeqt);
    }
}

TEST_F(InvestmentTransactionDraftTest, SavingKeepsEveryDigitAndThePlaceOfAnExistingEntry)
{
    const std::size_t count = lib.library.investmentTransactions.size();
    // Editing an existing entry replaces it where it stands: the count is unchanged and it stays
    // at index 0.
    InvestmentTransactionDraft existing = loaded(buy);
    existing.draft.memo = QStringLiteral("Monthly");
    ASSERT_TRUE(existing.apply(lib.library));
    ASSERT_EQ(lib.library.investmentTransactions.size(), count);
    const InvestmentTransaction& first = lib.library.investmentTransactions[0];
    EXPECT_EQ(first.id, buy);
    // toString is compared so that trailing digits lost to rounding would show.
    EXPECT_EQ(first.shares.toString(), "12.3456");
    EXPECT_EQ(first.price.toString(), "31.123456");
    EXPECT_EQ(first.memo, "Monthly");

    InvestmentTransactionDraft added = fresh(Action::buy, "0.12345678", "1.234567");
    // A new entry is appended at the end of the list.
    ASSERT_TRUE(added.apply(lib.library));
    ASSERT_EQ(lib.library.investmentTransactions.size(), count + 1);
    EXPECT_EQ(lib.library.investmentTransactions.back().id, added.draft.id);
    EXPECT_EQ(lib.library.investmentTransactions.back().shares.toString(), "0.12345678");

    // Deleted while the sheet was open: not brought back.
    InvestmentTransactionDraft stale = loaded(buy);
    // Both `added` and `buy` are now gone, so the count falls from count + 1 to count − 1.
    added.remove(lib.library);
    LibraryOperations::deleteInvestmentTransactions(lib.library, {buy});
    const Library afterDelete = lib.library;
    // The stale draft was loaded before the delete. apply refuses it, so the deleted entry is not
    // brought back.
    EXPECT_FALSE(stale.apply(lib.library));
    EXPECT_EQ(lib.library, afterDelete);
    EXPECT_EQ(lib.library.investmentTransactions.size(), count - 1);
}

TEST_F(InvestmentTransactionDraftTest, SecuritiesAreOfferedBySymbolCapitalsFirstTiesInLibraryOrder)
{
    IndexTestLibrary other;
    const QUuid abc = other.security(QStringLiteral("abc"), dec("1"));
    const QUuid xyz = other.security(QStringLiteral("XYZ"), dec("1"));
    const QUuid sameFirst = other.security(QStringLiteral("DUP"), dec("1"));
    const QUuid sameSecond = other.security(QStringLiteral("DUP"), dec("2"));
    QList<QUuid> order;
    for (const Security& security : InvestmentTransactionDraft::securityOptions(other.library)) {
        order.append(security.id);
    }
    // Capitals sort before lower case, so XYZ comes before abc. The two DUP securities tie and
    // keep the order in which they were added.
    EXPECT_EQ(order, (QList<QUuid> {sameFirst, sameSecond, xyz, abc}));

    Security named;
    named.symbol = QStringLiteral("XEQT");
    named.name = QStringLiteral("<b>All</b> & Equity");
    // The name is joined to the symbol with an em dash, and its markup and ampersand are kept
    // unchanged.
    EXPECT_EQ(InvestmentTransactionDraft::optionText(named), "XEQT \u2014 <b>All</b> & Equity");
}

} // namespace
