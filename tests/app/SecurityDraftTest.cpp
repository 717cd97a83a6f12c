/*
 * Tests SecurityDraft, the editable copy of a security that a sheet works on. The fixture builds a
 * library with one account, a priced security with one history point and a buy of it, and a second
 * security with no history. Each test opens a draft by id, or without one for a new security,
 * changes fields of its `draft` and applies it to the library at a fixed instant. The tests cover
 * what lets a draft save, how the symbol is stored, when a save adds a price point, and why a
 * security that is gone is neither loaded nor recreated.
 */
#include "core/IndexTestLibrary.h"

#include "investing/SecurityDraft.h"
#include "ops/LibraryOperations.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// A brokerage account holding XEQT (price 30, last point 30 on 1 June) and a security without
// history (VFV at 100).
class SecurityDraftTest : public ::testing::Test
{
protected:
    // The buy refers to the account and to XEQT, so it is added after them. XEQT's only point, 1
    // June at 20:00 UTC, comes before every save instant used here.
    SecurityDraftTest()
    {
        brokerage = lib.account(QStringLiteral("Brokerage"), AccountType::brokerage);
        xeqt = lib.security(QStringLiteral("XEQT"), dec("30"), {{utc(2024, 6, 1, 20), dec("30")}});
        vfv = lib.security(QStringLiteral("VFV"), dec("100"));
        buy = lib.invest(brokerage, xeqt, utc(2024, 6, 2), InvestmentAction::buy, "10", "30");
    }

    // A draft reads the library's index as it is now, so a draft made after a save opens on the
    // saved values.
    SecurityDraft draftFor(std::optional<QUuid> id) const { return SecurityDraft(id, lib.index()); }

    // Saves at `when` (the user's now) and returns whether the save was taken.
    bool save(const SecurityDraft& draft, Instant when = utc(2024, 6, 15, 12))
    {
        // With the UTC calendar, the day a point falls on is the UTC day, so saves at 9:00 and
        // 17:00 on 15 June share one day.
        return draft.apply(lib.library, when, Calendar::utc());
    }

    const Security& stored(const QUuid& id) const { return *lib.library.securities.findById(id); }

    IndexTestLibrary lib;
    QUuid brokerage, xeqt, vfv, buy;
};

TEST_F(SecurityDraftTest, SaveNeedsASymbolAndAReadablePriceOfZeroOrMore)
{
    struct Case {
        const char* name;
        QString symbol;
        const char* price;
        bool unreadable;
        bool canSave;
        bool priceProblem;
    };
    // The trimmed characters include the no-break space U+00A0 but not a line break, so "\n" alone
    // still counts as a symbol. A price of zero is allowed. Only a negative price reports a price
    // problem, while unreadable text blocks the save without reporting one.
    const Case cases[] = {
        {"empty symbol", QString(), "1", false, false, false},
        {"spaces and tabs only", QStringLiteral(" \t\u00a0 "), "1", false, false, false},
        {"a line break is not trimmed", QStringLiteral("\n"), "1", false, true, false},
        {"symbol and price", QStringLiteral("xeqt"), "12.5", false, true, false},
        {"a price of zero", QStringLiteral("XEQT"), "0", false, true, false},
        {"a negative price", QStringLiteral("XEQT"), "-0.01", false, false, true},
        {"unreadable price text", QStringLiteral("XEQT"), "5", true, false, false},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        SecurityDraft draft = draftFor(std::nullopt);
        draft.draft.symbol = c.symbol;
        draft.draft.price = dec(c.price);
        // The price value itself (5) is valid here, so in that case only this flag keeps the draft
        // from saving.
        draft.setPriceUnreadable(c.unreadable);
        EXPECT_EQ(draft.canSave(), c.canSave);
        EXPECT_EQ(draft.priceProblem().has_value(), c.priceProblem);
    }
}

TEST_F(SecurityDraftTest, TitlesAndTheDeleteButtonFollowWhetherTheSecurityIsNew)
{
    const SecurityDraft fresh = draftFor(std::nullopt);
    EXPECT_EQ(fresh.title(), "New Security");
    EXPECT_FALSE(fresh.destructiveTitle());
    const SecurityDraft existing = draftFor(xeqt);
    EXPECT_EQ(existing.title(), "Edit Security");
    EXPECT_EQ(existing.destructiveTitle(), "Delete Security");
    // The draft of an existing security starts out equal to the stored record.
    EXPECT_EQ(existing.draft, stored(xeqt));
    EXPECT_FALSE(existing.isMissing());
}

TEST_F(SecurityDraftTest, TheSymbolIsTrimmedOfSpacesAndTabsAndUpperCasedTheNameKeptAsTyped)
{
    SecurityDraft draft = draftFor(std::nullopt);
    draft.draft.symbol = QStringLiteral(" \txeqt.to  ");
    draft.draft.name = QStringLiteral("  iShares Core Equity ");
    draft.draft.kind = SecurityKind::etf;
    ASSERT_TRUE(save(draft));
    const Security& saved = lib.library.securities.back();
    EXPECT_EQ(saved.id, draft.draft.id);
    EXPECT_EQ(saved.symbol, "XEQT.TO");
    EXPECT_EQ(saved.name, "  iShares Core Equity ");
    EXPECT_EQ(saved.kind, SecurityKind::etf);
    // The draft itself keeps what was typed.
    EXPECT_EQ(draft.draft.symbol, " \txeqt.to  ");
    // savedSymbol applies the same rule the save does: a trailing line break is kept and only the
    // case of the letters changes.
    EXPECT_EQ(SecurityDraft::savedSymbol(u"abc\n"), "ABC\n");
}

