/*
 * Checks the statement importer from the outside: choosing a format by extension, the 25 MB limit
 * on data and on files, text decoding, CSV splitting and header matching, OFX entity decoding, and
 * the skipping and counting of amounts too large to store and texts too long to keep. Most cases
 * go through parseToManifest, so a parse is compared as tab-separated manifest lines, or as a
 * single "error: " line when it throws ImportError. Tests that need counts call parseCounted
 * directly and read its outOfRange and shortenedTexts beside the kept lines.
 */
#include "StatementTesting.h"

#include "io/WholeFileReader.h"

#include <QFile>
#include <QTemporaryDir>

#include <gtest/gtest.h>

#include <sys/stat.h>

using namespace tobaru;

namespace
{

// Parses CSV text into manifest lines; the bytes come from a NUL-terminated C string, so the text
// cannot carry a NUL byte.
QStringList csv(const char* text)
{
    return parseToManifest(QByteArray(text), ImportFormat::csv);
}

// Builds the manifest line expected for a CSV row: the memo is always empty, category and import
// id are always "(none)", and the check number defaults to empty; line("2024-01-05", "-4.50",
// "Coffee") gives "2024-01-05\t-4.50\tCoffee\t\t\t(none)\t(none)".
QString line(const char* date, const char* amount, const char* payee, const char* check = "")
{
    // Only the payee is read as UTF-8; date, amount and check number are Latin-1, so only the
    // payee may hold non-ASCII text.
    return QStringLiteral("%1\t%2\t%3\t\t%4\t(none)\t(none)")
        .arg(QLatin1String(date), QLatin1String(amount), QString::fromUtf8(payee), QLatin1String(check));
}

// The whole manifest of a file that yields no transaction: parse throws and parseToManifest keeps
// only this message.
const QString noTransactions = QStringLiteral("error: No transactions were found in the file.");

} // namespace

TEST(StatementImporterTest, ChoosesTheFormatByExtensionInAnyCase)
{
    // Matching ignores case, so "CSV", "Txt" and "QFX" all resolve; txt reads as CSV, QFX and QBO
    // as OFX, and an unknown or empty extension gives nullopt rather than a guess.
    const std::pair<const char16_t*, std::optional<ImportFormat>> cases[] = {
        {u"csv", ImportFormat::csv},
        {u"CSV", ImportFormat::csv},
        {u"Txt", ImportFormat::csv},
        {u"qif", ImportFormat::qif},
        {u"ofx", ImportFormat::ofx},
        {u"QFX", ImportFormat::ofx},
        {u"QBO", ImportFormat::ofx},
        {u"xls", std::nullopt},
        {u"", std::nullopt},
    };
    for (const auto& [extension, format] : cases) {
        EXPECT_EQ(importFormat(QStringView(extension)), format) << QString::fromUtf16(extension).toStdString();
    }
}

TEST(StatementImporterTest, AcceptsExactly25MegabytesAndRefusesOneByteMore)
{
    // The row is 24 bytes; padding with newlines up to maxBytes makes the data exactly maxBytes
    // long, and blank lines add no transaction, so exactly one line comes back.
    QByteArray data = "2024-01-05,Coffee,-4.50\n";
    data.append(QByteArray(StatementImporter::maxBytes - data.size(), '\n'));
    EXPECT_EQ(StatementImporter::parse(data, ImportFormat::csv, statementDates()).size(), 1);
    // One byte over the limit must throw; ADD_FAILURE records the case where parse returns
    // instead.
    data.append('\n');
    try {
        StatementImporter::parse(data, ImportFormat::csv, statementDates());
        ADD_FAILURE() << "no error";
    } catch (const ImportError& error) {
        EXPECT_EQ(error.message(), QStringLiteral("The file is larger than 25 MB."));
    }
}

TEST(StatementImporterTest, ReadsOnlyRegularFilesUpToTheLimit)
{
    QTemporaryDir dir;
    const QString big = dir.filePath(QStringLiteral("big.csv"));
    {
        QFile file(big);
        ASSERT_TRUE(file.open(QIODevice::WriteOnly));
        // The file is sized with resize rather than written, one byte past the limit; read must
        // refuse it, then accept it once cut to exactly maxBytes.
        ASSERT_TRUE(file.resize(StatementImporter::maxBytes + 1));
    }
    EXPECT_THROW(StatementImporter::read(big), ImportError);
    ASSERT_TRUE(QFile::resize(big, StatementImporter::maxBytes));
    EXPECT_EQ(StatementImporter::read(big).size(), StatementImporter::maxBytes);

    // A pipe would block a plain read forever; a folder is no statement.
    const QString fifo = dir.filePath(QStringLiteral("pipe.csv"));
    ASSERT_EQ(::mkfifo(fifo.toLocal8Bit().constData(), 0600), 0);
    // Both the FIFO and the folder itself must fail with WholeFileReadError of kind
    // notRegularFile, so StatementImporter::read lets the reader's own error reach its caller
    // instead of an ImportError.
    for (const QString& path : {fifo, dir.path()}) {
        try {
            StatementImporter::read(path);
            ADD_FAILURE() << "read " << path.toStdString();
        } catch (const WholeFileReadError& error) {
            EXPECT_EQ(error.kind(), WholeFileReadError::Kind::notRegularFile);
        }
    }
}

