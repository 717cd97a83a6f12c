/*
 * Reads small synthetic Quicken stores through QuickenPackage and checks what the importer makes
 * of accounts, types, currencies, transaction rows, entity tables and oversized amounts and texts.
 * Each test builds a fresh package with a store at "data", made from a schema fixture (store.sql
 * or minimal.sql) plus SQL rows. It then either reads the store or captures the QuickenImportError
 * the read throws. The transaction helper writes rows of entity 3, the entity the tests treat as
 * an ordinary cash-flow transaction.
 */
#include "QuickenPackageFixture.h"

#include <gtest/gtest.h>

#include <algorithm>

using namespace tobaru;
using namespace tobaru::testing;

namespace
{

// Returns the import of one store built from schema plus rows; a refused store throws out of here,
// so tests that expect a refusal use failure() instead.
QuickenImport readStoreRows(const QByteArray& rows, const char* schema = "store.sql")
{
    QuickenPackage package;
    package.addStore("data", rows, {}, schema);
    return package.read();
}

// Same setup as readStoreRows, but returns the error the read throws, or std::nullopt when the
// store reads.
std::optional<QuickenImportError> failure(const QByteArray& rows, const char* schema = "store.sql")
{
    QuickenPackage package;
    package.addStore("data", rows, {}, schema);
    return package.failure();
}

// Date and amount are pasted into the SQL as given, so callers can pass NULL, quoted text, blobs
// or SQL expressions as well as store-day numbers; the default amount is the quoted text '1.00'.
QByteArray transaction(int pk, int account, const QString& date, const char* amount = "'1.00'")
{
    return QStringLiteral("INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT) VALUES (%1, 3, %2, "
                          "%3, %4);\n")
        .arg(pk)
        .arg(account)
        .arg(date, QLatin1StringView(amount))
        .toUtf8();
}

} // namespace

TEST(QuickenStoreReaderTest, AccountsComeWithNamesFlagsLimitsAndOpeningDates)
{
    // Keys go in out of order (3, 1, 17, 5, 4). Visa's name is padded with spaces, and account
    // 17's name is blank with a credit limit that is not a number. Chequing's limit of 0 and rate
    // of −1 are not positive. Chequing's transactions fall on 03-05 and 03-02, Visa's on 06-01,
    // and Old and Active have none.
    const QuickenImport result = readStoreRows(
        "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZTYPENAME, ZCLOSED, ZACTIVE, ZCREDITLIMIT, ZINTERESTRATE, ZNOTES) "
        "VALUES\n"
        " (3, 1, '  Visa  ', 'CREDITCARD', NULL, 0, '5000', '19.99', 'card'),\n"
        " (1, 1, 'Chequing', 'CHECKING', NULL, NULL, '0', '-1', NULL),\n"
        " (17, 1, '   ', '', 1, 1, 'lots', NULL, NULL),\n"
        " (5, 1, 'Active', 'CASH', 0, 1, NULL, NULL, NULL),\n"
        " (4, 1, 'Old', 'SAVINGS', 0, 0, NULL, NULL, NULL);\n"
        + transaction(1, 1, storeDay("2024-03-05")) + transaction(2, 1, storeDay("2024-03-02"))
        + transaction(3, 3, storeDay("2024-06-01")));
    // Names are trimmed, and a blank name becomes "Quicken Account" plus the key.
    ASSERT_EQ(result.accounts.size(), 5);
    // In the store's key order.
    EXPECT_EQ(result.accounts[0].name, "Chequing");
    EXPECT_EQ(result.accounts[1].name, "Visa");
    EXPECT_EQ(result.accounts[2].name, "Old");
    EXPECT_EQ(result.accounts[3].name, "Active");
    EXPECT_EQ(result.accounts[4].name, "Quicken Account 17");

    const Account& chequing = result.accounts[0];
    // The zero limit and the negative rate both read as absent. The opening date is the account's
    // earliest transaction, 03-02 rather than 03-05. Opening balance, institution and low-balance
    // alert stay empty.
    EXPECT_EQ(chequing.type, AccountType::chequing);
    EXPECT_FALSE(chequing.isClosed);
    EXPECT_EQ(chequing.creditLimit, std::nullopt);
    EXPECT_EQ(chequing.interestRate, std::nullopt);
    EXPECT_EQ(chequing.openingDate, instantOfDay("2024-03-02"));
    EXPECT_EQ(chequing.openingBalance, Decimal());
    EXPECT_EQ(chequing.institution, "");
    EXPECT_EQ(chequing.lowBalanceAlert, std::nullopt);

    const Account& visa = result.accounts[1];
    EXPECT_EQ(visa.type, AccountType::creditCard);
    EXPECT_TRUE(visa.isClosed); // ZCLOSED NULL, ZACTIVE 0
    EXPECT_EQ(visa.creditLimit, Decimal(5000));
    EXPECT_EQ(visa.interestRate, Decimal::parse("19.99"));
    EXPECT_EQ(visa.notes, "card");

    // Taken together, ZCLOSED 1 closes an account, ZACTIVE 0 closes it otherwise, and a NULL
    // ZACTIVE, as on Chequing, leaves it open.
    EXPECT_TRUE(result.accounts[2].isClosed); // ZCLOSED 0, ZACTIVE 0
    EXPECT_FALSE(result.accounts[3].isClosed); // ZCLOSED 0, ZACTIVE 1
    EXPECT_TRUE(result.accounts[4].isClosed); // ZCLOSED 1, whatever ZACTIVE says
    // A credit limit that is not a number ('lots') reads as absent.
    EXPECT_EQ(result.accounts[4].creditLimit, std::nullopt);
    // No cash-flow row: the store's reference date.
    EXPECT_EQ(result.accounts[2].openingDate, Instant::fromSeconds(978'307'200));
    // Every entity gets an id of its own.
    EXPECT_FALSE(chequing.id.isNull());
    EXPECT_NE(chequing.id, visa.id);
}

