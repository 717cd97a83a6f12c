#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

namespace tobaru
{

// One month's income and net spending, each rounded to cents.
struct MonthlyCashFlow {
    // The month's first instant in the calendar the flow was computed with.
    Instant month;
    Decimal income;
    // Net spending as a positive number (refunds lower it).
    Decimal expenses;

    Instant id() const { return month; }
    Decimal net() const { return income - expenses; }

    friend bool operator==(const MonthlyCashFlow&, const MonthlyCashFlow&) = default;
};

size_t qHash(const MonthlyCashFlow& flow, size_t seed = 0);

} // namespace tobaru
