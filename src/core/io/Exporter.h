#pragma once

#include "money/Decimal.h"

#include <QString>

namespace tobaru
{

// The text forms of exported data.
class Exporter
{
public:
    Exporter() = delete;

    // An amount as a plain number: rounded to cents (halves away from zero), a point before
    // any decimals, a leading "-" when negative, and no grouping, currency sign or trailing
    // zeros (12.50 is "12.5", 3.00 is "3", -0.125 is "-0.13").
    static QString plain(const Decimal& amount);
};

} // namespace tobaru