TEST(QuickenStoreReaderTest, TypeTextComesFromTheTypeTableWithItsParentOrFromTheAccount)
{
    const QByteArray accounts = "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZTYPENAME) VALUES "
                                "(1, 1, 'Joint', 'CHECKING'), (2, 1, 'House fund', NULL);";
    // Without a type table the ZTYPENAME column is read; without either, the name alone decides.
    QuickenImport byColumn = readStoreRows(accounts);
    EXPECT_EQ(byColumn.accounts[0].type, AccountType::chequing);
    EXPECT_EQ(byColumn.accounts[1].type, AccountType::asset);

    // Joint's type row 1 has no parent, Plan's row 2 has parent 3, and Wallet's type 9 has no row.
    // Joint still carries ZTYPENAME 'CHECKING', yet the result shows the type table decides.
    const QByteArray typeTable = "ALTER TABLE ZACCOUNT ADD COLUMN ZTYPE INTEGER;"
                                 "CREATE TABLE ZACCOUNTTYPE (Z_PK INTEGER PRIMARY KEY, ZNAME VARCHAR, ZPARENT INTEGER);"
                                 "INSERT INTO ZACCOUNTTYPE VALUES (1, 'Visa', NULL), (2, 'Personal', 3), "
                                 "(3, 'Retirement', NULL);"
                                 "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZTYPENAME, ZTYPE) VALUES "
                                 "(1, 1, 'Joint', 'CHECKING', 1), (2, 1, 'Plan', NULL, 2), (3, 1, 'Wallet', NULL, 9);";
    QuickenImport joined = readStoreRows(typeTable);
    EXPECT_EQ(joined.accounts[0].type, AccountType::creditCard); // "Visa " + ""
    EXPECT_EQ(joined.accounts[1].type, AccountType::retirement); // "Personal Retirement"
    EXPECT_EQ(joined.accounts[2].type, AccountType::cash); // no type row: " wallet"

    // minimal.sql's ZACCOUNT has only Z_PK and ZNAME, so only the name "Car Loan" is left to
    // decide the type.
    const QuickenImport noColumns
        = readStoreRows("INSERT INTO ZACCOUNT (Z_PK, ZNAME) VALUES (1, 'Car Loan');", "minimal.sql");
    ASSERT_EQ(noColumns.accounts.size(), 1);
    EXPECT_EQ(noColumns.accounts[0].type, AccountType::loan);
}

