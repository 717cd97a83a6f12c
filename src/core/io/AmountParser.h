#pragma once

#include "money/Decimal.h"

#include <QStringView>

#include <optional>

namespace tobaru
{

// Statement amounts as banks write them: signs as a leading or trailing minus (also U+2212),
// parentheses or a DR suffix, a CR suffix, currency symbols and spaces, and either a period or
// a comma as the decimal separator.
class AmountParser
{
public:
    AmountParser() = delete;

    // The signed amount, exactly as written, or none when the text holds no readable number.
    //
    // Separators: with both a period and a comma, the one written last is the decimal
    // separator ("1.234,56" and "1,234.56" are both 1234.56). A comma alone is a decimal comma
    // when one or two digits follow it ("12,5" is 12.5) and grouping when three do ("1,234" is
    // 1234). Two or more periods with no comma read as nothing.
    //
    // An exponent written right after the digits ("1e5", "2.5E-3", "1e1200") scales them as
    // written. A number too large (or too small) for any Decimal, or with more significant digits
    // than one keeps (Decimal::significantDigits), reads as one beyond what a library file holds
    // (LibraryJson::isStorable), of its sign, so the statement reader leaves it out and counts it
    // with the other amounts too large rather than passing it over unseen or changing its digits.
    static std::optional<Decimal> parse(QStringView text);
};

} // namespace tobaru
