// The checks every statement reader must pass, run over CSV, QIF and OFX alike: each format
// writes the same few entries its own way, and must read them back exactly, whatever surrounds
// them.
#include "StatementTesting.h"

#include <QSet>

#include <gtest/gtest.h>

#include <vector>

using namespace tobaru;

namespace
{

// One entry as all three writers emit it; the amount stays text so each file holds exactly the
// digits given, and tests get the expected value through Decimal::parse.
struct Entry {
    int year;
    int month;
    int day;
    QString payee;
    QString amount;
};

// Zero-pads to the width, so pad(1, 2) is "01"; rightJustified does not truncate by default, so a
// wider number is kept whole.
QString pad(int value, int width)
{
    return QString::number(value).rightJustified(width, u'0');
}

struct CsvFormat {
    static constexpr ImportFormat format = ImportFormat::csv;
    static QString write(const std::vector<Entry>& entries)
    {
        QString text = QStringLiteral("Date,Payee,Amount\n");
        for (const Entry& e : entries) {
            // Dates are year-month-day, e.g. 2024-01-31; fields are not quoted, so a payee holding
            // a comma or quote would break the row.
            text += pad(e.year, 4) + u'-' + pad(e.month, 2) + u'-' + pad(e.day, 2) + u',' + e.payee + u',' + e.amount
                + u'\n';
        }
        return text;
    }
};

struct QifFormat {
    static constexpr ImportFormat format = ImportFormat::qif;
    static QString write(const std::vector<Entry>& entries)
    {
        QString text = QStringLiteral("!Type:Bank\n");
        for (const Entry& e : entries) {
            // QIF dates are month/day/year, so the leap day is written D02/29/2024; each record
            // ends with a ^ line.
            text += u'D' + pad(e.month, 2) + u'/' + pad(e.day, 2) + u'/' + pad(e.year, 4) + u'\n' + u'T' + e.amount
                + u'\n' + u'P' + e.payee + QStringLiteral("\n^\n");
        }
        return text;
    }
};

struct OfxFormat {
    static constexpr ImportFormat format = ImportFormat::ofx;
    static QString write(const std::vector<Entry>& entries)
    {
        // A header, a blank line, then an SGML body whose tags inside STMTTRN stay unclosed.
        QString text = QStringLiteral("OFXHEADER:100\nDATA:OFXSGML\n\n<OFX><BANKTRANLIST>\n");
        int id = 0;
        for (const Entry& e : entries) {
            // DTPOSTED is the day followed by 120000, noon, which leaves hours on either side so a
            // zone offset on reading cannot move the day; FITID counts from 1, so the two
            // identical Leap entries still carry different ids.
            text += QStringLiteral("<STMTTRN>\n<DTPOSTED>") + pad(e.year, 4) + pad(e.month, 2) + pad(e.day, 2)
                + QStringLiteral("120000\n<TRNAMT>") + e.amount + QStringLiteral("\n<FITID>") + QString::number(++id)
                + QStringLiteral("\n<NAME>") + e.payee + QStringLiteral("\n</STMTTRN>\n");
        }
        return text + QStringLiteral("</BANKTRANLIST></OFX>\n");
    }
};

// A non-ASCII payee, an amount below one, a 16-digit negative amount, a year before 2000, a leap
// day, and two identical entries that must both come back.
const std::vector<Entry> entries = {
    {2024, 1, 31, QStringLiteral("Café"), QStringLiteral("0.10")},
    {1999, 12, 31, QStringLiteral("Big"), QStringLiteral("-12345678901234.56")},
    {2024, 2, 29, QStringLiteral("Leap"), QStringLiteral("1000000.01")},
    {2024, 2, 29, QStringLiteral("Leap"), QStringLiteral("1000000.01")},
};

// Typed fixture: each test runs once per format struct, reaching its static format and write
// through the Format parameter.
template <typename Format> class StatementReaderContractTest : public ::testing::Test
{
protected:
    static QList<ImportedTransaction> parse(const QByteArray& data)
    {
        return StatementImporter::parse(data, Format::format, statementDates());
    }
    // A parse as comparable lines, or one "error: " line when it throws.
    static QStringList manifest(const QByteArray& data) { return parseToManifest(data, Format::format); }
    // The shared entries written in this format, as UTF-8 bytes.
    static QByteArray utf8() { return Format::write(entries).toUtf8(); }
};

using Formats = ::testing::Types<CsvFormat, QifFormat, OfxFormat>;
TYPED_TEST_SUITE(StatementReaderContractTest, Formats);

} // namespace

TYPED_TEST(StatementReaderContractTest, ReadsExactAmountsDatesAndRepeatedLines)
{
    const QList<ImportedTransaction> lines = this->parse(this->utf8());
    ASSERT_EQ(lines.size(), static_cast<qsizetype>(entries.size()));
    QSet<QUuid> ids;
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const Entry& e = entries[static_cast<std::size_t>(i)];
        // Dates are compared as calendar days in the test calendar, not as instants, and amounts
        // by value against the written text.
        const DateComponents day = statementCalendar().components(lines[i].date);
        EXPECT_EQ(std::tuple(day.year, day.month, day.day), std::tuple(e.year, e.month, e.day));
        EXPECT_EQ(lines[i].amount, *Decimal::parse(e.amount));
        EXPECT_EQ(lines[i].payee, e.payee);
        // A duplicate id would shrink the set below lines.size().
        ids.insert(lines[i].id);
    }
    // The two identical entries stay two lines, each with an id of its own.
    EXPECT_EQ(ids.size(), lines.size());
}

