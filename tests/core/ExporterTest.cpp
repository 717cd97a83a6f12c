/*
 * Tests the Exporter's CSV and QIF text against exact expected output, and checks that both
 * formats read back through StatementImporter with the same dates, amounts and payees. The fixture
 * builds on OperationsFixture: it names the first three accounts, turns the third into a credit
 * card and nests the first category under a new Food parent, so account names and category paths
 * appear in the output. Each test adds transactions through add, then hands the exporter the all()
 * pointers and a LibraryIndex built over the library. The number formatter Exporter::plain is
 * tested on its own at the end.
 */
#include "StatementTesting.h"

#include "OperationsFixture.h"
#include "index/LibraryIndex.h"
#include "io/Exporter.h"

using namespace tobaru;
using tobaru::testing::dec;

namespace
{

class ExporterTest : public tobaru::testing::OperationsFixture
{
protected:
    ExporterTest()
    {
        // These names are what the Account column and the QIF L[...] transfer field print. In the
        // expected output, a appears as Chequing, b as Savings and c as the Visa card.
        library.accounts.mutableAt(0).name = QStringLiteral("Chequing");
        library.accounts.mutableAt(1).name = QStringLiteral("Savings");
        library.accounts.mutableAt(2).name = QStringLiteral("Visa");
        library.accounts.mutableAt(2).type = AccountType::creditCard;
        library.categories.push_back(Category {food, QStringLiteral("Food"), CategoryKind::expense, {}, false});
        // The fixture's first category becomes a child of Food. That is why groceries is written
        // as Food: Groceries in CSV and Food:Groceries in QIF.
        library.categories.mutableAt(0).parentID = food;
    }

    Transaction add(Transaction t)
    {
        library.transactions.push_back(t);
        return t;
    }

    // Returns pointers into library.transactions, so they stay usable only while no transaction is
    // added afterwards. Each test calls it after its last add.
    std::vector<const Transaction*> all() const
    {
        std::vector<const Transaction*> pointers;
        for (const Transaction& t : library.transactions) {
            pointers.push_back(&t);
        }
        return pointers;
    }

    // Built fresh on each call, so it sees every transaction added so far, always against the same
    // fixed reference date.
    LibraryIndex index() const { return LibraryIndex(library, at(2026, 6, 1), calendar); }

    QUuid food = QUuid::createUuid();
};

} // namespace

