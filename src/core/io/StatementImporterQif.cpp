// The QIF reader of StatementImporter.
#include "StatementImporter.h"

#include "io/AmountParser.h"
#include "io/StatementText.h"

#include <QUuid>

namespace tobaru
{

namespace
{

// Treats LF, CR, vertical tab, form feed, NEL and the Unicode line and paragraph separators as
// line ends. A CRLF pair therefore yields an empty line between its two characters, and the loop
// skips that line.
bool isLineBreak(QChar c)
{
    const char16_t u = c.unicode();
    return u == u'\n' || u == u'\r' || u == 0x0B || u == 0x0C || u == 0x85 || u == 0x2028 || u == 0x2029;
}

// Holds the fields gathered from one record's lines until its caret. Date and amount stay empty
// until a line sets them, and a record that lacks either is dropped.
struct PendingRecord {
    std::optional<Instant> date;
    std::optional<Decimal> amount;
    QString payee;
    QString memo;
    QString checkNumber;
    std::optional<QString> categoryName;
};

} // namespace

// Each line's first character picks the field that the rest of the line fills, so a later line
// with the same letter replaces an earlier one. A caret line turns the gathered fields into one
// imported line and starts a new record.
QList<ImportedTransaction> StatementImporter::parseQIF(QStringView text, const DateParser& dates)
{
    QList<ImportedTransaction> lines;
    // Every record ends with a caret.
    reserveLines(lines, text.count(u'^'));
    PendingRecord record;
    LineIds ids;
    bool skipping = false;
    qsizetype pos = 0;
    while (pos < text.size()) {
        qsizetype end = pos;
        while (end < text.size() && !isLineBreak(text[end])) {
            ++end;
        }
        const QStringView line = StatementText::trimmed(text.sliced(pos, end - pos));
        // Steps past the break character. After the last line, pos becomes size + 1, which ends
        // the loop.
        pos = end + 1;
        if (line.isEmpty()) {
            continue;
        }
        if (line.front() == u'!') {
            // Investment sections hold trades, not statement lines.
            record = PendingRecord {};
            // Any header resets the record, so fields read before a header never join a record
            // after it. A header that doesn't name an investment section ends the skipping.
            skipping = line.contains(u"invst", Qt::CaseInsensitive);
            continue;
        }
        if (skipping) {
            continue;
        }
        // The line is non-empty after trimming, so sliced(1) is in range. For a caret line, rest
        // is empty.
        const QStringView rest = StatementText::trimmed(line.sliced(1));
        switch (line.front().unicode()) {
        case u'D':
            record.date = dates.parseQIF(rest);
            break;
        case u'T':
        case u'U':
            record.amount = AmountParser::parse(rest);
            break;
        case u'P':
            record.payee = rest.toString();
            break;
        case u'M':
            record.memo = rest.toString();
            break;
        case u'N':
            record.checkNumber = rest.toString();
            break;
        case u'L':
            // "[Account]" is a transfer, which names no category.
            if (rest.startsWith(u'[')) {
                // Clears any category set by an earlier L line of the same record, because the
                // last L line wins.
                record.categoryName.reset();
            } else {
                record.categoryName = rest.toString();
            }
            break;
        case u'^':
            // A record whose date or amount was never set, or was set to an empty result, adds no
            // line. It is still cleared below.
            if (record.date && record.amount) {
                ImportedTransaction imported;
                imported.id = ids.next();
                imported.date = *record.date;
                imported.payee = std::move(record.payee);
                imported.amount = *record.amount;
                imported.memo = std::move(record.memo);
                imported.checkNumber = std::move(record.checkNumber);
                imported.categoryName = std::move(record.categoryName);
                lines.append(std::move(imported));
            }
            record = PendingRecord {};
            break;
        default:
            // Cleared marks, addresses, split lines and the rest are not read.
            break;
        }
    }
    return lines;
}

} // namespace tobaru
