/*
 * Turns a statement file's bytes into checked statement lines. read loads the file under the size
 * cap. decode picks UTF-8, or else a one-byte-per-character Latin-1 reading. parseCounted hands
 * the text to the CSV, QIF or OFX parser named by the format, drops lines whose amount LibraryJson
 * cannot store, fails when nothing is left, and cuts over-long texts while counting both kinds of
 * change. reserveLines is the helper the parsers use to size their line lists before filling them.
 */
#include "StatementImporter.h"

#include "io/HugePages.h"
#include "io/ImportError.h"
#include "io/ImportedText.h"
#include "io/WholeFileReader.h"
#include "model/LibraryJson.h"

#include <QStringDecoder>

#include <array>

namespace tobaru
{

QByteArray StatementImporter::read(const QString& path)
{
    try {
        return WholeFileReader::read(path, maxBytes);
    } catch (const WholeFileReadError& error) {
        // Only the too-large case becomes an ImportError; any other WholeFileReadError leaves
        // through the bare throw with its own type.
        if (error.kind() == WholeFileReadError::Kind::tooLarge) {
            throw ImportError(ImportError::Case::fileTooLarge);
        }
        throw;
    }
}

QString StatementImporter::decode(const QByteArray& data)
{
    // Stateless, so a sequence cut off at the end counts as an error rather than pending input.
    QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    // requiredSpace gives an upper bound for the decoded length, so appendToBuffer writes without
    // growing the buffer, and the end pointer it returns gives the real length for truncate.
    QString text(utf8.requiredSpace(data.size()), Qt::Uninitialized);
    HugePages::advise(text.constData(), static_cast<std::size_t>(text.size()) * sizeof(QChar));
    const QChar* end = utf8.appendToBuffer(text.data(), data);
    if (!utf8.hasError()) {
        text.truncate(end - text.constData());
        return text;
    }
    // Code page 1252 where Latin-1 has control characters; its five unassigned bytes stay as
    // Latin-1 reads them.
    static constexpr std::array<char16_t, 32> windows1252 = {u'\u20AC', u'\u0081', u'\u201A', u'\u0192', u'\u201E',
        u'\u2026', u'\u2020', u'\u2021', u'\u02C6', u'\u2030', u'\u0160', u'\u2039', u'\u0152', u'\u008D', u'\u017D',
        u'\u008F', u'\u0090', u'\u2018', u'\u2019', u'\u201C', u'\u201D', u'\u2022', u'\u2013', u'\u2014', u'\u02DC',
        u'\u2122', u'\u0161', u'\u203A', u'\u0153', u'\u009D', u'\u017E', u'\u0178'};
    // The fallback maps each byte to exactly one UTF-16 unit, so the text takes the byte count and
    // is written through a raw pointer. Bytes 0x80 to 0x9F index the table from 0, e.g. byte 0x93
    // reads entry 19; every other byte keeps its own value.
    text.resize(data.size());
    char16_t* out = reinterpret_cast<char16_t*>(text.data());
    for (const char byte : data) {
        const auto u = static_cast<unsigned char>(byte);
        *out++ = u >= 0x80 && u <= 0x9F ? windows1252[u - 0x80] : char16_t(u);
    }
    return text;
}

void StatementImporter::reserveLines(QList<ImportedTransaction>& lines, qsizetype count)
{
    lines.reserve(count);
    // Advised after reserve, so the range covers the whole capacity, which may exceed `count`.
    HugePages::advise(lines.constData(), static_cast<std::size_t>(lines.capacity()) * sizeof(ImportedTransaction));
}

QList<ImportedTransaction> StatementImporter::parse(
    const QByteArray& data, ImportFormat format, const DateParser& dates)
{
    return parseCounted(data, format, dates).lines;
}

StatementImporter::Parsed StatementImporter::parseCounted(
    const QByteArray& data, ImportFormat format, const DateParser& dates)
{
    // Checked here as well as in read, since this takes any byte array, not only one that came
    // through read.
    if (data.size() > maxBytes) {
        throw ImportError(ImportError::Case::fileTooLarge);
    }
    // Latin-1 reads every byte sequence, so ImportError::unreadable never arises here.
    const QString text = decode(data);
    QList<ImportedTransaction> lines;
    switch (format) {
    case ImportFormat::csv:
        lines = parseCSV(text, dates);
        break;
    case ImportFormat::qif:
        lines = parseQIF(text, dates);
        break;
    case ImportFormat::ofx:
        lines = parseOFX(text, dates);
        break;
    }
    const auto before = lines.size();
    lines.removeIf([](const ImportedTransaction& line) { return !LibraryJson::isStorable(line.amount); });
    const auto outOfRange = static_cast<int>(before - lines.size());
    // An empty parse and a parse whose every line failed isStorable both end here: three lines all
    // with unstorable amounts give outOfRange 3 and amountsTooLarge, while an empty parse gives 0
    // and noTransactions.
    if (lines.isEmpty()) {
        throw ImportError(outOfRange > 0 ? ImportError::Case::amountsTooLarge : ImportError::Case::noTransactions);
    }
    int shortened = 0;
    // Counts texts, not lines: a line whose payee and memo are both cut adds 2; the category and
    // import ID count only when present.
    for (ImportedTransaction& line : lines) {
        shortened += ImportedText::cut(line.payee) ? 1 : 0;
        shortened += ImportedText::cut(line.memo) ? 1 : 0;
        shortened += ImportedText::cut(line.checkNumber) ? 1 : 0;
        shortened += line.categoryName && ImportedText::cut(*line.categoryName) ? 1 : 0;
        shortened += line.importID && ImportedText::cut(*line.importID) ? 1 : 0;
    }
    return Parsed {std::move(lines), outOfRange, shortened};
}

} // namespace tobaru