TEST(StatementImporterTest, DecodesUtf8ElseLatin1WithWindowsPunctuation)
{
    // Valid UTF-8 decodes as UTF-8 with a leading byte-order mark dropped; otherwise bytes read as
    // Latin-1 except that 0x80 to 0x9F take their Windows-1252 meanings where one exists, so 0x92
    // becomes a right single quote and 0x80 the euro sign, while 0x81, which has none, stays
    // U+0081.
    EXPECT_EQ(StatementImporter::decode("\xEF\xBB\xBF"
                                        "Caf\xC3\xA9"),
        QStringLiteral("Café"));
    EXPECT_EQ(StatementImporter::decode("Caf\xE9"), QStringLiteral("Café"));
    EXPECT_EQ(StatementImporter::decode("Joe\x92s \x80 5 \x81"), QStringLiteral("Joe’s € 5 \u0081"));
}

TEST(StatementImporterTest, SplitsRowsAndFieldsAsQuotedTextDemands)
{
    // Commas split fields and LF, CRLF or a lone CR end rows; empty rows vanish, but a row of
    // spaces survives as one empty field. Doubled quotes inside quotes become one, quoted text
    // keeps commas and line breaks, quotes may open and close mid-field (ab"c,d"e is the single
    // field abc,de), an unclosed quote runs to the end, a trailing comma adds an empty field, and
    // empty input gives no rows.
    const std::pair<const char16_t*, QList<QStringList>> cases[] = {
        {u"a,b\nc", {{"a", "b"}, {"c"}}},
        {u"\"Smith, J\",x", {{"Smith, J", "x"}}},
        {u"\"say \"\"hi\"\"\"", {{"say \"hi\""}}},
        {u"\"two\r\nlines\",y\r\nz", {{"two\r\nlines", "y"}, {"z"}}},
        {u"a\n\n\r\n\rb", {{"a"}, {"b"}}},
        {u",,\n", {{"", "", ""}}},
        {u"  a\t, b  \n", {{"a", "b"}}},
        {u" \n", {{""}}},
        {u"ab\"c,d\"e", {{"abc,de"}}},
        {u"\"unterminated,x\ny", {{"unterminated,x\ny"}}},
        {u"a,", {{"a", ""}}},
        {u"", {}},
    };
    for (const auto& [text, rows] : cases) {
        EXPECT_EQ(StatementImporter::csvRows(QStringView(text)), rows) << QString::fromUtf16(text).toStdString();
    }
}

