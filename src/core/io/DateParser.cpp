/*
 * Reads statement dates by walking short pattern forms one character at a time, with no formatter.
 * patternTexts and matcherForms are parallel arrays: an index found by matching a form reports or
 * looks up the text at the same index, so both must keep one order and length. matches() reads one
 * form against the whole text. parse() tries a preferred pattern and then the table in order, and
 * bestFormat() picks one pattern for a column. parseQIF() and parseOFX() read those formats' own
 * shapes, and every path ends in the calendar's date().
 */
#include "DateParser.h"

#include "io/StatementText.h"
#include "money/CivilDate.h"

#include <array>

namespace tobaru
{

namespace
{

// The table as users know it, and the same patterns in the matcher's notation: Y four-digit
// year, y two-digit year, M and D month and day of one or two digits, m and d exactly two, N an
// English month name, H I S hour, minute and second; every other character stands for itself.
constexpr std::array<std::string_view, 14> patternTexts
    = {"yyyy-MM-dd", "MM/dd/yyyy", "M/d/yyyy", "dd/MM/yyyy", "d/M/yyyy", "yyyy/MM/dd", "MM/dd/yy", "M/d/yy",
        "dd-MM-yyyy", "yyyyMMdd", "d MMM yyyy", "MMM d, yyyy", "dd-MMM-yyyy", "yyyy-MM-dd'T'HH:mm:ss"};
// Some texts share a form: MM/dd/yyyy and M/d/yyyy both become M/D/Y, which takes one or two
// digits, so the earlier text is the one reported. MMM becomes N, which also takes full month
// names.
constexpr std::array<std::string_view, 14> matcherForms = {"Y-M-D", "M/D/Y", "M/D/Y", "D/M/Y", "D/M/Y", "Y/M/D",
    "M/D/y", "M/D/y", "D-M-Y", "Ymd", "D N Y", "N D, Y", "D-N-Y", "Y-M-DTH:I:S"};

constexpr std::array<std::string_view, 12> monthNames = {"january", "february", "march", "april", "may", "june", "july",
    "august", "september", "october", "november", "december"};

// Reads between `minDigits` and `maxDigits` ASCII digits at `pos`.
bool readNumber(QStringView text, qsizetype& pos, int minDigits, int maxDigits, int& value)
{
    int count = 0;
    value = 0;
    // Reading stops at maxDigits, so extra digits are never absorbed: with Y, "12345" reads 1234
    // and leaves 5 to fail the next token or the end-of-text test.
    while (count < maxDigits && pos < text.size() && text[pos] >= u'0' && text[pos] <= u'9') {
        value = value * 10 + (text[pos].unicode() - u'0');
        ++pos;
        ++count;
    }
    return count >= minDigits;
}

// An English month name, abbreviated ("Mar") or in full ("March"), in any letter case.
bool readMonthName(QStringView text, qsizetype& pos, int& month)
{
    qsizetype end = pos;
    // At most nine letters are read, the length of "september". A further letter right after them
    // means a longer word, which is refused rather than matched on its prefix.
    while (end < text.size() && end - pos < 9 && text[end].isLetter()) {
        ++end;
    }
    const qsizetype length = end - pos;
    if (length < 3 || (end < text.size() && text[end].isLetter())) {
        return false;
    }
    for (std::size_t m = 0; m < monthNames.size(); ++m) {
        const std::string_view name = monthNames[m];
        // A three-letter run is compared with each name's first three letters; any other length
        // must match the whole name, so "Sep" and "September" read but "Sept" does not.
        if (length != 3 && length != static_cast<qsizetype>(name.size())) {
            continue;
        }
        bool same = true;
        for (qsizetype i = 0; i < length && same; ++i) {
            same = text[pos + i].toLower() == QLatin1Char(name[static_cast<std::size_t>(i)]);
        }
        if (same) {
            month = static_cast<int>(m) + 1;
            pos = end;
            return true;
        }
    }
    return false;
}

// Whether the fields name a day that exists, in the years a calendar date can take.
bool isValidDate(int year, int month, int day)
{
    return year >= 1 && year <= 9999 && month >= 1 && month <= 12 && day >= 1
        && day <= CivilDate::daysInMonth(year, month);
}

} // namespace

// m_calendar is declared before m_firstTwoDigitYear, so it is initialised first and year(now)
// reads the moved calendar; swapping the declarations would break this.
DateParser::DateParser(Calendar calendar, Instant now)
    : m_calendar(std::move(calendar))
    , m_firstTwoDigitYear(m_calendar.year(now) - 50)
{
}

std::span<const std::string_view> DateParser::patterns()
{
    return patternTexts;
}

bool DateParser::matches(std::size_t pattern, QStringView text, Fields& fields) const
{
    fields = Fields {};
    qsizetype pos = 0;
    for (const char token : matcherForms[pattern]) {
        bool ok = true;
        switch (token) {
        case 'Y':
            ok = readNumber(text, pos, 4, 4, fields.year);
            break;
        case 'y': {
            int twoDigits = 0;
            ok = readNumber(text, pos, 2, 2, twoDigits);
            // Adding 100 keeps the remainder non-negative, because % keeps the sign of a negative
            // left side. With m_firstTwoDigitYear at 1980, "24" gives -56, then 44, so 2024; "85"
            // gives 5, so 1985.
            const int offset = ((twoDigits - m_firstTwoDigitYear) % 100 + 100) % 100;
            fields.year = m_firstTwoDigitYear + offset;
            break;
        }
        case 'M':
            ok = readNumber(text, pos, 1, 2, fields.month);
            break;
        case 'm':
            ok = readNumber(text, pos, 2, 2, fields.month);
            break;
        case 'D':
            ok = readNumber(text, pos, 1, 2, fields.day);
            break;
        case 'd':
            ok = readNumber(text, pos, 2, 2, fields.day);
            break;
        case 'N':
            ok = readMonthName(text, pos, fields.month);
            break;
        case 'H':
            ok = readNumber(text, pos, 1, 2, fields.hour) && fields.hour <= 23;
            break;
        case 'I':
            ok = readNumber(text, pos, 1, 2, fields.minute) && fields.minute <= 59;
            break;
        case 'S':
            ok = readNumber(text, pos, 1, 2, fields.second) && fields.second <= 59;
            break;
        default:
            ok = pos < text.size() && text[pos] == QLatin1Char(token);
            ++pos;
            break;
        }
        if (!ok) {
            return false;
        }
    }
    return pos == text.size() && isValidDate(fields.year, fields.month, fields.day);
}

std::optional<std::size_t> DateParser::firstMatch(
    QStringView text, std::optional<std::size_t> preferred, Fields& fields) const
{
    if (preferred && matches(*preferred, text, fields)) {
        return preferred;
    }
    for (std::size_t pattern = 0; pattern < matcherForms.size(); ++pattern) {
        // With no preferred pattern, the comparison is always true. Otherwise the preferred
        // pattern is skipped here, since it was already tried.
        if (pattern != preferred && matches(pattern, text, fields)) {
            return pattern;
        }
    }
    return std::nullopt;
}

std::optional<Instant> DateParser::instant(const Fields& fields) const
{
    return m_calendar.date(fields.year, fields.month, fields.day, fields.hour, fields.minute, fields.second);
}

std::optional<std::string_view> DateParser::bestFormat(std::span<const QStringView> samples) const
{
    bool anySample = false;
    for (std::size_t pattern = 0; pattern < matcherForms.size(); ++pattern) {
        bool readsAll = true;
        Fields fields;
        for (const QStringView sample : samples) {
            if (sample.isEmpty()) {
                continue;
            }
            anySample = true;
            if (!matches(pattern, sample, fields)) {
                readsAll = false;
                break;
            }
        }
        // anySample is tested after the first pattern's pass, so a column of only empty samples
        // returns none at once instead of reporting pattern 0.
        if (!anySample) {
            return std::nullopt;
        }
        if (readsAll) {
            return patternTexts[pattern];
        }
    }
    return std::nullopt;
}

std::optional<Instant> DateParser::parse(QStringView text, std::optional<std::string_view> preferred) const
{
    const QStringView trimmed = StatementText::trimmed(text);
    if (trimmed.isEmpty()) {
        return std::nullopt;
    }
    std::optional<std::size_t> preferredIndex;
    if (preferred) {
        // A preferred text that is not in the table leaves preferredIndex empty, and the table is
        // then tried in order.
        for (std::size_t i = 0; i < patternTexts.size(); ++i) {
            if (patternTexts[i] == *preferred) {
                preferredIndex = i;
            }
        }
    }
    Fields fields;
    if (!firstMatch(trimmed, preferredIndex, fields)) {
        return std::nullopt;
    }
    return instant(fields);
}

std::optional<Instant> DateParser::parseQIF(QStringView text) const
{
    // Up to three numbers; a fourth means the text is not a QIF date.
    std::array<int, 3> numbers {};
    std::array<int, 3> widths {};
    int count = 0;
    qsizetype pos = 0;
    bool tooMany = false;
    // A piece holding any character other than a digit or space, or more than nine digits, is
    // dropped without being counted. So is an empty piece between two separators, so "1//2/2024"
    // still reads three numbers.
    while (pos < text.size() && !tooMany) {
        // A piece runs to the next separator; spaces vanish wherever they are.
        int value = 0;
        int digits = 0;
        bool numeric = true;
        bool empty = true;
        while (pos < text.size()) {
            const QChar c = text[pos];
            if (c == u'/' || c == u'\'' || c == u'-') {
                ++pos;
                break;
            }
            ++pos;
            if (c == u' ') {
                continue;
            }
            empty = false;
            if (c >= u'0' && c <= u'9' && digits < 9) {
                value = value * 10 + (c.unicode() - u'0');
                ++digits;
            } else {
                numeric = false;
            }
        }
        if (empty || !numeric) {
            continue;
        }
        if (count == 3) {
            tooMany = true;
        } else {
            numbers[static_cast<std::size_t>(count)] = value;
            widths[static_cast<std::size_t>(count)] = digits;
            ++count;
        }
    }
    if (count != 3 || tooMany) {
        // The fallback gives no preferred pattern, and its two-digit years follow the
        // m_firstTwoDigitYear window, not the 1970 rule.
        return parse(text);
    }
    int year = numbers[2];
    int month = numbers[0];
    int day = numbers[1];
    // "2024-03-05" gives year 2024, month 3, day 5. "12/25' 3" gives month 12, day 25 and year 3,
    // which becomes 2003.
    if (widths[0] == 4) {
        year = numbers[0];
        month = numbers[1];
        day = numbers[2];
    } else if (year < 100) {
        year += year < 70 ? 2000 : 1900;
    }
    if (month < 1 || month > 12 || day < 1 || day > 31 || year < 1 || year > 9999) {
        return std::nullopt;
    }
    // A day past the month's end runs on into the next month, as a calendar built from the
    // three numbers does, rather than losing the record.
    const std::optional<Instant> first = m_calendar.date(year, month, 1);
    // For "2/30/2024", the first of February plus 29 days is the first of March, since that
    // February has 29 days.
    return first ? m_calendar.addingDays(*first, day - 1) : std::nullopt;
}

std::optional<Instant> DateParser::parseOFX(QStringView text) const
{
    if (text.size() < 8) {
        return std::nullopt;
    }
    Fields fields;
    // Pattern 9 is yyyyMMdd, matched as Ymd with exactly four, two and two digits, so
    // "20240305120000" reads as 5 March 2024 at the start of the day.
    if (!matches(9, text.first(8), fields)) {
        return std::nullopt;
    }
    return instant(fields);
}

} // namespace tobaru