TEST(QuickenStoreReaderTest, AccountsHoldingPositionsAreInvestmentAccounts)
{
    // Positions link accounts 1 and 2 to security 5 and account 3 to no security. "Pension plan"
    // comes out as retirement rather than brokerage.
    const QuickenImport result = readStoreRows("INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (1, 1, 'Joint'), "
                                               "(2, 1, 'Pension plan'), (3, 1, 'Joint too');"
                                               "INSERT INTO ZPOSITION VALUES (1, 1, 5), (2, 2, 5), (3, 3, NULL);");
    EXPECT_EQ(result.accounts[0].type, AccountType::brokerage);
    EXPECT_EQ(result.accounts[1].type, AccountType::retirement);
    EXPECT_EQ(result.accounts[2].type, AccountType::chequing); // its only position names no security
}

TEST(QuickenStoreReaderTest, TheCurrencyIsTheOneMostAccountsUse)
{
    struct Case {
        const char* currencies;
        std::optional<QString> code;
        QStringList others;
    };
    // Codes are counted without regard to case and reported in upper case, so 'usd' and 'USD' are
    // two votes against CAD's one. NULL and empty codes cast no vote, so an all-blank set gives no
    // currency. otherCurrencies lists the losing codes, here JPY (two accounts) before GBP (one).
    const Case cases[] = {
        {"('usd'), ('CAD'), ('USD')", "USD", {"CAD"}},
        {"(NULL), (''), (NULL)", std::nullopt, {}},
        {"('EUR'), (NULL), ('')", "EUR", {}},
        {"('GBP'), ('EUR'), ('EUR'), ('JPY'), ('EUR'), ('JPY')", "EUR", {"JPY", "GBP"}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.currencies);
        // The scratch currencies table feeds INSERT … SELECT, which makes one account named 'A'
        // for each listed code.
        const QuickenImport result
            = readStoreRows(QByteArray("CREATE TABLE currencies (code); INSERT INTO currencies VALUES ") + c.currencies
                + ";INSERT INTO ZACCOUNT (Z_ENT, ZNAME, ZCURRENCY) SELECT 1, 'A', code FROM currencies;");
        EXPECT_EQ(result.currencyCode, c.code);
        EXPECT_EQ(result.summary.otherCurrencies, c.others);
    }
}

TEST(QuickenStoreReaderTest, RowsWithoutKeyAccountOrASaneDateAreCountedAsSkipped)
{
    // Rows 1, 9, 10 and 16 are the only ones kept. 1900-01-01 and 2200-12-31 are the inclusive
    // ends of the accepted range, while 1899-12-31, 2201-01-01 and ±9e999 fall outside it.
    const QuickenImport result = readStoreRows("INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (1, 1, 'A');"
        + transaction(1, 1, storeDay("2024-01-01"))
        + transaction(2, 9, storeDay("2024-01-02")) // an account the store does not have
        + "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZAMOUNT) VALUES (3, 3, 1, '1');" // no date
        + "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZENTEREDDATE, ZAMOUNT) VALUES (4, 3, 0, '1');" // no account
        + transaction(5, 1, storeDay("1899-12-31")) + transaction(6, 1, storeDay("2201-01-01"))
        + transaction(7, 1, "9e999") + transaction(8, 1, "-9e999") + transaction(9, 1, storeDay("1900-01-01"))
        + transaction(10, 1, storeDay("2200-12-31")) + transaction(11, 1, "'soon'") + transaction(12, 1, "''")
        + transaction(13, 1, "X'00'") + transaction(14, 1, "'2024-03-01'")
        + transaction(15, 1, "'nan'")
        // A number stored as text is still a number.
        + transaction(16, 1, "CAST(" + storeDay("2024-01-03") + " AS TEXT)"));
    // Text and blobs are no date (SQLite would read them as 0, the reference date itself).
    EXPECT_EQ(result.summary.skippedInvalid, 12);
    ASSERT_EQ(result.transactions.size(), 4);
    // Kept rows come in key order, so row 16 is last even though row 10 is dated 2200.
    EXPECT_EQ(result.transactions[3].date, instantOfDay("2024-01-03"));
    // First and last dates and the account's opening date come from the kept rows only.
    EXPECT_EQ(result.summary.firstDate, instantOfDay("1900-01-01"));
    EXPECT_EQ(result.summary.lastDate, instantOfDay("2200-12-31"));
    EXPECT_EQ(result.accounts[0].openingDate, instantOfDay("1900-01-01"));
}

