#include "AmountParser.h"

#include "io/StatementText.h"

#include <string>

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
    // of space are dropped.
    std::string kept;
    kept.reserve(static_cast<std::size_t>(rest.size()));
    for (const QChar c : rest) {
        const char16_t u = c.unicode();
        if ((u >= u'0' && u <= u'9') || u == u'.' || u == u',') {
            kept.push_back(static_cast<char>(u));
        } else if (isMinus(c)) {
            kept.push_back('-');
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
    const std::optional<Decimal> value = Decimal::parse(std::string_view(number));
    if (!value) {
        return std::nullopt;
    }
    return negative ? -*value : *value;
}

} // namespace tobaru
