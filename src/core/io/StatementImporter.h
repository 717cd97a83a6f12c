#pragma once

#include "io/DateParser.h"
#include "io/ImportFormat.h"
#include "model/ImportedTransaction.h"

#include <QByteArray>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

#include <optional>

namespace tobaru
{

// Bank statements (CSV, QIF, OFX) to statement lines, before anything touches the library.
// Lines a reader cannot use are left out silently; only a file that yields no line at all
// fails, with ImportError::noTransactions. The dates' calendar and "today" (for two-digit years)
// come with the DateParser.
class StatementImporter
{
public:
    StatementImporter() = delete;

    // 25 MB; a file of exactly this size is read.
    static constexpr qint64 maxBytes = 26'214'400;

    // The file's bytes, read through WholeFileReader: only a regular file, and never more than
    // maxBytes + 1 bytes. Throws ImportError::fileTooLarge, or WholeFileReadError for the
    // other failures.
    static QByteArray read(const QString& path);

    // The lines of a statement, how many were left out for an amount a library file can't hold
    // (a line of a thousand digits), and how many of their texts were cut to
    // ImportedText::longest characters: both counts are shown on the review.
    struct Parsed {
        QList<ImportedTransaction> lines;
        int outOfRange = 0;
        int shortenedTexts = 0;
    };

    // Checks the size, reads the bytes as UTF-8 or else as Latin-1, and parses them by the
    // format. The lines come in file order, their texts cut to ImportedText::longest
    // characters. Throws ImportError: amountsTooLarge when every line read was left out for its
    // amount.
    static Parsed parseCounted(const QByteArray& data, ImportFormat format, const DateParser& dates);
    // The same, lines only.
    static QList<ImportedTransaction> parse(const QByteArray& data, ImportFormat format, const DateParser& dates);

    // Bytes to text: UTF-8 when they are valid UTF-8 (a byte-order mark dropped), otherwise
    // Latin-1, with the bytes 0x80 to 0x9F read as Windows code page 1252 does (curly quotes,
    // dashes, the euro sign) since those bytes are never meant as control characters in a
    // statement.
    static QString decode(const QByteArray& data);

    static QList<QStringList> csvRows(QStringView text);
    // Throws ImportError::noTransactions when the first row is a header without a date column,
    // or without any of the amount, debit and credit columns.
    static QList<ImportedTransaction> parseCSV(QStringView text, const DateParser& dates);
    static QList<ImportedTransaction> parseQIF(QStringView text, const DateParser& dates);
    static QList<ImportedTransaction> parseOFX(QStringView text, const DateParser& dates);
    // The value after the first "<tag>" in the block (any letter case) up to the next "<" or line
    // break, trimmed; none when missing or empty.
    static std::optional<QStringView> ofxValue(QStringView tag, QStringView block);

private:
    // Room for at most `count` lines, in huge pages when it is large.
    static void reserveLines(QList<ImportedTransaction>& lines, qsizetype count);
};

} // namespace tobaru