TEST(QuickenStoreReaderTest, DatesComeFromEnteredElsePostedAndAccountsFromPlaceholders)
{
    // Row 1 has no ZACCOUNT and no entered date, so it takes its placeholder account and its
    // posted date. Row 2 has both, so its placeholder and posted date are ignored. Rows 3 to 5
    // carry entities 4, 5 and 2.
    const QuickenImport result
        = readStoreRows("INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME) VALUES (1, 1, 'A'), (2, 1, 'B');"
                        "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZPLACEHOLDERACCOUNT, "
                        "ZENTEREDDATE, ZPOSTEDDATE, ZAMOUNT) VALUES "
                        "(1, 3, NULL, 2, NULL, "
            + storeDay("2024-02-02").toUtf8() + ", '5'), (2, 10, 1, 2, " + storeDay("2024-02-01").toUtf8() + ", "
            + storeDay("2024-02-03").toUtf8()
            + ", '6'), (3, 4, 1, NULL, 0, 0, '7'), (4, 5, NULL, NULL, 0, 0, '8'), (5, 2, 1, NULL, 0, 0, '9');");
    // Rows of CashFlowTransaction and its sub-entities, not of the scheduled ones, the investment
    // ones or the base entity.
    ASSERT_EQ(result.transactions.size(), 2);
    EXPECT_EQ(result.transactions[0].accountID, result.accounts[1].id);
    EXPECT_EQ(result.transactions[0].date, instantOfDay("2024-02-02"));
    EXPECT_EQ(result.transactions[1].accountID, result.accounts[0].id);
    EXPECT_EQ(result.transactions[1].date, instantOfDay("2024-02-01"));
    // Only one of the three rows left out counts as scheduled.
    EXPECT_EQ(result.summary.skippedScheduled, 1);
}

TEST(QuickenStoreReaderTest, AStoreWithoutItsOptionalTablesAndColumnsStillReads)
{
    // minimal.sql's ZTRANSACTION takes four values: key, entity, account and amount.
    const QuickenImport result = readStoreRows("INSERT INTO ZACCOUNT VALUES (1, 'Only');"
                                               "INSERT INTO ZTRANSACTION VALUES (1, 2, 1, '3.333');",
        "minimal.sql");
    ASSERT_EQ(result.accounts.size(), 1);
    // No date column at all: every row lacks its date.
    EXPECT_EQ(result.summary.skippedInvalid, 1);
    EXPECT_TRUE(result.transactions.isEmpty());
    // The missing optional tables yield no categories and no scheduled count instead of an error.
    EXPECT_TRUE(result.categories.isEmpty());
    EXPECT_EQ(result.summary.skippedScheduled, 0);
    EXPECT_EQ(result.accounts[0].openingDate, Instant::fromSeconds(978'307'200));
}

TEST(QuickenStoreReaderTest, LaterRowsWithTheSameKeyOrNameReplaceEarlierOnes)
{
    // Z_PRIMARYKEY and ZACCOUNT are rebuilt without key constraints so that duplicate and NULL
    // rows can go in. After the later CashFlowTransaction row, transaction 1 (entity 3) is no
    // longer read, and transaction 2 (entity 11) is.
    const QuickenImport result
        = readStoreRows("CREATE TABLE Z_PRIMARYKEY2 AS SELECT * FROM Z_PRIMARYKEY; DROP TABLE Z_PRIMARYKEY;"
                        "CREATE TABLE Z_PRIMARYKEY (Z_ENT INTEGER, Z_NAME VARCHAR, Z_SUPER INTEGER, Z_MAX INTEGER);"
                        "INSERT INTO Z_PRIMARYKEY SELECT * FROM Z_PRIMARYKEY2;"
                        // A later CashFlowTransaction entry moves the family to entity 11.
                        "INSERT INTO Z_PRIMARYKEY VALUES (11, 'CashFlowTransaction', 0, 0), (NULL, 'Lost', 0, 0), "
                        "(12, NULL, 0, 0);"
                        "DROP TABLE ZACCOUNT; CREATE TABLE ZACCOUNT (Z_PK INTEGER, ZNAME VARCHAR);"
                        "INSERT INTO ZACCOUNT VALUES (1, 'First'), (1, 'Second'), (NULL, 'Keyless');"
                        "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT) VALUES "
                        "(1, 3, 1, 0, '1'), (2, 11, 1, 0, '2');");
    ASSERT_EQ(result.accounts.size(), 1);
    // Of the two rows keyed 1, the later one, "Second", wins; the keyless row gives no account.
    EXPECT_EQ(result.accounts[0].name, "Second");
    ASSERT_EQ(result.transactions.size(), 1);
    EXPECT_EQ(result.transactions[0].amount, Decimal(2));
}

