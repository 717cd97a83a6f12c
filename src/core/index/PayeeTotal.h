#pragma once

#include "money/Decimal.h"

#include <QString>

namespace tobaru
{

// One payee's net spending over a period, rounded to cents.
struct PayeeTotal {
    QString payee;
    Decimal total;

    friend bool operator==(const PayeeTotal&, const PayeeTotal&) = default;
};

size_t qHash(const PayeeTotal& total, size_t seed = 0);

} // namespace tobaru
