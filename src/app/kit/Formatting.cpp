/*
 * Formats amounts, counts, percents and dates for one locale through ICU, and reads typed amounts
 * back. Each Formatting shares a per-locale Engine, which holds that locale's separators and
 * grouping, learnt once, and caches ICU formatters keyed by their settings, building each on first
 * use. Every access to those caches goes through the engine's mutex. Dates take their wall-clock
 * fields from the program's Calendar, and ICU only lays them out.
 */
#include "Formatting.h"

#include "model/LibraryJson.h"

#include "money/Calendar.h"
#include "money/CivilDate.h"

#include <unicode/dcfmtsym.h>
#include <unicode/decimfmt.h>
#include <unicode/dtptngen.h>
#include <unicode/numberformatter.h>
#include <unicode/plurrule.h>
#include <unicode/smpdtfmt.h>
#include <unicode/timezone.h>

#include <QHash>

#include <algorithm>
#include <cmath>
#include <limits>
#include <map>
#include <mutex>
#include <string>
#include <utility>

namespace tobaru
{

namespace
{

using icu::number::LocalizedNumberFormatter;
using icu::number::NumberFormatter;
using icu::number::Precision;

QString toQString(const icu::UnicodeString& text)
{
    // QChar and UChar are both UTF-16 code units, so the buffer is copied as is, with its length
    // given because ICU buffers need not end in a null.
    return QString(reinterpret_cast<const QChar*>(text.getBuffer()), text.length());
}

icu::UnicodeString toUnicode(QStringView text)
{
    return icu::UnicodeString(reinterpret_cast<const UChar*>(text.utf16()), static_cast<int32_t>(text.size()));
}

// Three ASCII letters, upper-cased; otherwise empty.
std::u16string isoCode(QStringView code)
{
    // "usd" becomes "USD", while "US$" or "EURO" give an empty code.
    if (code.size() != 3) {
        return {};
    }
    std::u16string result;
    for (QChar c : code) {
        const char16_t u = c.unicode();
        if (u >= u'a' && u <= u'z') {
            result += static_cast<char16_t>(u - u'a' + u'A');
        } else if (u >= u'A' && u <= u'Z') {
            result += u;
        } else {
            return {};
        }
    }
    return result;
}

// ICU formats for the locale may carry direction marks around signs and symbols.
QString withoutDirectionMarks(QString text)
{
    text.remove(QChar(0x200E));
    text.remove(QChar(0x200F));
    text.remove(QChar(0x061C));
    return text;
}

QString icuLocaleName(const QLocale& locale)
{
    // The C locale has no ICU locale of its own, so it formats as en_US.
    if (locale.language() == QLocale::C) {
        return QStringLiteral("en_US");
    }
    return locale.name();
}

} // namespace

// Per-locale ICU state shared by every Formatting of that locale. The caches start empty and grow
// by one entry for each new setting asked for.
struct Formatting::Engine {
    explicit Engine(const QString& localeName);

    QString name;
    icu::Locale locale;
    icu::Locale dateLocale; // the same locale, held to the Gregorian calendar

    // What parseAmount accepts, in compatibility-normalised form.
    QString decimalSeparator;
    QString groupingSeparator;
    QString minusSign;
    bool acceptsPointAsDecimal = false;
    int primaryGroupSize = 3;
    int secondaryGroupSize = 3;

    // Guards every cache and lazily made member below, since one engine serves every Formatting of
    // its locale.
    std::mutex mutex;
    std::map<std::u16string, LocalizedNumberFormatter> currencies;
    std::map<std::u16string, LocalizedNumberFormatter> compactCurrencies;
    std::map<std::u16string, LocalizedNumberFormatter> scientificCurrencies;
    std::map<int, LocalizedNumberFormatter> percents;
    std::map<std::pair<int, int>, LocalizedNumberFormatter> numbers;
    std::unique_ptr<icu::DateTimePatternGenerator> patternGenerator;
    // The locale's plural rules, made on first use; null where ICU has none.
    std::unique_ptr<icu::PluralRules> pluralRules;
    bool pluralRulesMade = false;
    std::map<std::u16string, std::unique_ptr<icu::SimpleDateFormat>> dates;
    // The locale's short date style, asked for once per table row: made on first use.
    QString shortDatePattern;

