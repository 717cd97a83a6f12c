/*
 * Builds libraries whose amounts sit at the number reader's outer bounds and checks that every
 * index query still returns, then checks that the JSON decoder refuses amounts just beyond those
 * bounds. The first test fills an IndexTestLibrary with extreme balances, entries, investments and
 * a budget. It runs the queries inside a try block, so any throw becomes a reported failure. The
 * second test edits an encoded document's opening balance as text and decodes the result.
 */
#include "IndexTestLibrary.h"

#include "model/LibraryJson.h"

#include <gtest/gtest.h>

using namespace tobaru;
using namespace tobaru::test;

// The largest and smallest numbers the library reader admits, in every role at once: the index
// multiplies, sums and divides them, and must answer rather than throw.
TEST(LibraryIndexExtremesTest, TheReadersExtremeNumbersNeverOverflowTheIndex)
{
    const std::string_view largest = "9.9999999999999999999999999999999999999e999";
    const std::string_view smallest = "1e-1000";
    // The whole scenario runs twice, once with the largest positive magnitude and once with the
    // largest negative one. SCOPED_TRACE names the sign of any failing run.
    for (const std::string_view big : {largest, std::string_view("-9.9999999999999999999999999999999999999e999")}) {
        SCOPED_TRACE(std::string(big));
        IndexTestLibrary t;
        const QUuid food = t.category(QStringLiteral("Food"));
        const QUuid cheque = t.account(QStringLiteral("Cheque"), AccountType::chequing, dec(big));
        const QUuid broker = t.account(QStringLiteral("Broker"), AccountType::brokerage, dec(big));
        const QUuid acme = t.security(
            QStringLiteral("ACME"), dec(largest), {PricePoint {.date = utc(2024, 1, 1), .price = dec(smallest)}});
        // Each pass adds three register entries to cheque: a categorised one, a tiny one and a
        // transfer out. Fifty passes therefore give the 150 rows checked below. The buys, sales
        // and dividends push extreme share counts, prices and commissions through the holdings
        // arithmetic.
        for (int i = 0; i < 50; ++i) {
            t.add(cheque, utc(2024, 1 + i % 5, 1 + i % 27), big, QStringLiteral("Payee"), food);
            t.add(cheque, utc(2024, 1 + i % 5, 2), smallest, QStringLiteral("Payee"));
            t.transfer(cheque, broker, utc(2024, 2, 3), big);
            t.invest(broker, acme, utc(2024, 1, 2 + i % 20), InvestmentAction::buy, largest, largest, largest);
            t.invest(broker, acme, utc(2024, 3, 2), InvestmentAction::sell, smallest, largest, smallest);
            t.invest(broker, acme, utc(2024, 3, 3), InvestmentAction::dividend, "0", "0", "0", big);
        }
        t.library.budget.insert(food, dec(big));

        // Every query a screen makes, over all dates; the test is that none of them throws.
        const Calendar calendar = Calendar::utc();
        const DateInterval all {Instant::distantPast(), Instant::distantFuture()};
        try {
            const LibraryIndex index = t.index();
            EXPECT_EQ(index.registerRows(cheque).size(), 150);
            EXPECT_FALSE(index.holdings(broker).isEmpty());
            index.allHoldings();
            index.categoryLines(all);
            index.spendingByCategory(all, true);
            index.incomeByCategory(all, true);
            index.spendingByPayee(all);
            index.cashFlow(all, calendar);
            EXPECT_EQ(index.netWorthSeries(12, calendar).size(), 12);
        } catch (const std::exception& error) {
            ADD_FAILURE() << error.what();
        }
    }
}

TEST(LibraryIndexExtremesTest, TheReaderRefusesWhatWouldOverflow)
{
    // The bounds above are the reader's: one digit more is a damaged file, not a crash later.
    const QByteArray base = LibraryJson::encode(Library(QStringLiteral("CAD")));
    for (const char* amount : {"1e1000", "-1e1000", "9e-1001", "5e6000"}) {
        Library library(QStringLiteral("CAD"));
        Account account;
        account.id = QUuid::createUuid();
        account.name = QStringLiteral("A");
        library.accounts.push_back(account);
        QByteArray document = LibraryJson::encode(library);
        // The edit relies on the encoder writing a zero opening balance as exactly this text. If
        // nothing were replaced, the untouched document would decode, and the throw check would
        // fail for the wrong reason; the assertion below stops that case.
        document.replace("\"openingBalance\":0", QByteArray("\"openingBalance\":") + amount);
        ASSERT_TRUE(document.contains(amount));
        EXPECT_THROW(LibraryJson::decode(document), LibraryDecodingError) << amount;
    }
    // The unedited document decodes, so the throws above come from the amounts and not from the
    // rest of the JSON.
    EXPECT_NO_THROW(LibraryJson::decode(base));
}
