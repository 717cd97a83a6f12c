// The OFX reader of StatementImporter: SGML (unclosed elements) and XML alike.
#include "StatementImporter.h"

#include "io/AmountParser.h"
#include "io/StatementText.h"

#include <QUuid>

namespace tobaru
{

namespace
{

bool sameLetterCase(char16_t a, char16_t b)
{
    // Only ASCII A to Z are folded, by adding 32; any other character must match exactly.
    const auto fold = [](char16_t c) { return c >= u'A' && c <= u'Z' ? char16_t(c + 32) : c; };
    return fold(a) == fold(b);
}

// Where "<" + name + ">" starts at or after `from`, any letter case (tag names are ASCII), or -1.
qsizetype findTag(QStringView text, qsizetype from, QStringView name)
{
    // The last index where a whole "<name>" still fits, so the name loop and the '>' check never
    // read past the end; for text "<A>" (size 3) and name "A", last is 0.
    const qsizetype last = text.size() - name.size() - 2;
    for (qsizetype at = text.indexOf(u'<', from); at >= 0 && at <= last; at = text.indexOf(u'<', at + 1)) {
        qsizetype i = 0;
        while (i < name.size() && sameLetterCase(text[at + 1 + i].unicode(), name[i].unicode())) {
            ++i;
        }
        if (i == name.size() && text[at + 1 + i] == u'>') {
            return at;
        }
    }
    return -1;
}

// The next tag at or after `from`; remembered, so that asking again from a later point costs
// nothing until that point passes it. Without this, a file with no closing tags would be searched
// to its end once per transaction.
class TagFinder
{
public:
    TagFinder(QStringView text, QStringView name)
        : m_text(text)
        , m_name(name)
    {
    }

    // Returns the remembered hit when it is not before `from`. When the search from m_searchedFrom
    // found nothing, a start at or after it finds nothing either, so -1 comes back unsearched.
    // Otherwise it searches anew and remembers the start and result.
    qsizetype next(qsizetype from)
    {
        if (m_found != -1 && m_found >= from) {
            return m_found;
        }
        if (m_found == -1 && m_searchedFrom != -1 && m_searchedFrom <= from) {
            return -1;
        }
        m_searchedFrom = from;
        m_found = findTag(m_text, from, m_name);
        return m_found;
    }

private:
    QStringView m_text;
    QStringView m_name;
    qsizetype m_found = -1;
    qsizetype m_searchedFrom = -1;
};

// Character entities in payees and memos, each read once ("&amp;lt;" is "&lt;"): the five
// named ones and numeric references such as "&#39;" and "&#x26;".
QString decodeEntities(QStringView text)
{
    if (!text.contains(u'&')) {
        return text.toString();
    }
    QString result;
    result.reserve(text.size());
    qsizetype i = 0;
    while (i < text.size()) {
        const QChar c = text[i];
        if (c != u'&') {
            result.append(c);
            ++i;
            continue;
        }
        // A name counts only when its ';' lies within 10 characters of the '&', so names run to at
        // most 9 characters; otherwise the name is empty and matches nothing.
        const qsizetype semicolon = text.indexOf(u';', i + 1);
        const QStringView name
            = semicolon > i && semicolon - i <= 10 ? text.sliced(i + 1, semicolon - i - 1) : QStringView();
        char32_t decoded = 0;
        if (name == u"lt") {
            decoded = U'<';
        } else if (name == u"gt") {
            decoded = U'>';
        } else if (name == u"quot") {
            decoded = U'"';
        } else if (name == u"apos") {
            decoded = U'\'';
        } else if (name == u"amp") {
            decoded = U'&';
        } else if (name.size() >= 2 && name[0] == u'#') {
            bool ok = false;
            const uint code
                = name[1] == u'x' || name[1] == u'X' ? name.sliced(2).toUInt(&ok, 16) : name.sliced(1).toUInt(&ok, 10);
            // Zero, values past 0x10FFFF and surrogate halves are refused; 0 also marks "not
            // decoded" below, so "&#0;" stays as written.
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                decoded = code;
            }
        }
        // An unknown or refused reference keeps its '&' and scanning resumes at the next
        // character, so the rest of it is copied unchanged.
        if (decoded == 0) {
            result.append(c);
            ++i;
            continue;
        }
        // A code above 0xFFFF takes two UTF-16 units, high then low surrogate; "&#65;" gives the
        // single unit 'A'.
        if (QChar::requiresSurrogates(decoded)) {
            result.append(QChar(QChar::highSurrogate(decoded)));
            result.append(QChar(QChar::lowSurrogate(decoded)));
        } else {
            result.append(QChar(static_cast<char16_t>(decoded)));
        }
        // Jumping past the ';' makes each entity read once: "&amp;lt;" yields "&lt;", and the
        // produced '&' is never looked at again.
        i = semicolon + 1;
    }
    return result;
}

} // namespace