TYPED_TEST(StatementReaderContractTest, ReadsTheSameLinesWhateverSurroundsThem)
{
    // The plain UTF-8 parse is the reference; each variant must match it.
    const QStringList expected = this->manifest(this->utf8());
    const QString text = QString::fromUtf8(this->utf8());
    QString crlf = text;
    crlf.replace(u'\n', QStringLiteral("\r\n"));
    // A leading byte-order mark, CRLF line ends, Latin-1 (which changes only the é in Café), and
    // trailing junk; the explicit size 25 keeps the bytes after the embedded NUL, which the
    // C-string constructor alone would stop at.
    const QByteArray variants[] = {
        QByteArray("\xEF\xBB\xBF") + this->utf8(),
        crlf.toUtf8(),
        text.toLatin1(),
        this->utf8() + QByteArray("\ngarbage \x01\x00 trailing \xE2\x98\x83\n", 25),
    };
    for (const QByteArray& variant : variants) {
        EXPECT_EQ(this->manifest(variant), expected) << variant.left(40).toStdString();
    }
}

TYPED_TEST(StatementReaderContractTest, EmptyAndEntryLessFilesFindNothing)
{
    const QString noTransactions = QStringLiteral("error: No transactions were found in the file.");
    // Empty data, a lone byte-order mark, blank lines, the format's own header with no entries,
    // and three control bytes must all end in the same no-transactions error, not another error or
    // an empty list.
    for (const QByteArray& data : {QByteArray(), QByteArray("\xEF\xBB\xBF"), QByteArray("\n\n"),
             TypeParam::write({}).toUtf8(), QByteArray("\x00\x01\x02", 3)}) {
        EXPECT_EQ(this->manifest(data), QStringList {noTransactions});
    }
}

TYPED_TEST(StatementReaderContractTest, ATruncatedFileLosesAtMostItsLastLine)
{
    const QByteArray data = this->utf8();
    const QStringList full = this->manifest(data);
    // Every prefix from zero bytes to one short of the whole is parsed; prefixes that throw are
    // skipped, otherwise the result may hold no more lines than the full parse and, its last line
    // dropped, must equal the full manifest's first lines, since a cut may leave a shorter but
    // readable last entry.
    for (qsizetype cut = 0; cut < data.size(); ++cut) {
        QStringList lines = this->manifest(data.left(cut));
        if (lines.size() == 1 && lines.front().startsWith(u"error:")) {
            continue;
        }
        ASSERT_LE(lines.size(), full.size()) << cut;
        lines.removeLast();
        EXPECT_EQ(lines, full.first(lines.size())) << cut;
    }
}

// Amounts are counted digit by digit as the amount field counts them: up to 38 significant
// digits read exactly, whatever their place; one more, or a 39th and 40th in cents, would be
// rounded into other digits, so such a line is left out and counted as too large.
TYPED_TEST(StatementReaderContractTest, AmountsPastWhatALibraryHoldsAreSkippedAsTooLarge)
{
    struct Amount {
        const char* written;
        bool kept;
    };
    // The kept three have exactly 38 significant digits: 38 whole, 36 plus 2, and 38 after five
    // leading zeros that do not count. The rejects have more: 41 whole digits whose trailing zeros
    // count, 39 whole, 38 plus 2, 37 plus 3, and 39 after the point.
    const Amount amounts[] = {
        {"12345678901234567890123456789012345678", true},
        {"-123456789012345678901234567890123456.78", true},
        {"0.0000012345678901234567890123456789012345678", true},
        {"12345678901234567890123456789012345678900.00", false}, // trailing zeros of the whole count
        {"123456789012345678901234567890123456789", false},
        {"-12345678901234567890123456789012345678.91", false},
        {"1234567890123456789012345678901234567.891", false},
        {"0.123456789012345678901234567890123456789", false},
    };
    // A plain first entry, then one Big entry per amount through the same writer, so only the
    // amount decides whether a line survives; kept lists the expected values in file order.
    std::vector<Entry> written = {{2024, 3, 1, QStringLiteral("Plain"), QStringLiteral("-45.10")}};
    std::vector<Decimal> kept = {*Decimal::parse(std::string_view("-45.10"))};
    int skipped = 0;
    for (const Amount& a : amounts) {
        written.push_back({2024, 3, 2, QStringLiteral("Big"), QString::fromUtf8(a.written)});
        if (a.kept) {
            kept.push_back(*Decimal::parse(std::string_view(a.written)));
        } else {
            ++skipped;
        }
    }
    const StatementImporter::Parsed parsed
        = StatementImporter::parseCounted(TypeParam::write(written).toUtf8(), TypeParam::format, statementDates());
    std::vector<Decimal> read;
    for (const ImportedTransaction& line : parsed.lines) {
        read.push_back(line.amount);
    }
    // Comparing whole vectors checks at once that skipped lines leave no gap and that kept amounts
    // are exact rather than rounded.
    EXPECT_EQ(read, kept);
    EXPECT_EQ(parsed.outOfRange, skipped);
}