TEST(QuickenStoreReaderTest, StoresWithoutTheExpectedLayoutAreRefused)
{
    // Losing either required entity name, every row of Z_PRIMARYKEY, or the ZTRANSACTION table
    // counts as an unsupported version, not as a read error.
    EXPECT_EQ(failure("DELETE FROM Z_PRIMARYKEY WHERE Z_NAME = 'CashFlowTransaction';"),
        QuickenImportError::unsupportedVersion());
    EXPECT_EQ(failure("DELETE FROM Z_PRIMARYKEY WHERE Z_NAME = 'Account';"), QuickenImportError::unsupportedVersion());
    EXPECT_EQ(failure("DELETE FROM Z_PRIMARYKEY;"), QuickenImportError::unsupportedVersion());
    EXPECT_EQ(failure("DROP TABLE ZTRANSACTION;"), QuickenImportError::unsupportedVersion());
    // A statement that cannot run ends the reading with SQLite's words.
    EXPECT_EQ(failure("DROP TABLE ZACCOUNT; CREATE TABLE ZACCOUNT (Z_PK INTEGER);"),
        QuickenImportError::unreadable("no such column: a.ZNAME"));
    EXPECT_EQ(failure("DROP TABLE Z_PRIMARYKEY; CREATE TABLE Z_PRIMARYKEY (Z_ENT, Z_NAME);"),
        QuickenImportError::unreadable("no such column: Z_SUPER"));
}

