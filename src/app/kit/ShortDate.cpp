/*
 * Formats and reads back short dates in the locale's layout, widened to a two-digit month and day.
 * pattern widens each locale style once, under a lock, and caches it. text formats with that
 * pattern. read splits typed text into numbers and at most one month name, assigns fields by the
 * layout's order or by digit counts, and returns where each field sits, plus the date when it is
 * valid.
 */
#include "ShortDate.h"

#include <QHash>
#include <QLocale>

#include <algorithm>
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
    // Walks the pattern once. Quoted text is copied whole, other characters that are not ASCII
    // letters pass one at a time, and each run of one ASCII letter becomes a single field call.
    // For example, "dd.MM.yy" gives d×2, '.', M×2, '.', y×2.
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
            // An unclosed quote runs to the end: end stops at size, and the min keeps the slice in
            // range.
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
            // Month and day counts of 1 or 2 become 2, while 3 or more stay as they are. Every run
            // of y becomes a single y, so d.M.yy widens to dd.MM.y.
            out += QString(std::max<qsizetype>(count, 2), QChar(letter));
        } else if (letter == u'y') {
            out += u'y';
        } else {
            out += QString(count, QChar(letter));
        }
    });
}

using Field = ShortDate::Field;

// The order of the year, month and day in an ICU pattern.
QList<Field> fieldOrder(QStringView pattern)
{
    QList<Field> order;
    mapFields(pattern, [&order](QString&, char16_t letter, qsizetype) {
        std::optional<Field> field;
        if (letter == u'y' || letter == u'u' || letter == u'Y') {
            field = Field::year;
        } else if (letter == u'M' || letter == u'L') {
            field = Field::month;
        } else if (letter == u'd') {
            field = Field::day;
        }
        if (field && !order.contains(*field)) {
            order.append(*field);
        }
    });
    // Fields the pattern lacks follow in month, day, year order, so the list always holds all
    // three. For example, a pattern with only d and M gives day, month, year.
    for (const Field field : {Field::month, Field::day, Field::year}) {
        if (!order.contains(field)) {
            order.append(field);
        }
    }
    return order;
}

// The words a pattern quotes ("13.12.26 г."): they belong to the layout, not to the date.
QStringList quotedWords(QStringView pattern)
{
    QStringList words;
    bool quoted = false;
    QString word;
    for (const QChar c : pattern) {
        // Only letters inside quotes build words. Any other character, the quote itself included,
        // ends the current word, so 'г.' gives one word.
        if (c == u'\'') {
            quoted = !quoted;
        } else if (quoted && c.isLetter()) {
            word += c;
            continue;
        }
        if (!word.isEmpty()) {
            words.append(word.toCaseFolded());
            word.clear();
        }
    }
    if (!word.isEmpty()) {
        words.append(word.toCaseFolded());
    }
    return words;
}

// The month a word names in the locale or in English, long or short ("November", "nov"); 0 for none.
int monthNamed(const QString& folded, const QLocale& locale)
{
    // Tries the locale's names before the C locale's English ones, in format and standalone forms,
    // long and short, each with a trailing dot dropped. The first match wins.
    for (const QLocale& names : {locale, QLocale::c()}) {
        for (int month = 1; month <= 12; ++month) {
            for (const QLocale::FormatType type : {QLocale::LongFormat, QLocale::ShortFormat}) {
                for (QString name : {names.monthName(month, type), names.standaloneMonthName(month, type)}) {
                    if (name.endsWith(u'.')) {
                        name.chop(1);
                    }
                    if (!name.isEmpty() && name.toCaseFolded() == folded) {
                        return month;
                    }
                }
            }
        }
    }
    return 0;
}

struct Token {
    qsizetype start = 0;
    qsizetype end = 0;
    int value = 0;
    int digits = 0;
    // A month by its name, 1...12; 0 for a number.
    int month = 0;
};

} // namespace

