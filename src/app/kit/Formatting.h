#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

#include <QLocale>
#include <QString>
#include <QStringView>

#include <memory>
#include <optional>

namespace tobaru
{

class Calendar;

// Locale-aware text for money, percentages and dates, and the reverse for amounts the user
// types. Amounts reach ICU as their exact decimal text, never as doubles, so what is shown is
// the stored value rounded once, for display only (plain rounding, halves away from zero).
//
// Copies are cheap and share one set of cached ICU formatters per locale; safe to use from
// any thread.
class Formatting
{
public:
    // Date skeletons (the locale orders the fields and adds its own punctuation).
    static constexpr QStringView monthDaySkeleton = u"MMMd"; // Mar 5
    static constexpr QStringView monthYearSkeleton = u"yMMMM"; // March 2026
    static constexpr QStringView abbreviatedDateSkeleton = u"yMMMd"; // Mar 5, 2026
    static constexpr QStringView numericDateSkeleton = u"yMd"; // 3/5/2026

    // Passed as maxFractionDigits: show every fraction digit the value has.
    static constexpr int allFractionDigits = -1;

    // The user's locale (the default QLocale).
    Formatting();
    explicit Formatting(const QLocale& locale);

    // The ICU locale id in use ("fr_CA").
    QString localeName() const;
    // Whether two format alike: copies, or made for one locale.
    bool operator==(const Formatting& other) const = default;

    // The amount as currency: the locale's symbol placement, grouping and minus sign, and the
    // currency's usual fraction digits (two for CAD, none for JPY). An unknown but well-formed
    // code shows as itself ("XYZ 1.00"); anything that is not three ASCII letters gives the
    // plain number with two fraction digits.
    QString currency(const Decimal& amount, QStringView currencyCode) const;
    // The short form for tight spaces, with the locale's thousand, million and billion
    // abbreviations and one to three significant digits ("$1.23M", "1,23 G$"); past the
    // locale's largest abbreviation, in scientific form ("$1.23E19") rather than padded with
    // zeros that would read as the figure's digits.
    QString compactCurrency(const Decimal& amount, QStringView currencyCode) const;
    // A fraction as a percentage, 1 meaning 100 % ("46%", "46 %"). A fraction that is not a
    // finite number, or beyond ±maxPercentFraction, is clamped first (NaN reads as 0).
    QString percent(double fraction, int fractionDigits = 0) const;
    static constexpr double maxPercentFraction = 1e12;
    // A grouped number without currency symbol: at least minFractionDigits, at most
    // maxFractionDigits (allFractionDigits: every digit the value has, never rounded).
    QString number(const Decimal& value, int minFractionDigits, int maxFractionDigits = allFractionDigits) const;
    // A count in words: `one` where English plural rules take `count` as one ("1 transaction
    // found"), `other` otherwise, with "%1" in either replaced by the count, grouped as the
    // locale groups numbers ("1,204 transactions found"). The words are English in every locale,
    // so their form follows English grammar.
    QString count(qint64 count, QStringView one, QStringView other) const;

    // The wall-clock date of t in the calendar's zone, laid out by the locale for a skeleton
    // such as monthDaySkeleton. Always the Gregorian calendar.
    QString date(Instant t, const Calendar& calendar, QStringView skeleton) const;
    // The locale's short date style, in ICU's pattern letters ("M/d/yy", "y-MM-dd").
    QString shortDatePattern() const;
    // The date laid out by an ICU pattern ("MM/dd/y"), in this locale's words.
    QString dateInPattern(Instant t, const Calendar& calendar, QStringView pattern) const;
    // "Today", "Tomorrow", "Yesterday", "In 3 days", "4 days overdue", or beyond six days
    // ahead the month and day ("Mar 12"), counting calendar days from now's day.
    QString relativeDayDescription(Instant date, Instant now, const Calendar& calendar) const;

    // What the user typed as an amount in this locale, exactly: the locale's decimal
    // separator (or "." where the locale neither uses it nor groups with it), its grouping
    // separator between well-placed groups only ("1,5" is not 15 in English), a leading "-",
    // "−" (U+2212) or "+", any Unicode decimal digits and full-width forms. No value for
    // anything else, including more than 38 significant digits.
    std::optional<Decimal> parseAmount(QStringView text) const;
    // Why parseAmount refuses a text written as a number in this locale: its whole part has more
    // than 38 digits (so no library holds it), or it has more than 38 significant digits in all
    // (or is too small to store). None when it reads, and for text that is no number at all.
    enum class AmountSize { tooLarge, tooManyDigits };
    std::optional<AmountSize> amountSizeProblem(QStringView text) const;

    // The fraction held to [low, high], NaN reading as 0: safe to scale and convert.
    static double clampedFraction(double fraction, double low, double high);
    // fraction × 100 cut toward zero, clamped to the int range first (0.857 gives 85, NaN 0).
    static int wholePercent(double fraction);

private:
    std::optional<Decimal> readAmount(QStringView text, std::optional<AmountSize>* sizeProblem) const;
    QString date(Instant t, const Calendar& calendar, QStringView skeleton, bool asPattern) const;

    struct Engine;
    std::shared_ptr<Engine> m_engine;
};

} // namespace tobaru