TEST(StatementImporterTest, FindsCsvColumnsByTheirHeaders)
{
    // Headers are matched trimmed and case-blind, and each column takes one role. Separate
    // withdrawal or debit columns give negative amounts and deposit or credit columns positive
    // ones; a row with both empty is dropped (C). An account-number column lands in the check
    // field. A file lacking either a date or an amount column finds nothing.
    const std::pair<const char*, QStringList> cases[] = {
        {"Date,Description,Amount\n2024-01-05,Coffee,-4.50\n", {line("2024-01-05", "-4.50", "Coffee")}},
        {" DATE , Payee ,AMOUNT\n2024-01-05,Coffee,-4.50\n", {line("2024-01-05", "-4.50", "Coffee")}},
        // The exact "transaction date" beats the earlier "Posted Date", which only contains "date".
        {"Posted Date,Transaction Date,Name,Amount\n2024-01-09,2024-01-05,Coffee,-4.50\n",
            {line("2024-01-05", "-4.50", "Coffee")}},
        {"Date,Withdrawal,Deposit,Payee\n2024-01-05,20.00,,A\n2024-01-06,,5.00,B\n2024-01-07,,,C\n",
            {line("2024-01-05", "-20.00", "A"), line("2024-01-06", "5.00", "B")}},
        // "Debit Amount" is the debit column, never the signed amount.
        {"Date,Description,Debit Amount,Credit Amount\n2024-01-05,Rent,900.00,\n2024-01-06,Pay,,100\n",
            {line("2024-01-05", "-900.00", "Rent"), line("2024-01-06", "100", "Pay")}},
        {"Date,Payee,Withdrawal Amount,Deposit Amount\n2024-01-05,ATM,60,\n", {line("2024-01-05", "-60", "ATM")}},
        // A value date is a date column, never the amount, even when it holds no date of its own.
        {"Date,Value Date,Description,Debit\n2024-01-05,20240105,Shop,12.00\n", {line("2024-01-05", "-12.00", "Shop")}},
        {"Value Date,Description,Value\n2024-01-05,Shop,-12.00\n", {line("2024-01-05", "-12.00", "Shop")}},
        {"Date,Amount,Payee\n2024-01-05,0,Zero\n", {line("2024-01-05", "0", "Zero")}},
        {"Date,Payee,Amount,Account Number\n2024-01-05,A,1,987\n", {line("2024-01-05", "1", "A", "987")}},
        // One column, one role: the payee falls back to the first column nothing claimed, or none.
        {"Date,Withdrawal,Deposit\n2024-01-05,20.00,\n", {line("2024-01-05", "-20.00", "")}},
        {"Amount,Date,Reference\n-4.50,2024-01-05,Coffee\n", {line("2024-01-05", "-4.50", "Coffee")}},
        {"Date,Amount\n2024-01-05,-4.50\n", {line("2024-01-05", "-4.50", "")}},
        {"Description,Amount\nCoffee,-4.50\n", {noTransactions}},
        {"Date,Description\n2024-01-05,Coffee\n", {noTransactions}},
    };
    for (const auto& [text, expected] : cases) {
        // normalizedManifest rewrites each expected amount to its shortest form, so the written
        // "-20.00" matches the parse's "-20"; the error line has no tab and stays as it is.
        EXPECT_EQ(csv(text), normalizedManifest(expected)) << text;
    }
}

TEST(StatementImporterTest, DecodesEachOfxEntityOnceAndLeavesUnknownOnesAsWritten)
{
    // Decoding is a single pass, so "&amp;lt;" yields the literal "&lt;" rather than "<". Five
    // named entities and decimal or hex references decode; a reference to NUL, to a surrogate or
    // past U+10FFFF, the unknown name nbsp, and a bare ampersand are all kept as written.
    const std::pair<const char16_t*, const char16_t*> cases[] = {
        {u"Grocer &amp; Co", u"Grocer & Co"},
        {u"&amp;lt;b&amp;gt;", u"&lt;b&gt;"},
        {u"&lt;&gt;&quot;&apos;", u"<>\"'"},
        {u"O&#39;Brien &#x27;s", u"O'Brien 's"},
        {u"smile &#128512;", u"smile \U0001F600"},
        {u"&#0; &#xD800; &#x110000; &nbsp; & alone", u"&#0; &#xD800; &#x110000; &nbsp; & alone"},
    };
    for (const auto& [written, read] : cases) {
        // A minimal block with unclosed tags; NAME ends at the line break, which the expected
        // payee does not contain.
        const QString block = QStringLiteral("<STMTTRN><DTPOSTED>20240105<TRNAMT>-1<NAME>")
            + QString::fromUtf16(written) + QStringLiteral("\n</STMTTRN>");
        const QList<ImportedTransaction> lines = StatementImporter::parseOFX(block, statementDates());
        ASSERT_EQ(lines.size(), 1);
        EXPECT_EQ(lines.front().payee, QString::fromUtf16(read)) << QString::fromUtf16(written).toStdString();
    }
}