TEST_F(ExporterTest, WritesTheTransactionsCsvGuardedQuotedAndInOrder)
{
    // With no transactions, only the header line is written, ending in a newline.
    EXPECT_EQ(Exporter::transactionsCSV({}, index(), calendar),
        QStringLiteral("Date,Account,Num,Payee,Category,Memo,Amount,Status,Tags\n"));

    Transaction formula = entry(a, "-5", QStringLiteral("=SUM(A1)"));
    formula.memo = QStringLiteral("-note");
    formula.date = at(2024, 3, 6);
    add(formula);
    Transaction quoted = entry(a, "-20.00", QStringLiteral("Smith, \"J\""));
    // This 23:30 entry is added before the deposit, yet it is listed after all three midnight
    // entries of the same day. Rows follow date and time, not insertion order.
    quoted.date = at(2024, 3, 5, 23, 30);
    quoted.memo = QStringLiteral("two\nlines");
    quoted.categoryID = groceries;
    quoted.cleared = ClearedState::reconciled;
    quoted.tags = {QStringLiteral("home"), QStringLiteral("tax")};
    quoted.checkNumber = QStringLiteral("101");
    add(quoted);
    Transaction deposit = entry(a, "100.00", QStringLiteral("Pay"));
    deposit.date = at(2024, 3, 5);
    deposit.cleared = ClearedState::cleared;
    add(deposit);
    Transaction upper = entry(b, "10.01", QStringLiteral("Zed"));
    upper.date = at(2024, 3, 5);
    add(upper);
    Transaction lower = entry(b, "10.01", QStringLiteral("alpha"));
    lower.date = at(2024, 3, 5);
    add(lower);
    // -0.125 rounds away from zero to -0.13. The transfer row shows the other account in brackets
    // as its category.
    Transaction moved = transfer(a, b, "-0.125");
    moved.date = at(2024, 3, 7);
    add(moved);
    // An account id unknown to the library leaves the Account column empty, and 10.005 rounds up
    // to 10.01.
    Transaction orphan = entry(QUuid::createUuid(), "10.005", QStringLiteral("@home"));
    orphan.date = at(2024, 3, 8);
    add(orphan);

    // Text fields starting with =, - or @ get a leading apostrophe, while the Amount column keeps
    // -5 unchanged. Fields holding a comma, a quote or a newline are quoted with inner quotes
    // doubled, and tags are joined with "; ".
    EXPECT_EQ(Exporter::transactionsCSV(all(), index(), calendar).toStdString(),
        std::string("Date,Account,Num,Payee,Category,Memo,Amount,Status,Tags\n"
                    "2024-03-05,Chequing,,Pay,Uncategorized,,100,Cleared,\n"
                    "2024-03-05,Savings,,Zed,Uncategorized,,10.01,Uncleared,\n"
                    "2024-03-05,Savings,,alpha,Uncategorized,,10.01,Uncleared,\n"
                    "2024-03-05,Chequing,101,\"Smith, \"\"J\"\"\",Food: Groceries,\"two\nlines\",-20,Reconciled,"
                    "home; tax\n"
                    "2024-03-06,Chequing,,'=SUM(A1),Uncategorized,'-note,-5,Uncleared,\n"
                    "2024-03-07,Chequing,,Move,[Savings],memo,-0.13,Uncleared,\n"
                    "2024-03-08,,,'@home,Uncategorized,,10.01,Uncleared,\n"));
}

TEST_F(ExporterTest, WritesACreditCardQifWithTransferSplitAndClearedMarks)
{
    // A reconciled transfer writes CX and names the other account as L[Chequing]. Cleared entries
    // write C*, and uncleared ones write no C line.
    Transaction payment = transfer(c, a, "-250");
    payment.date = at(2024, 3, 5);
    payment.payee = QStringLiteral("Payment");
    payment.memo = QString();
    payment.cleared = ClearedState::reconciled;
    add(payment);
    // The CR and the LF in the payee each become a space, giving Shop  line with two spaces. Split
    // memos lose their newlines the same way.
    Transaction split = entry(c, "-100.005", QStringLiteral("Shop\r\nline"));
    split.date = at(2024, 3, 6);
    split.checkNumber = QStringLiteral("7");
    split.cleared = ClearedState::cleared;
    split.splits = {Split {QUuid::createUuid(), groceries, QStringLiteral("milk\nand eggs"), dec("-60")},
        Split {QUuid::createUuid(), std::nullopt, QString(), dec("-40.005")}};
    add(split);
    Transaction plainEntry = entry(c, "12.50", QStringLiteral("Refund"));
    plainEntry.date = at(2024, 3, 7);
    plainEntry.categoryID = groceries;
    plainEntry.memo = QStringLiteral("note");
    add(plainEntry);
    Transaction gone = entry(c, "-1", QStringLiteral("Old"));
    gone.date = at(2024, 3, 8);
    // A category id missing from the library is written as LUncategorized. The next entry, which
    // has no category at all, gets no L line.
    gone.categoryID = QUuid::createUuid();
    add(gone);
    // An empty payee still writes a bare P line, and the empty memo writes no M line.
    Transaction none = entry(c, "-2", QString());
    none.date = at(2024, 3, 9);
    add(none);

    const QString expected = QStringLiteral("!Type:CCard\n"
                                            "D03/05/2024\nT-250\nPPayment\nCX\nL[Chequing]\n^\n"
                                            "D03/06/2024\nT-100.01\nN7\nPShop  line\nC*\n"
                                            "SFood:Groceries\nEmilk and eggs\n$-60\nSUncategorized\n$-40.01\n^\n"
                                            "D03/07/2024\nT12.5\nPRefund\nMnote\nLFood:Groceries\n^\n"
                                            "D03/08/2024\nT-1\nPOld\nLUncategorized\n^\n"
                                            "D03/09/2024\nT-2\nP\n^\n");
    EXPECT_EQ(Exporter::qif(library.accounts[2], all(), index(), calendar), expected);

    // Several account types share one QIF header: retirement maps to Bank, line of credit to
    // CCard, and both loan and liability to Oth L.
    const std::pair<AccountType, const char*> types[] = {{AccountType::chequing, "Bank"},
        {AccountType::retirement, "Bank"}, {AccountType::cash, "Cash"}, {AccountType::lineOfCredit, "CCard"},
        {AccountType::asset, "Oth A"}, {AccountType::loan, "Oth L"}, {AccountType::liability, "Oth L"}};
    for (const auto& [type, name] : types) {
        EXPECT_EQ(Exporter::qifType(type), QLatin1String(name));
    }
}