TEST_F(SecurityDraftTest, PricePointsFollowThePriceTyped)
{
    const Instant june15 = utc(2024, 6, 15, 12);
    struct Case {
        const char* name;
        // Neither: a new security.
        bool existingXeqt;
        bool existingVfv;
        const char* price;
        // Expected history after the save, (day, price) pairs; the current price is `price`.
        QList<std::pair<int, const char*>> history;
    };
    // A point dated now is added for a new security with a nonzero price, for a changed price, and
    // for a security with no history even when its price is unchanged. Renaming alone adds none.
    const Case cases[] = {
        {"new security with a price records a point dated now", false, false, "12.5", {{15, "12.5"}}},
        {"new security at zero records none", false, false, "0", {}},
        {"editing only the name records none", true, false, "30", {{1, "30"}}},
        {"a new price adds a point dated now", true, false, "31.25", {{1, "30"}, {15, "31.25"}}},
        {"no history yet: a point even for an unchanged price", false, true, "100", {{15, "100"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // The library is copied before each case and put back after it, so no case sees another's
        // save.
        IndexTestLibrary saved = lib;
        std::optional<QUuid> id;
        if (c.existingXeqt) {
            id = xeqt;
        } else if (c.existingVfv) {
            id = vfv;
        }
        SecurityDraft draft(id, lib.index());
        if (!id) {
            draft.draft.symbol = QStringLiteral("NEW");
        }
        draft.draft.name = QStringLiteral("Renamed");
        draft.draft.price = dec(c.price);
        ASSERT_TRUE(draft.apply(lib.library, june15, Calendar::utc()));
        const Security& result = stored(draft.draft.id);
        EXPECT_EQ(result.price, dec(c.price));
        EXPECT_EQ(result.name, "Renamed");
        QList<std::pair<int, Decimal>> history;
        for (const PricePoint& point : result.priceHistory) {
            // Only the day of the month is compared, for example 15 for a point at 15 June 12:00
            // UTC. The exact instant is checked below.
            history.append({Calendar::utc().day(point.date), point.price});
        }
        QList<std::pair<int, Decimal>> expected;
        for (const auto& [day, price] : c.history) {
            expected.append({day, dec(price)});
        }
        EXPECT_EQ(history, expected);
        // A point added by this save must carry the save's instant itself, not the start of its
        // day.
        if (!c.history.isEmpty() && c.history.back().first == 15) {
            EXPECT_EQ(result.priceHistory.back().date, june15);
        }
        lib = saved;
    }
}

TEST_F(SecurityDraftTest, SavingTwiceOnOneDayLeavesOnePointWithTheLaterPrice)
{
    SecurityDraft first = draftFor(xeqt);
    first.draft.price = dec("31");
    ASSERT_TRUE(save(first, utc(2024, 6, 15, 9)));
    // The second sheet opens on what the first saved.
    SecurityDraft second = draftFor(xeqt);
    second.draft.price = dec("32");
    ASSERT_TRUE(save(second, utc(2024, 6, 15, 17)));
    const Security& result = stored(xeqt);
    // The 1 June point and a single 15 June point remain. The second save on the same UTC day
    // replaces the first one's point, taking its price and its later time.
    ASSERT_EQ(result.priceHistory.size(), 2);
    EXPECT_EQ(result.priceHistory.back().price, dec("32"));
    EXPECT_EQ(result.priceHistory.back().date, utc(2024, 6, 15, 17));
    EXPECT_EQ(result.price, dec("32"));
}

TEST_F(SecurityDraftTest, ASecurityThatIsGoneIsNeitherLoadedNorWrittenBack)
{
    // Asked for an id the library does not have: the sheet closes, and nothing could be saved.
    const SecurityDraft unknown = draftFor(QUuid::createUuid());
    EXPECT_TRUE(unknown.isMissing());
    EXPECT_EQ(unknown.title(), "Edit Security");
    const Library before = lib.library;
    // apply refuses and leaves the library equal to the copy taken before it.
    EXPECT_FALSE(save(unknown));
    EXPECT_EQ(lib.library, before);

    // Deleted while the sheet was open: the save reports it instead of bringing it back.
    SecurityDraft draft = draftFor(vfv);
    draft.draft.price = dec("101");
    // The draft was loaded before the delete, so it still holds VFV's values when it saves.
    LibraryOperations::deleteSecurity(lib.library, vfv);
    const Library afterDelete = lib.library;
    EXPECT_FALSE(save(draft));
    EXPECT_EQ(lib.library, afterDelete);
}

TEST_F(SecurityDraftTest, DeletingRemovesTheSecurityWithItsActivity)
{
    // Removing XEQT also removes the buy that refers to it. VFV, which has no activity, stays.
    draftFor(xeqt).remove(lib.library);
    EXPECT_FALSE(lib.library.securities.findById(xeqt));
    EXPECT_FALSE(lib.library.investmentTransactions.findById(buy));
    EXPECT_TRUE(lib.library.securities.findById(vfv));
}

} // namespace