TEST(QuickenStoreReaderTest, AmountsALibraryCantHoldAreSkippedAndCountedAndTheirSumsRefused)
{
    // Account A's credit limit of 1e1200 is too large to hold, while B's 2500 fits.
    const QByteArray accounts = "INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZCREDITLIMIT) VALUES (1, 1, 'A', '1e1200'),"
                                " (2, 1, 'B', '2500');";
    // Transaction 3's lines are 1e1200 and 1, and transaction 4's only line is 9e300; both rows
    // have a NULL amount and take it from their lines.
    const QByteArray entries
        = "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT) VALUES (3, '1e1200'), (3, '1'),"
          " (4, '9e300');";
    const QuickenImport result = readStoreRows(accounts + transaction(1, 1, storeDay("2024-01-01"), "'1e1200'")
        + transaction(2, 1, storeDay("2024-01-02"), "'1" + QByteArray(1100, '0') + "'")
        + transaction(3, 1, storeDay("2024-01-03"), "NULL") + transaction(4, 2, storeDay("2024-01-04"), "NULL")
        + transaction(5, 2, storeDay("2024-01-05"), "'-1e-1200'") + entries);
    // Rows 1 and 2 (the store's own column reads them as infinity), row 3 for its line, and
    // account A's credit limit.
    EXPECT_EQ(result.summary.skippedOutOfRange, 4);
    ASSERT_EQ(result.accounts.size(), 2);
    // The out-of-range limit becomes absent, but the account itself is kept.
    EXPECT_EQ(result.accounts[0].creditLimit, std::nullopt);
    EXPECT_EQ(result.accounts[1].creditLimit, Decimal(2500));
    ASSERT_EQ(result.transactions.size(), 2);
    // Only rows 4 and 5 remain, in key order; the one bad line of row 3 drops that transaction
    // whole.
    EXPECT_EQ(result.transactions[0].amount, *Decimal::parse("9e300"));
    // Far too small to store rounds to nothing at two places.
    EXPECT_EQ(result.transactions[1].amount, Decimal());

    // A store whose amounts are text keeps them exact: lines that each fit but whose sum does
    // not refuse the whole import, while a line that doesn't fit is skipped as above.
    const QByteArray textAmounts = "DROP TABLE ZCASHFLOWTRANSACTIONENTRY; CREATE TABLE ZCASHFLOWTRANSACTIONENTRY "
                                   "(Z_PK INTEGER PRIMARY KEY, ZPARENT INTEGER, ZAMOUNT TEXT, ZCATEGORYTAG INTEGER, "
                                   "ZNOTE VARCHAR, ZTRANSFER VARCHAR, ZGUID VARCHAR, ZSEQUENCENUMBER INTEGER);";
    // With a TEXT amount column, 9e999 reaches the importer exactly and fits, while 1e1200 still
    // does not. The two out-of-range counts are account A's limit and transaction 1's line.
    const QuickenImport exact = readStoreRows(accounts + textAmounts + transaction(1, 1, storeDay("2024-01-01"), "NULL")
        + transaction(2, 1, storeDay("2024-01-02"), "NULL")
        + "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT) VALUES (1, '1e1200'), (2, '9e999');");
    EXPECT_EQ(exact.summary.skippedOutOfRange, 2);
    ASSERT_EQ(exact.transactions.size(), 1);
    EXPECT_EQ(exact.transactions[0].amount, *Decimal::parse("9e999"));
    // Each 9e999 line fits on its own, but their sum of 1.8e1000 does not, and that ends the whole
    // read.
    const auto refused = failure(accounts + textAmounts + transaction(1, 1, storeDay("2024-01-01"), "NULL")
        + "INSERT INTO ZCASHFLOWTRANSACTIONENTRY (ZPARENT, ZAMOUNT) VALUES (1, '9e999'), (1, '9e999');");
    ASSERT_TRUE(refused.has_value());
    EXPECT_EQ(refused->errorCase(), QuickenImportError::Case::amountOutOfRange);
    EXPECT_EQ(refused->message(),
        QStringLiteral("This Quicken file can’t be imported: some of its totals are larger than Tobaru can store. "
                       "Nothing was changed."));
}

TEST(QuickenStoreReaderTest, TextsLongerThan4096CharactersAreCutAndCounted)
{
    // n copies of "x" in SQL.
    const auto xs
        = [](int n) { return QStringLiteral("substr(replace(hex(zeroblob(%1)), '0', 'x'), 1, %1)").arg(n).toUtf8(); };
    // xs(n) hexes an n-byte zero blob into 2n zeros, turns them to x and keeps the first n. The
    // name gets 5,000 x's, the notes exactly 4,096 and the payee 70,000. The memo is 4,095 x's,
    // then char(128512), which lies above U+FFFF, then 'y'.
    const QuickenImport result = readStoreRows("INSERT INTO ZACCOUNT (Z_PK, Z_ENT, ZNAME, ZNOTES) VALUES (1, 1, "
        + xs(5000) + ", " + xs(4096) + ");INSERT INTO ZUSERPAYEE VALUES (1, " + xs(70000) + ");"
        + "INSERT INTO ZTRANSACTION (Z_PK, Z_ENT, ZACCOUNT, ZENTEREDDATE, ZAMOUNT, ZUSERPAYEE, ZNOTE) VALUES (1, 3, 1, "
        + storeDay("2024-01-01").toUtf8() + ", '1', 1, " + xs(4095) + " || char(128512) || 'y');");
    ASSERT_EQ(result.accounts.size(), 1);
    EXPECT_EQ(result.accounts[0].name, QString(4096, u'x'));
    // Exactly 4,096 characters are kept whole.
    EXPECT_EQ(result.accounts[0].notes, QString(4096, u'x'));
    ASSERT_EQ(result.transactions.size(), 1);
    EXPECT_EQ(result.transactions[0].payee, QString(4096, u'x'));
    // Never cut inside a character.
    EXPECT_EQ(result.transactions[0].memo, QString(4095, u'x'));
    // The name, payee and memo were cut; the notes, exactly at the limit, were not.
    EXPECT_EQ(result.summary.shortenedTexts, 3);
}