std::optional<QStringView> StatementImporter::ofxValue(QStringView tag, QStringView block)
{
    const qsizetype at = findTag(block, 0, tag);
    if (at < 0) {
        return std::nullopt;
    }
    // For "<TRNAMT>-12.50</TRNAMT>", begin is 8 and the scan stops at the closing tag's '<',
    // giving "-12.50".
    const qsizetype begin = at + tag.size() + 2;
    qsizetype end = begin;
    while (end < block.size() && block[end] != u'<' && block[end] != u'\n' && block[end] != u'\r') {
        ++end;
    }
    const QStringView value = StatementText::trimmed(block.sliced(begin, end - begin));
    if (value.isEmpty()) {
        return std::nullopt;
    }
    return value;
}

QList<ImportedTransaction> StatementImporter::parseOFX(QStringView text, const DateParser& dates)
{
    static constexpr QStringView name = u"STMTTRN";
    TagFinder opens(text, name);
    TagFinder closes(text, u"/STMTTRN");
    QList<ImportedTransaction> lines;
    qsizetype blocks = 0;
    // This first pass only counts opening tags to size the list; the main loop then searches from
    // 0 again.
    for (qsizetype at = opens.next(0); at >= 0; at = opens.next(at + 1)) {
        ++blocks;
    }
    reserveLines(lines, blocks);
    LineIds ids;
    qsizetype pos = 0;
    while (true) {
        const qsizetype at = opens.next(pos);
        if (at < 0) {
            break;
        }
        // A block ends at the next opening or closing tag, whichever comes first, or at the text's
        // end, so SGML files without closing tags split like XML ones.
        const qsizetype begin = at + name.size() + 2;
        const qsizetype nextOpen = opens.next(begin);
        const qsizetype nextClose = closes.next(begin);
        qsizetype end = text.size();
        if (nextOpen >= 0) {
            end = nextOpen;
        }
        if (nextClose >= 0 && nextClose < end) {
            end = nextClose;
        }
        // The next search starts at the block's end, a '<' of the next opening or closing tag, so
        // no opening tag is skipped and `pos` only moves forward.
        pos = end;
        const QStringView block = text.sliced(begin, end - begin);

        const std::optional<QStringView> posted = ofxValue(u"DTPOSTED", block);
        const std::optional<Instant> date = posted ? dates.parseOFX(*posted) : std::nullopt;
        // A transaction without a readable posted date or amount is left out silently.
        if (!date) {
            continue;
        }
        const std::optional<QStringView> amountText = ofxValue(u"TRNAMT", block);
        const std::optional<Decimal> amount = amountText ? AmountParser::parse(*amountText) : std::nullopt;
        if (!amount) {
            continue;
        }
        std::optional<QStringView> payee = ofxValue(u"NAME", block);
        if (!payee) {
            payee = ofxValue(u"PAYEE", block);
        }
        const std::optional<QStringView> memo = ofxValue(u"MEMO", block);
        const std::optional<QStringView> checkNumber = ofxValue(u"CHECKNUM", block);
        const std::optional<QStringView> fitID = ofxValue(u"FITID", block);

        ImportedTransaction line;
        line.id = ids.next();
        line.date = *date;
        // Entities are decoded only in the payee and memo; the check number and FITID are kept as
        // they stand, and importID stays unset without a FITID.
        line.payee = payee ? decodeEntities(*payee) : QString();
        line.amount = *amount;
        line.memo = memo ? decodeEntities(*memo) : QString();
        line.checkNumber = checkNumber ? checkNumber->toString() : QString();
        if (fitID) {
            line.importID = fitID->toString();
        }
        lines.append(std::move(line));
    }
    return lines;
}

} // namespace tobaru