TEST(StatementImporterTest, LinesWithAmountsALibraryCantHoldAreSkippedAndCounted)
{
    // Written in full, with an exponent, and beyond any Decimal.
    const QByteArray bigAmounts[] = {"1" + QByteArray(1100, '0'), "1e1200", "1E+99999", "1" + QByteArray(7000, '0')};
    for (const QByteArray& big : bigAmounts) {
        // Each huge amount is tried in the CSV amount column, the CSV credit column, a QIF T line
        // with a minus sign, and an OFX TRNAMT; in every case the big line is dropped and counted
        // while the Coffee line after it still parses.
        const std::pair<ImportFormat, QByteArray> cases[] = {
            {ImportFormat::csv, "Date,Payee,Amount\n2024-01-05,Big," + big + "\n2024-01-06,Coffee,-4.50\n"},
            {ImportFormat::csv, "Date,Payee,Debit,Credit\n2024-01-05,Big,," + big + "\n2024-01-06,Coffee,4.50,\n"},
            {ImportFormat::qif, "!Type:Bank\nD01/05/2024\nT-" + big + "\nPBig\n^\nD01/06/2024\nT-4.50\nPCoffee\n^\n"},
            {ImportFormat::ofx,
                "<OFX><STMTTRN><DTPOSTED>20240105<TRNAMT>" + big
                    + "<NAME>Big</STMTTRN><STMTTRN><DTPOSTED>20240106<TRNAMT>-4.50<NAME>Coffee</STMTTRN></OFX>"},
        };
        for (const auto& [format, data] : cases) {
            const StatementImporter::Parsed parsed = StatementImporter::parseCounted(data, format, statementDates());
            // data.left(60) shows which format and amount failed without printing thousands of
            // digits.
            EXPECT_EQ(parsed.outOfRange, 1) << data.left(60).constData();
            ASSERT_EQ(parsed.lines.size(), 1) << data.left(60).constData();
            EXPECT_EQ(parsed.lines[0].payee, QStringLiteral("Coffee"));
        }
        // A file of nothing else says so, rather than that it holds no transactions.
        EXPECT_EQ(csv(("Date,Payee,Amount\n2024-01-05,Big," + big + "\n").constData()),
            QStringList {QStringLiteral("error: The amounts in the file are too large for Tobaru to store.")})
            << big.left(20).constData();
    }
    // An exponent that keeps the amount storable reads as its value.
    const StatementImporter::Parsed small = StatementImporter::parseCounted(
        "Date,Payee,Amount\n2024-01-05,Shop,-1.5e2\n", ImportFormat::csv, statementDates());
    // -1.5e2 is -1.5 × 100 = -150, so an exponent is applied when the result fits, and nothing is
    // counted as out of range.
    ASSERT_EQ(small.lines.size(), 1);
    EXPECT_EQ(small.lines[0].amount, Decimal(-150));
    EXPECT_EQ(small.outOfRange, 0);
}

// Every text a statement brings is cut to 4,096 characters, as the other program's are, and
// each cut is counted; a character outside the basic plane is never split at the cut.
TEST(StatementImporterTest, LongTextsAreCutAndCounted)
{
    // 4,095 x's, then a four-byte UTF-8 character outside the basic plane, then 5,000 y's; that
    // character fills UTF-16 units 4,095 and 4,096, so a cut at 4,096 units would split it, and
    // the kept text is the 4,095 x's alone.
    const QByteArray longText = QByteArray(4095, 'x') + "\xF0\x9F\x98\x80" + QByteArray(5000, 'y');
    const QString kept(4095, u'x');
    // Exactly the 4,096-character limit, which must come through whole and uncounted.
    const QByteArray exact(4096, 'z');
    // In the first entry four fields carry the long text: payee, memo, category and number in CSV;
    // P, M, L and N in QIF; NAME, MEMO, CHECKNUM and FITID in OFX.
    const std::pair<ImportFormat, QByteArray> cases[] = {
        {ImportFormat::csv,
            "Date,Payee,Amount,Memo,Category,Number\n2024-01-05," + longText + ",-4.50," + longText + "," + longText
                + "," + longText + "\n2024-01-06," + exact + ",-1,,,\n"},
        {ImportFormat::qif,
            "!Type:Bank\nD01/05/2024\nT-4.50\nP" + longText + "\nM" + longText + "\nL" + longText + "\nN" + longText
                + "\n^\nD01/06/2024\nT-1\nP" + exact + "\n^\n"},
        {ImportFormat::ofx,
            "<STMTTRN><DTPOSTED>20240105<TRNAMT>-4.50<NAME>" + longText + "<MEMO>" + longText + "<CHECKNUM>" + longText
                + "<FITID>" + longText + "</STMTTRN><STMTTRN><DTPOSTED>20240106<TRNAMT>-1<NAME>" + exact
                + "</STMTTRN>"},
    };
    for (const auto& [format, data] : cases) {
        const StatementImporter::Parsed parsed = StatementImporter::parseCounted(data, format, statementDates());
        SCOPED_TRACE(static_cast<int>(format));
        ASSERT_EQ(parsed.lines.size(), 2);
        const ImportedTransaction& cut = parsed.lines[0];
        // Four cuts, one for each long field of the first entry and none for the exact-length
        // payee of the second.
        EXPECT_EQ(parsed.shortenedTexts, 4);
        EXPECT_EQ(cut.payee, kept);
        EXPECT_EQ(cut.memo, kept);
        EXPECT_EQ(cut.checkNumber, kept);
        // value_or(kept) passes a format that leaves category or import id absent, while one that
        // sets it must have cut it to the 4,095 x's.
        EXPECT_EQ(cut.categoryName.value_or(kept), kept);
        EXPECT_EQ(cut.importID.value_or(kept), kept);
        // A text of exactly the limit is whole.
        EXPECT_EQ(parsed.lines[1].payee, QString::fromLatin1(exact));
    }
}