    // Rounds half up, so 0.125 at two digits gives 0.13 rather than the 0.12 of ICU's default
    // half-even rounding.
    LocalizedNumberFormatter base() const
    {
        return NumberFormatter::withLocale(locale).roundingMode(UNUM_ROUND_HALFUP);
    }

    static QString format(const LocalizedNumberFormatter& formatter, const Decimal& value)
    {
        // Formats from the decimal's digit string, so no digit passes through a double. If ICU
        // fails, the plain digits are returned.
        UErrorCode status = U_ZERO_ERROR;
        const std::string digits = value.toString();
        const icu::UnicodeString text = formatter.formatDecimal(digits, status).toString(status);
        if (U_FAILURE(status)) {
            return QString::fromStdString(digits);
        }
        return toQString(text);
    }

    const LocalizedNumberFormatter& number(int minFraction, int maxFraction)
    {
        auto it = numbers.find({minFraction, maxFraction});
        if (it == numbers.end()) {
            // A negative maxFraction sets only the minimum, so every fraction digit the value has
            // is shown.
            const Precision precision = maxFraction < 0 ? Precision::minFraction(minFraction)
                                                        : Precision::minMaxFraction(minFraction, maxFraction);
            it = numbers.emplace(std::pair(minFraction, maxFraction), base().precision(precision)).first;
        }
        return it->second;
    }
};

Formatting::Engine::Engine(const QString& localeName)
    : name(localeName)
    , locale(localeName.toLatin1().constData())
    , dateLocale(locale)
{
    UErrorCode status = U_ZERO_ERROR;
    // Only the calendar keyword is added: numbers keep the plain locale, while dates always count
    // in Gregorian years and months, as the program's Calendar does.
    dateLocale.setKeywordValue("calendar", "gregorian", status);

    const auto symbol = [](const icu::DecimalFormatSymbols& symbols,
                            icu::DecimalFormatSymbols::ENumberFormatSymbol which) {
        // Symbols are cleaned and normalised the same way readAmount cleans its input, so the two
        // compare directly.
        return withoutDirectionMarks(toQString(symbols.getSymbol(which))).normalized(QString::NormalizationForm_KC);
    };
    status = U_ZERO_ERROR;
    const icu::DecimalFormatSymbols symbols(locale, status);
    if (U_SUCCESS(status)) {
        decimalSeparator = symbol(symbols, icu::DecimalFormatSymbols::kDecimalSeparatorSymbol);
        groupingSeparator = symbol(symbols, icu::DecimalFormatSymbols::kGroupingSeparatorSymbol);
        minusSign = symbol(symbols, icu::DecimalFormatSymbols::kMinusSignSymbol);
    }
    if (decimalSeparator.isEmpty()) {
        decimalSeparator = QStringLiteral(".");
    }
    // The grouping separator must differ from the decimal one, or a typed separator could not be
    // told apart. An empty grouping beside a "," decimal becomes ".".
    if (groupingSeparator.isEmpty() || groupingSeparator == decimalSeparator) {
        groupingSeparator = decimalSeparator == u"," ? QStringLiteral(".") : QStringLiteral(",");
    }
    // A point counts as decimal only where the locale gives it no other meaning. With "," decimal
    // and "." grouping it stays a separator; with a space as grouping, "1.5" reads as one and a
    // half.
    acceptsPointAsDecimal = decimalSeparator != u"." && groupingSeparator != u".";

    status = U_ZERO_ERROR;
    std::unique_ptr<icu::NumberFormat> plain(icu::NumberFormat::createInstance(locale, status));
    // Group sizes come from the locale's default pattern: "#,##,##0" gives 3 for the primary group
    // and 2 for the others. With no secondary size, every group has the primary size.
    if (const auto* decimal = dynamic_cast<const icu::DecimalFormat*>(plain.get()); U_SUCCESS(status) && decimal) {
        if (decimal->getGroupingSize() > 0) {
            primaryGroupSize = decimal->getGroupingSize();
        }
        secondaryGroupSize
            = decimal->getSecondaryGroupingSize() > 0 ? decimal->getSecondaryGroupingSize() : primaryGroupSize;
    }
}

Formatting::Formatting()
    : Formatting(QLocale())
{
}

Formatting::Formatting(const QLocale& locale)
{
    // Building ICU formatters is slow, so every Formatting of one locale shares them.
    static std::mutex mutex;
    // Engines are keyed by ICU locale name and kept for the whole run; the static mutex guards the
    // hash itself.
    static QHash<QString, std::shared_ptr<Engine>> engines;
    const QString name = icuLocaleName(locale);
    const std::lock_guard lock(mutex);
    // operator[] inserts a null entry for a new name, which is filled just below while the lock is
    // still held.
    auto& engine = engines[name];
    if (!engine) {
        engine = std::make_shared<Engine>(name);
    }
    m_engine = engine;
}

QString Formatting::localeName() const
{
    return m_engine->name;
}

QString Formatting::currency(const Decimal& amount, QStringView currencyCode) const
{
    const std::u16string code = isoCode(currencyCode);
    // A code that is not three letters formats as a plain number with two fraction digits and no
    // symbol.
    if (code.empty()) {
        return number(amount, 2, 2);
    }
    const std::lock_guard lock(m_engine->mutex);
    auto it = m_engine->currencies.find(code);
    if (it == m_engine->currencies.end()) {
        UErrorCode status = U_ZERO_ERROR;
        const icu::CurrencyUnit unit(code.c_str(), status);
        it = m_engine->currencies.emplace(code, m_engine->base().unit(unit)).first;
    }
    return Engine::format(it->second, amount);
}

QString Formatting::compactCurrency(const Decimal& amount, QStringView currencyCode) const
{
    // An empty code is kept as a key too, giving a compact number with no currency.
    const std::u16string code = isoCode(currencyCode);
    const std::lock_guard lock(m_engine->mutex);
    const auto formatter = [&](std::map<std::u16string, LocalizedNumberFormatter>& cache,
                               const icu::number::Notation& notation) -> const LocalizedNumberFormatter& {
        auto it = cache.find(code);
        if (it == cache.end()) {
            // One to three significant digits: 1234567 in USD gives "$1.23M".
            auto made = m_engine->base().notation(notation).precision(Precision::minMaxSignificantDigits(1, 3));
            if (!code.empty()) {
                UErrorCode status = U_ZERO_ERROR;
                made = made.unit(icu::CurrencyUnit(code.c_str(), status));
            }
            // Each notation has its own cache, because both caches use the same code key.
            it = cache.emplace(code, std::move(made)).first;
        }
        return it->second;
    };
    QString text
        = Engine::format(formatter(m_engine->compactCurrencies, icu::number::Notation::compactShort()), amount);
    // Beyond the locale's largest unit the compact form pads its three digits with zeros
    // ("$12,300,000T"), which read as the figure's own digits: the scientific form says the
    // same in three digits ("$1.23E19").
    if (std::count_if(text.cbegin(), text.cend(), [](QChar c) { return c.isDigit(); }) > 4) {
        text = Engine::format(formatter(m_engine->scientificCurrencies, icu::number::Notation::scientific()), amount);
    }
    return text;
}

QString Formatting::percent(double fraction, int fractionDigits) const
{
    // NaN becomes 0 and the value is held within ±maxPercentFraction. Digits are kept within 0–15,
    // which bounds the cache. The scale multiplies by 100, so 0.125 with one digit gives "12.5%".
    fraction = clampedFraction(fraction, -maxPercentFraction, maxPercentFraction);
    fractionDigits = std::clamp(fractionDigits, 0, 15);
    const std::lock_guard lock(m_engine->mutex);
    auto it = m_engine->percents.find(fractionDigits);
    if (it == m_engine->percents.end()) {
        it = m_engine->percents
                 .emplace(fractionDigits,
                     m_engine->base()
                         .unit(icu::MeasureUnit::getPercent())
                         .scale(icu::number::Scale::powerOfTen(2))
                         .precision(Precision::fixedFraction(fractionDigits)))
                 .first;
    }
    UErrorCode status = U_ZERO_ERROR;
    const icu::UnicodeString text = it->second.formatDouble(fraction, status).toString(status);
    return U_SUCCESS(status) ? toQString(text) : QString::number(fraction * 100, 'f', fractionDigits) + u'%';
}

QString Formatting::number(const Decimal& value, int minFractionDigits, int maxFractionDigits) const
{
    minFractionDigits = std::clamp(minFractionDigits, 0, 100);
    // The maximum is never below the minimum; allFractionDigits passes through unclamped and means
    // no upper bound.
    if (maxFractionDigits != allFractionDigits) {
        maxFractionDigits = std::clamp(maxFractionDigits, minFractionDigits, 100);
    }
    const std::lock_guard lock(m_engine->mutex);
    return Engine::format(m_engine->number(minFractionDigits, maxFractionDigits), value);
}

QString Formatting::count(qint64 count, QStringView one, QStringView other) const
{
    // The figure has no fraction digits but is grouped for the locale, so 12345 gives "12,345" in
    // English.
    const QString figure = number(Decimal(static_cast<long long>(count)), 0, 0);
    bool singular = count == 1;
    {
        const std::lock_guard lock(m_engine->mutex);
        // The flag is set even when creation fails, so a failure is not retried and the count
        // falls back to singular only at exactly 1.
        if (!m_engine->pluralRulesMade) {
            m_engine->pluralRulesMade = true;
            UErrorCode status = U_ZERO_ERROR;
            // The rules are English ones whatever the engine's locale: 1 selects "one", while 0
            // and 2 select "other".
            m_engine->pluralRules.reset(icu::PluralRules::forLocale(icu::Locale::getEnglish(), status));
            if (U_FAILURE(status)) {
                m_engine->pluralRules.reset();
            }
        }
        if (m_engine->pluralRules) {
            singular = m_engine->pluralRules->select(static_cast<double>(count)) == UNICODE_STRING_SIMPLE("one");
        }
    }
    QString text = (singular ? one : other).toString();
    // Every "%1" takes the figure: a count of 3 with "%1 items" gives "3 items".
    return text.replace(QStringLiteral("%1"), figure);
}

namespace
{

// The locale's format for a date skeleton (or, `asPattern`, for a pattern as given), made
// once per engine; null where ICU has none. Called with the engine's mutex held.
icu::SimpleDateFormat* dateFormat(std::unique_ptr<icu::DateTimePatternGenerator>& generator,
    const icu::Locale& dateLocale, std::map<std::u16string, std::unique_ptr<icu::SimpleDateFormat>>& dates,
    QStringView skeleton, bool asPattern = false)
{
    std::u16string key(skeleton.utf16(), skeleton.utf16() + skeleton.size());
    if (asPattern) {
        // The prefix keeps a pattern apart from a skeleton of the same text, since each yields a
        // different format.
        key.insert(0, u"pattern:");
    }
    auto it = dates.find(key);
    if (it == dates.end()) {
        UErrorCode status = U_ZERO_ERROR;
        // The generator is made on the first uncached request; if it fails, the next uncached
        // request tries again.
        if (!generator) {
            generator.reset(icu::DateTimePatternGenerator::createInstance(dateLocale, status));
        }
        std::unique_ptr<icu::SimpleDateFormat> format;
        if (U_SUCCESS(status) && generator) {
            const icu::UnicodeString pattern
                = asPattern ? toUnicode(skeleton) : generator->getBestPattern(toUnicode(skeleton), status);
            if (U_SUCCESS(status)) {
                format = std::make_unique<icu::SimpleDateFormat>(pattern, dateLocale, status);
            }
            // A failed format is cached as null, so later calls fall straight to the numeric
            // fallback without asking ICU again.
            if (U_FAILURE(status)) {
                format.reset();
            } else {
                // wallMillis already holds the wall-clock time, and formatting it in GMT prints
                // those fields unchanged.
                format->setTimeZone(*icu::TimeZone::getGMT());
            }
        }
        it = dates.emplace(key, std::move(format)).first;
    }
    return it->second.get();
}

} // namespace

QString Formatting::date(Instant t, const Calendar& calendar, QStringView skeleton) const
{
    return date(t, calendar, skeleton, false);
}

QString Formatting::dateInPattern(Instant t, const Calendar& calendar, QStringView pattern) const
{
    return date(t, calendar, pattern, true);
}

QString Formatting::date(Instant t, const Calendar& calendar, QStringView skeleton, bool asPattern) const
{
    // The wall-clock fields come from our calendar, so the zone rules are the same ones the
    // rest of the program uses; ICU only lays them out, as if in UTC.
    const DateComponents c = calendar.components(t);
    // Whole days times 86400 plus the seconds of the day, in milliseconds: 13:05:00 adds 47100
    // seconds to the day's start.
    const double wallMillis = (static_cast<double>(CivilDate {c.year, c.month, c.day}.days()) * 86400.0
                                  + c.hour * 3600.0 + c.minute * 60.0 + c.second)
        * 1000.0;

    const std::lock_guard lock(m_engine->mutex);
    icu::SimpleDateFormat* format
        = dateFormat(m_engine->patternGenerator, m_engine->dateLocale, m_engine->dates, skeleton, asPattern);
    if (!format) {
        // Without an ICU format, year, month and day are zero-padded to 4, 2 and 2 digits, so year
        // 987 prints as "0987".
        return QStringLiteral("%1-%2-%3")
            .arg(c.year, 4, 10, QChar(u'0'))
            .arg(c.month, 2, 10, QChar(u'0'))
            .arg(c.day, 2, 10, QChar(u'0'));
    }
    icu::UnicodeString text;
    format->format(wallMillis, text);
    return toQString(text);
}

QString Formatting::shortDatePattern() const
{
    const std::lock_guard lock(m_engine->mutex);
    // Empty means not yet made. The fallback is never empty, so the pattern is worked out once per
    // engine.
    if (m_engine->shortDatePattern.isEmpty()) {
        const std::unique_ptr<icu::DateFormat> format(
            icu::DateFormat::createDateInstance(icu::DateFormat::kShort, m_engine->dateLocale));
        const auto* simple = dynamic_cast<const icu::SimpleDateFormat*>(format.get());
        icu::UnicodeString pattern;
        if (simple) {
            simple->toPattern(pattern);
        }
        m_engine->shortDatePattern = simple && !pattern.isEmpty() ? toQString(pattern) : QStringLiteral("y-MM-dd");
    }
    return m_engine->shortDatePattern;
}

QString Formatting::relativeDayDescription(Instant date, Instant now, const Calendar& calendar) const
{
    // Both ends are taken to the start of their day, so the time of day is ignored: 23:00 now and
    // 01:00 the next day give 1, "Tomorrow".
    const int days = calendar.daysBetween(calendar.startOfDay(now), calendar.startOfDay(date));
    if (days == 0) {
        return QStringLiteral("Today");
    }
    if (days == 1) {
        return QStringLiteral("Tomorrow");
    }
    if (days == -1) {
        return QStringLiteral("Yesterday");
    }
    // Seven or more days ahead fall through to the month-and-day form at the end.
    if (days >= 2 && days <= 6) {
        return QStringLiteral("In ") + QString::number(days) + QStringLiteral(" days");
    }
    if (days <= -2) {
        // The negation is done in qint64, so even the lowest int has a positive counterpart.
        return QString::number(-static_cast<qint64>(days)) + QStringLiteral(" days overdue");
    }
    return this->date(date, calendar, monthDaySkeleton);
}

std::optional<Decimal> Formatting::parseAmount(QStringView text) const
{
    return readAmount(text, nullptr);
}

std::optional<Formatting::AmountSize> Formatting::amountSizeProblem(QStringView text) const
{
    // Only size failures set the problem; any other rejection leaves it empty.
    std::optional<AmountSize> problem;
    readAmount(text, &problem);
    return problem;
}

std::optional<Decimal> Formatting::readAmount(QStringView text, std::optional<AmountSize>* sizeProblem) const
{
    const Engine& e = *m_engine;
    // Compatibility form: full-width digits and signs become ASCII, no-break spaces plain spaces.
    const QString input = withoutDirectionMarks(text.toString().normalized(QString::NormalizationForm_KC)).trimmed();
    QStringView rest(input);

    bool negative = false;
    // One leading sign is accepted: an ASCII hyphen, U+2212 or the locale's minus makes the value
    // negative, while a plus is dropped.
    if (rest.startsWith(u'-') || rest.startsWith(QChar(0x2212))) {
        negative = true;
        rest = rest.mid(1);
    } else if (!e.minusSign.isEmpty() && rest.startsWith(e.minusSign)) {
        negative = true;
        rest = rest.mid(e.minusSign.size());
    } else if (rest.startsWith(u'+')) {
        rest = rest.mid(1);
    }
    // Trimmed again, so "- 5" reads as -5.
    rest = rest.trimmed();

    // Where the locale groups with U+2019, a typed ASCII apostrophe groups too.
    const bool groupsWithApostrophe = e.groupingSeparator == QStringView(u"\u2019");
    std::string integerDigits;
    std::string fractionDigits;
    std::vector<int> groups; // lengths of the integer groups closed by a grouping separator
    int currentGroup = 0;
    bool inFraction = false;
    qsizetype i = 0;
    while (i < rest.size()) {
        const QChar c = rest[i];
        if (c.isDigit()) {
            // digitValue maps any Unicode decimal digit to 0–9, so digits of other scripts are
            // read as well.
            const char digit = static_cast<char>('0' + c.digitValue());
            if (inFraction) {
                fractionDigits += digit;
            } else {
                integerDigits += digit;
                ++currentGroup;
            }
            ++i;
            continue;
        }
        // Only digits may follow the decimal separator: a second separator or a group mark rejects
        // the text.
        if (inFraction) {
            return std::nullopt;
        }
        const QStringView at = rest.mid(i);
        if (at.startsWith(e.decimalSeparator)) {
            inFraction = true;
            i += e.decimalSeparator.size();
        } else if (e.acceptsPointAsDecimal && c == u'.') {
            inFraction = true;
            ++i;
        } else if (at.startsWith(e.groupingSeparator) || (groupsWithApostrophe && c == u'\'')) {
            // A group mark with no digits before it, as in ",123" or "1,,234", rejects the text.
            if (currentGroup == 0) {
                return std::nullopt;
            }
            groups.push_back(currentGroup);
            currentGroup = 0;
            i += c == u'\'' ? 1 : e.groupingSeparator.size();
        } else {
            return std::nullopt;
        }
    }
    if (integerDigits.empty() && fractionDigits.empty()) {
        return std::nullopt;
    }
    if (!groups.empty()) {
        // "1,234" and "12,34,567" (Indian grouping) are grouped numbers; "1,5" is a typo.
        if (currentGroup != e.primaryGroupSize || groups.front() > e.secondaryGroupSize) {
            return std::nullopt;
        }
        for (std::size_t g = 1; g < groups.size(); ++g) {
            if (groups[g] != e.secondaryGroupSize) {
                return std::nullopt;
            }
        }
    }

    if (Decimal::significantDigits(integerDigits, fractionDigits) > static_cast<std::size_t>(Decimal::maxDigits)) {
        // If the integer digits alone exceed the limit, the amount is too large; otherwise only
        // its fraction is too long.
        if (sizeProblem) {
            *sizeProblem = Decimal::significantDigits(integerDigits, {}) > static_cast<std::size_t>(Decimal::maxDigits)
                ? AmountSize::tooLarge
                : AmountSize::tooManyDigits;
        }
        return std::nullopt;
    }

    std::string plain = negative ? "-" : "";
    // The value is rebuilt in ASCII for Decimal::parse, and an empty integer part becomes "0", so
    // ".5" reads "0.5".
    plain += integerDigits.empty() ? "0" : integerDigits;
    if (!fractionDigits.empty()) {
        plain += '.';
        plain += fractionDigits;
    }
    const std::optional<Decimal> value = Decimal::parse(std::string_view(plain));
    if (value && !LibraryJson::isStorable(*value)) {
        // At most 38 digits in all, so only a tiny fraction lies outside.
        if (sizeProblem) {
            *sizeProblem = AmountSize::tooManyDigits;
        }
        return std::nullopt;
    }
    return value;
}

double Formatting::clampedFraction(double fraction, double low, double high)
{
    // NaN compares false with every bound, so it is turned to 0 before clamping.
    if (std::isnan(fraction)) {
        fraction = 0;
    }
    return std::clamp(fraction, low, high);
}

int Formatting::wholePercent(double fraction)
{
    // The bounds are in fraction units, so the product with 100 stays within int: 1e10 is held at
    // about 21474836.47 and gives 2147483647. trunc goes toward zero, so -0.129 gives -12.
    constexpr double lowest = std::numeric_limits<int>::min() / 100.0;
    constexpr double highest = std::numeric_limits<int>::max() / 100.0;
    return static_cast<int>(std::trunc(clampedFraction(fraction, lowest, highest) * 100.0));
}

} // namespace tobaru