ShortDate::Reading ShortDate::read(QStringView text, QDate reference, const Formatting& formatting)
{
    const QString layout = pattern(formatting);
    const QStringList literals = quotedWords(layout);
    const QLocale locale(formatting.localeName());
    QList<Token> numbers;
    std::optional<Token> monthWord;
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size;) {
        const QChar c = text[i];
        if (c.isDigit()) {
            Token token {i, i};
            while (token.end < size && text[token.end].isDigit()) {
                // A run of more than four digits can be no field, so the whole text is refused.
                if (++token.digits > 4) {
                    return {};
                }
                token.value = token.value * 10 + text[token.end].digitValue();
                ++token.end;
            }
            numbers.append(token);
            i = token.end;
        } else if (c.isLetter()) {
            qsizetype end = i;
            while (end < size && text[end].isLetter()) {
                ++end;
            }
            const QString word = text.mid(i, end - i).toString().toCaseFolded();
            // Words the layout quotes are skipped. Any other word must name a month, and a second
            // month word refuses the text.
            if (!literals.contains(word)) {
                const int month = monthNamed(word, locale);
                if (month == 0 || monthWord) {
                    return {};
                }
                monthWord = Token {i, end, 0, 0, month};
            }
            i = end;
        } else if (c.isSpace() || c.isPunct() || c.category() == QChar::Other_Format || layout.contains(c)) {
            // Separators, and the direction marks of right-to-left layouts.
            ++i;
        } else {
            // Any other character, a symbol say, refuses the text.
            return {};
        }
    }

    // Which number is which.
    const QList<Field> order = fieldOrder(layout);
    const auto before = [&order](Field a, Field b) { return order.indexOf(a) < order.indexOf(b); };
    QList<Field> fields;
    if (monthWord) {
        if (numbers.size() == 1) {
            fields = {Field::day};
        } else if (numbers.size() == 2) {
            // With a month word, two numbers are the year and the day. A number of more than two
            // digits beside one of at most two is the year; otherwise the layout's order decides.
            // For example, "5 Nov 2026" reads 5 as the day.
            const bool yearFirst = numbers[0].digits > 2 && numbers[1].digits <= 2;
            const bool yearSecond = numbers[1].digits > 2 && numbers[0].digits <= 2;
            fields = yearFirst || (!yearSecond && before(Field::year, Field::day))
                ? QList<Field> {Field::year, Field::day}
                : QList<Field> {Field::day, Field::year};
        } else {
            return {};
        }
    } else if (numbers.size() == 3) {
        // A year written out first is the international order, whatever the layout's.
        fields = numbers[0].digits > 2 ? QList<Field> {Field::year, Field::month, Field::day} : order;
    } else if (numbers.size() == 2) {
        // Without a year, the two numbers are the layout's month and day in its order, and the
        // year is the reference's.
        for (const Field field : order) {
            if (field != Field::year) {
                fields.append(field);
            }
        }
    } else {
        // A single number with no month word, or four or more numbers, is no date.
        return {};
    }

    Reading reading;
    int year = reference.year();
    int month = monthWord ? monthWord->month : 0;
    int day = 0;
    bool fits = true;
    for (qsizetype i = 0; i < numbers.size(); ++i) {
        const Token& token = numbers[i];
        const Field field = fields[i];
        reading.sections.append({field, token.start, token.end});
        if (field == Field::year) {
            if (token.digits == 4) {
                year = token.value;
            } else if (token.digits <= 2) {
                const int first = reference.year() - 50;
                // A one- or two-digit year lands in the hundred years that start 50 before the
                // reference. With 2026, first is 1976: 75 gives 1976 + ((75−1976) % 100 + 100) %
                // 100 = 1976 + 99 = 2075, and 80 gives 1980.
                year = first + ((token.value - first) % 100 + 100) % 100;
            } else {
                // A three-digit year, or a month or day of more than two digits, yields no date,
                // but its section is still recorded.
                fits = false;
            }
        } else if (token.digits > 2) {
            fits = false;
        } else {
            (field == Field::month ? month : day) = token.value;
        }
    }
    if (monthWord) {
        reading.sections.append({Field::month, monthWord->start, monthWord->end});
        // The month word's section joins those of the numbers, and all of them are put in text
        // order.
        std::sort(reading.sections.begin(), reading.sections.end(),
            [](const Section& a, const Section& b) { return a.start < b.start; });
    }
    // The sections are returned either way. The day stays unset when the digits don't fit or the
    // date doesn't exist, such as day 31 in April.
    if (fits && year >= 1 && QDate::isValid(year, month, day)) {
        reading.day = QDate(year, month, day);
    }
    return reading;
}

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
    // An empty entry means the style has not been widened yet.
    if (known.isEmpty()) {
        known = widened(style);
    }
    return known;
}

} // namespace tobaru
