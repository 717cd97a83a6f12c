/*
 * Checks how UpdatePricesDraft gathers typed prices for securities and writes them into a library
 * on a chosen moment. Each test starts from a fixture library of three securities; a draft is made
 * with a moment, given edits per security, then applied with a calendar, and the fixture reads the
 * stored security back to compare. The draft also reports per-row problems, whether it can be
 * saved, the price a row shows, and the date it will record.
 */
#include "core/IndexTestLibrary.h"

#include "investing/UpdatePricesDraft.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

namespace
{

// XEQT at 30 with points on 1 and 10 June, VFV at 100 without history, abc at 1.
class UpdatePricesDraftTest : public ::testing::Test
{
protected:
    UpdatePricesDraftTest()
    {
        xeqt = lib.security(
            QStringLiteral("XEQT"), dec("30"), {{utc(2024, 6, 1, 20), dec("29")}, {utc(2024, 6, 10, 20), dec("30")}});
        vfv = lib.security(QStringLiteral("VFV"), dec("100"));
        abc = lib.security(QStringLiteral("abc"), dec("1"));
    }

    // Dereferences the lookup without a check, so only the ids made in the constructor may be
    // passed.
    const Security& stored(const QUuid& id) const { return *lib.library.securities.findById(id); }
    // Pairs of date and price, so a whole history compares in one EXPECT_EQ.
    QList<std::pair<Instant, Decimal>> history(const QUuid& id) const
    {
        QList<std::pair<Instant, Decimal>> points;
        for (const PricePoint& point : stored(id).priceHistory) {
            points.append({point.date, point.price});
        }
        return points;
    }

    IndexTestLibrary lib;
    QUuid xeqt, vfv, abc;
    // 15 June 16:00 UTC, after both XEQT points, so a point recorded now is the newest.
    const Instant now = utc(2024, 6, 15, 16);
};

TEST_F(UpdatePricesDraftTest, RowsAreBySymbolWithCapitalsFirst)
{
    QStringList symbols;
    for (const Security& security : UpdatePricesDraft::rows(lib.library)) {
        symbols.append(security.symbol);
    }
    // Capitals sort before lower case, so "abc" ends up last even though "a" comes before "V"
    // alphabetically.
    EXPECT_EQ(symbols, (QStringList {"VFV", "XEQT", "abc"}));
}

TEST_F(UpdatePricesDraftTest, OnlyEditedPricesAboveZeroAreRecordedOnTheDate)
{
    struct Case {
        const char* name;
        QList<std::pair<QUuid, const char*>> edits;
        // The securities that get a point on 15 June, with their new price.
        QList<std::pair<QUuid, const char*>> recorded;
    };
    const Case cases[] = {
        {"nothing edited records nothing", {}, {}},
        {"one edited", {{vfv, "101.5"}}, {{vfv, "101.5"}}},
        {"typed back to the current price still records it", {{vfv, "100"}}, {{vfv, "100"}}},
        {"zero and negative are ignored, the rest recorded", {{vfv, "0"}, {abc, "-2"}, {xeqt, "31"}}, {{xeqt, "31"}}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        // A copy of the library before this case, restored at the end of the loop so every case
        // starts from the same three securities.
        IndexTestLibrary saved = lib;
        UpdatePricesDraft draft(now);
        for (const auto& [security, price] : c.edits) {
            draft.edit(security, dec(price));
        }
        draft.apply(lib.library, Calendar::utc());
        for (const QUuid id : {xeqt, vfv, abc}) {
            const Security& before = *saved.library.securities.findById(id);
            const Security& after = stored(id);
            const auto match = std::find_if(
                c.recorded.begin(), c.recorded.end(), [&](const auto& recorded) { return recorded.first == id; });
            // A security the case does not record must equal its copy: same price, same history.
            if (match == c.recorded.end()) {
                EXPECT_EQ(after, before) << after.symbol.toStdString();
                continue;
            }
            EXPECT_EQ(after.price, dec(match->second));
            // Exactly one point is added, dated now, at the edited price.
            ASSERT_EQ(after.priceHistory.size(), before.priceHistory.size() + 1);
            EXPECT_EQ(after.priceHistory.back().date, now);
            EXPECT_EQ(after.priceHistory.back().price, dec(match->second));
        }
        lib = saved;
    }
}

TEST_F(UpdatePricesDraftTest, ProblemsNameAPriceThatWillNotBeRecordedAndUnreadableTextBlocksUpdate)
{
    UpdatePricesDraft draft(now);
    EXPECT_TRUE(draft.canSave());
    draft.edit(vfv, dec("0"));
    draft.edit(abc, dec("2"));
    EXPECT_TRUE(draft.problem(vfv));
    EXPECT_FALSE(draft.problem(abc));
    EXPECT_FALSE(draft.problem(xeqt));
    // The row shows the edited value even when it will not be recorded, and the stored price when
    // unedited.
    EXPECT_EQ(draft.shownPrice(stored(vfv)), dec("0"));
    EXPECT_EQ(draft.shownPrice(stored(xeqt)), dec("30"));
    draft.setUnreadable(xeqt, true);
    // Unreadable text blocks saving, while the zero price on VFV alone did not.
    EXPECT_FALSE(draft.canSave());
    draft.setUnreadable(xeqt, false);
    EXPECT_TRUE(draft.canSave());
}

TEST_F(UpdatePricesDraftTest, DatesAndDays)
{
    // Twice on one day: one point, the later price.
    UpdatePricesDraft morning(utc(2024, 6, 15, 9));
    morning.edit(vfv, dec("101"));
    morning.apply(lib.library, Calendar::utc());
    UpdatePricesDraft evening(utc(2024, 6, 15, 21));
    evening.edit(vfv, dec("102"));
    evening.apply(lib.library, Calendar::utc());
    // 09:00 and 21:00 fall on one UTC day, so the evening price replaces the morning point rather
    // than adding one.
    EXPECT_EQ(history(vfv), (QList<std::pair<Instant, Decimal>> {{utc(2024, 6, 15, 21), dec("102")}}));
    EXPECT_EQ(stored(vfv).price, dec("102"));

    // Back-dated before the newest point: filed in date order, and the newer point stays the
    // current price.
    UpdatePricesDraft backDated(now);
    // The second argument is the current moment, against which the chosen date is limited.
    backDated.setDate(utc(2024, 6, 5, 16), now);
    backDated.edit(xeqt, dec("25"));
    backDated.apply(lib.library, Calendar::utc());
    EXPECT_EQ(history(xeqt),
        (QList<std::pair<Instant, Decimal>> {
            {utc(2024, 6, 1, 20), dec("29")}, {utc(2024, 6, 5, 16), dec("25")}, {utc(2024, 6, 10, 20), dec("30")}}));
    // The 5 June point is filed between 1 and 10 June; the price stays 30 because the 10 June
    // point remains newest.
    EXPECT_EQ(stored(xeqt).price, dec("30"));

    // A day that has not come yet is taken as now.
    UpdatePricesDraft future(now);
    future.setDate(utc(2024, 6, 20), now);
    // 20 June is after now (15 June 16:00), so the draft's date is now itself.
    EXPECT_EQ(future.date(), now);
}

} // namespace
