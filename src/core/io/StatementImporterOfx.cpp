// The OFX reader of StatementImporter: SGML (unclosed elements) and XML alike.
#include "StatementImporter.h"

#include "io/AmountParser.h"
#include "money/Text.h"

#include <QUuid>

namespace tobaru
{

namespace
{

// The next occurrence of `needle` at or after `from`, any letter case; remembered, so that
// asking again from a later point costs nothing until that point passes it. Without this, a
// file with no closing tags would be searched to its end once per transaction.
class Finder
{
public:
    Finder(QStringView text, QStringView needle)
        : m_text(text)
        , m_needle(needle)
    {
    }

    qsizetype next(qsizetype from)
    {
        if (m_found != -1 && m_found >= from) {
            return m_found;
        }
        if (m_found == -1 && m_searchedFrom != -1 && m_searchedFrom <= from) {
            return -1;
        }
        m_searchedFrom = from;
        m_found = m_text.indexOf(m_needle, from, Qt::CaseInsensitive);
        return m_found;
    }

private:
    QStringView m_text;
    QStringView m_needle;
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
            if (ok && code > 0 && code <= 0x10FFFF && (code < 0xD800 || code > 0xDFFF)) {
                decoded = code;
            }
        }
        if (decoded == 0) {
            result.append(c);
            ++i;
            continue;
        }
        const char32_t units[] = {decoded};
        result.append(QString::fromUcs4(units, 1));
        i = semicolon + 1;
    }
    return result;
}

} // namespace

std::optional<QStringView> StatementImporter::ofxValue(QStringView tag, QStringView block)
{
    const QString open = u'<' + tag.toString() + u'>';
    const qsizetype at = block.indexOf(open, 0, Qt::CaseInsensitive);
    if (at < 0) {
        return std::nullopt;
    }
    qsizetype begin = at + open.size();
    qsizetype end = begin;
    while (end < block.size() && block[end] != u'<' && block[end] != u'\n' && block[end] != u'\r') {
        ++end;
    }
    while (begin < end && Text::isTrimmedSpace(block[begin].unicode())) {
        ++begin;
    }
    while (end > begin && Text::isTrimmedSpace(block[end - 1].unicode())) {
        --end;
    }
    if (begin == end) {
        return std::nullopt;
    }
    return block.sliced(begin, end - begin);
}

QList<ImportedTransaction> StatementImporter::parseOFX(QStringView text, const DateParser& dates)
{
    static constexpr QStringView openTag = u"<STMTTRN>";
    Finder opens(text, openTag);
    Finder closes(text, u"</STMTTRN>");
    QList<ImportedTransaction> lines;
    qsizetype pos = 0;
    while (true) {
        const qsizetype at = opens.next(pos);
        if (at < 0) {
            break;
        }
        const qsizetype begin = at + openTag.size();
        const qsizetype nextOpen = opens.next(begin);
        const qsizetype nextClose = closes.next(begin);
        qsizetype end = text.size();
        if (nextOpen >= 0) {
            end = nextOpen;
        }
        if (nextClose >= 0 && nextClose < end) {
            end = nextClose;
        }
        pos = end;
        const QStringView block = text.sliced(begin, end - begin);

        const std::optional<QStringView> posted = ofxValue(u"DTPOSTED", block);
        const std::optional<Instant> date = posted ? dates.parseOFX(*posted) : std::nullopt;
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
        line.id = QUuid::createUuid();
        line.date = *date;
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