TEST_F(ExporterTest, ExportedFilesImportBackWithTheSameAmounts)
{
    // Covers trailing zeros, a single cent, a large whole number and one decimal place. After
    // import, each amount printed with toQString must match the original printed the same way.
    const char* amounts[] = {"-45.00", "1234.56", "-0.01", "1000000", "-250.5"};
    int day = 1;
    for (const char* amount : amounts) {
        // The comma and quotes in each payee must survive CSV quoting. Only month, day, amount and
        // payee are compared, so the guarded memo is not checked.
        Transaction t = entry(a, amount, QStringLiteral("Payee %1, \"x\"").arg(day));
        t.date = at(2024, 2, day++);
        t.memo = QStringLiteral("=memo");
        add(t);
    }
    // Dates are parsed against the same calendar and reference date as the index.
    const DateParser dates(calendar, at(2026, 6, 1));
    const auto importedAmounts = [&](const QString& text, ImportFormat format) {
        QStringList result;
        for (const ImportedTransaction& line : StatementImporter::parse(text.toUtf8(), format, dates)) {
            const DateComponents c = calendar.components(line.date);
            result.append(
                QStringLiteral("%1-%2 %3 %4").arg(c.month).arg(c.day).arg(line.amount.toQString(), line.payee));
        }
        return result;
    };
    QStringList expected;
    for (const Transaction& t : library.transactions) {
        const DateComponents c = calendar.components(t.date);
        expected.append(QStringLiteral("%1-%2 %3 %4").arg(c.month).arg(c.day).arg(t.amount.toQString(), t.payee));
    }
    EXPECT_EQ(importedAmounts(Exporter::transactionsCSV(all(), index(), calendar), ImportFormat::csv), expected);
    // The QIF is exported for accounts[0], the Chequing account a that holds every added
    // transaction, so all five come back.
    EXPECT_EQ(
        importedAmounts(Exporter::qif(library.accounts[0], all(), index(), calendar), ImportFormat::qif), expected);
}

TEST(ExporterPlainTest, PlainNumbersAreRoundedToCentsWithoutTrailingZerosOrGrouping)
{
    // Each pair is input and expected text. Rounding goes half away from zero for both signs,
    // -0.004 becomes a plain 0 with no sign, and 1234567.891 gets no group separators.
    const std::pair<const char*, const char*> cases[] = {
        {"12.50", "12.5"},
        {"3.00", "3"},
        {"-0.125", "-0.13"},
        {"0.125", "0.13"},
        {"-0.004", "0"},
        {"1234567.891", "1234567.89"},
        {"25.5", "25.5"},
    };
    for (const auto& [input, expected] : cases) {
        EXPECT_EQ(Exporter::plain(*Decimal::parse(std::string_view(input))).toStdString(), expected) << input;
    }
}
