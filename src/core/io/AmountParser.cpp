#include "AmountParser.h"

#include "io/StatementText.h"

#include <algorithm>
#include <cstdint>
#include <string>
#include <string_view>

namespace tobaru
{

namespace
{

constexpr char16_t minusSign = u'\u2212';

bool endsWithLetters(QStringView text, char16_t first, char16_t second)
{
    return text.size() >= 2 && QChar::toUpper(text[text.size() - 2].unicode()) == first
        && QChar::toUpper(text[text.size() - 1].unicode()) == second;
}

bool isMinus(QChar c)
{
    return c == u'-' || c == minusSign;
}

bool isAsciiDigit(QChar c)
{
    return c.unicode() >= u'0' && c.unicode() <= u'9';
}

bool isExponentSign(QChar c)
{
    return c == u'+' || isMinus(c);
}

// For a well-formed number that Decimal refused for its size: a stand-in of the same side of one
// that no library file holds, so the statement reader counts the line with the other amounts
// too large. None for text that is not a number (a minus sign inside the digits).
std::optional<Decimal> beyondRange(std::string_view number)
{
    const std::size_t exponentAt = number.find('e');
    const std::string_view digits = number.substr(0, exponentAt);
    if (digits.find('-') != std::string_view::npos || digits.find_first_of("123456789") == std::string_view::npos) {
        return std::nullopt;
    }
    // Where the first significant digit stands: its power of ten, give or take the exponent.
    const std::size_t point = std::min(digits.find('.'), digits.size());
    const std::size_t first = digits.find_first_of("123456789");
    std::int64_t magnitude
        = first < point ? static_cast<std::int64_t>(point - first) : -static_cast<std::int64_t>(first - point);
    if (exponentAt != std::string_view::npos) {
        std::string_view written = number.substr(exponentAt + 1);
        const bool down = !written.empty() && written.front() == '-';
        written.remove_prefix(down ? 1 : 0);
        std::int64_t shift = 0;
        for (const char c : written) {
            shift = std::min<std::int64_t>(shift * 10 + (c - '0'), 1'000'000'000);
        }
        magnitude += down ? -shift : shift;
    }
    return magnitude > 0 ? Decimal::fromParts(1, Decimal::maxExponent) : Decimal::fromParts(1, Decimal::minExponent);
}

} // namespace

std::optional<Decimal> AmountParser::parse(QStringView text)
{
    QStringView rest = StatementText::trimmed(text);
    if (rest.isEmpty()) {
        return std::nullopt;
    }
    bool negative = false;
    if (rest.size() >= 2 && rest.front() == u'(' && rest.back() == u')') {
        rest = rest.sliced(1, rest.size() - 2);
        negative = true;
    }
    if (!rest.isEmpty() && isMinus(rest.back())) {
        rest.chop(1);
        negative = true;
    }
    if (endsWithLetters(rest, u'D', u'R')) {
        rest.chop(2);
        negative = true;
    }
    if (endsWithLetters(rest, u'C', u'R')) {
        rest.chop(2);
    }

    // Only digits, separators and minus signs survive; currency symbols, letters and every kind
    // of space are dropped. An "e" or "E" between a digit and an exponent's digits (1e5, 2.5E-3)
    // is kept: dropping it would read other digits (1e1200 as 11200).
    std::string kept;
    kept.reserve(static_cast<std::size_t>(rest.size()));
    std::optional<std::string> exponent;
    for (qsizetype i = 0; i < rest.size(); ++i) {
        const QChar c = rest[i];
        const char16_t u = c.unicode();
        const bool isDigit = u >= u'0' && u <= u'9';
        if (exponent) {
            if (isDigit) {
                exponent->push_back(static_cast<char>(u));
            } else if (u == u'.' || u == u',' || isMinus(c)) {
                // Separators or signs after an exponent's digits: no number at all.
                return std::nullopt;
            }
            continue;
        }
        if (isDigit || u == u'.' || u == u',') {
            kept.push_back(static_cast<char>(u));
        } else if (isMinus(c)) {
            kept.push_back('-');
        } else if ((u == u'e' || u == u'E') && i > 0 && isAsciiDigit(rest[i - 1])) {
            const qsizetype digitAt = i + 1 < rest.size() && isExponentSign(rest[i + 1]) ? i + 2 : i + 1;
            if (digitAt < rest.size() && isAsciiDigit(rest[digitAt])) {
                exponent = digitAt == i + 2 && rest[i + 1] != u'+' ? "e-" : "e";
                i = digitAt - 1;
            }
        }
    }
    if (!kept.empty() && kept.front() == '-') {
        kept.erase(0, 1);
        negative = !negative;
    }

    const std::size_t lastComma = kept.rfind(',');
    const std::size_t lastPeriod = kept.rfind('.');
    std::string number;
    number.reserve(kept.size());
    if (lastComma != std::string::npos) {
        const bool commaIsDecimal = lastPeriod != std::string::npos
            ? lastComma > lastPeriod
            : (kept.find(',') == lastComma ? kept.size() - lastComma - 1 <= 2 && kept.size() - lastComma - 1 >= 1
                                           : kept.size() - lastComma - 1 == 2);
        for (std::size_t i = 0; i < kept.size(); ++i) {
            const char c = kept[i];
            if (c == ',') {
                if (commaIsDecimal && i == lastComma) {
                    number.push_back('.');
                }
            } else if (c == '.' && commaIsDecimal) {
                // Periods before a decimal comma group thousands.
            } else {
                number.push_back(c);
            }
        }
    } else {
        number = std::move(kept);
    }
    if (number.empty() || number.find('.') != number.rfind('.')) {
        return std::nullopt;
    }
    // Digits past what a Decimal keeps would be rounded into other digits: counted as the amount
    // field counts them, such a number stands for one no library holds, as a number too large does.
    const std::size_t point = std::min(number.find('.'), number.size());
    const std::string_view written(number);
    const bool tooManyDigits
        = Decimal::significantDigits(written.substr(0, point), written.substr(std::min(point + 1, number.size())))
        > static_cast<std::size_t>(Decimal::maxDigits);
    if (exponent) {
        number += *exponent;
    }
    std::optional<Decimal> value = tooManyDigits ? std::nullopt : Decimal::parse(std::string_view(number));
    if (!value) {
        value = beyondRange(number);
        if (!value) {
            return std::nullopt;
        }
    }
    return negative ? -*value : *value;
}

} // namespace tobaru
