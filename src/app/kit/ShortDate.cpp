#include "ShortDate.h"

#include <QHash>

#include <mutex>

namespace tobaru
{

namespace
{

// Each run of unquoted pattern letters of `text`, in turn, replaced by `field(letter, count)`.
template <typename Field> QString mapFields(QStringView text, Field field)
{
    QString out;
    qsizetype i = 0;
    const qsizetype size = text.size();
    while (i < size) {
        const QChar c = text[i];
        if (c == u'\'') {
            // Quoted text, with '' for a quote, stays as it is.
            qsizetype end = i + 1;
            while (end < size) {
                if (text[end] == u'\'') {
                    if (end + 1 < size && text[end + 1] == u'\'') {
                        end += 2;
                        continue;
                    }
                    break;
                }
                ++end;
            }
            out += text.mid(i, std::min(end + 1, size) - i);
            i = end + 1;
            continue;
        }
        if (c.unicode() > 0x7f || !c.isLetter()) {
            out += c;
            ++i;
            continue;
        }
        qsizetype run = i;
        while (run < size && text[run] == c) {
            ++run;
        }
        field(out, c.unicode(), run - i);
        i = run;
    }
    return out;
}

// The locale's short date style with the month and day widened to two digits and the year in full.
QString widened(QStringView style)
{
    return mapFields(style, [](QString& out, char16_t letter, qsizetype count) {
        if (letter == u'M' || letter == u'L' || letter == u'd') {
            out += QString(std::max<qsizetype>(count, 2), QChar(letter));
        } else if (letter == u'y') {
            out += u'y';
        } else {
            out += QString(count, QChar(letter));
        }
    });
}

} // namespace

QString ShortDate::text(Instant t, const Calendar& calendar, const Formatting& formatting)
{
    return formatting.dateInPattern(t, calendar, pattern(formatting));
}

QString ShortDate::pattern(const Formatting& formatting)
{
    // Tables ask for it for every row they show: each locale's style is widened once.
    static std::mutex mutex;
    static QHash<QString, QString> patterns;
    const QString style = formatting.shortDatePattern();
    const std::lock_guard lock(mutex);
    QString& known = patterns[style];
    if (known.isEmpty()) {
        known = widened(style);
    }
    return known;
}

QString ShortDate::editFormat(const Formatting& formatting)
{
    return editFormat(pattern(formatting));
}

QString ShortDate::editFormat(QStringView icuPattern)
{
    QString out = mapFields(icuPattern, [](QString& out, char16_t letter, qsizetype count) {
        switch (letter) {
        case u'y':
        case u'u':
        case u'Y':
            out += count == 2 ? QStringLiteral("yy") : QStringLiteral("yyyy");
            break;
        case u'M':
        case u'L':
            out += QString(std::min<qsizetype>(count, 4), u'M');
            break;
        case u'd':
            out += QString(std::min<qsizetype>(count, 2), u'd');
            break;
        case u'E':
        case u'c':
            out += count >= 4 ? QStringLiteral("dddd") : QStringLiteral("ddd");
            break;
        default:
            // A field without a Qt letter: dropped, with a separator it leaves dangling.
            while (!out.isEmpty() && (out.back() == u' ' || out.back() == u',')) {
                out.chop(1);
            }
            break;
        }
    });
    return out.trimmed();
}

} // namespace tobaru
