#pragma once

#include "model/Library.h"

#include <QString>

namespace tobaru
{

// Ready-made libraries.
class SampleData
{
public:
    SampleData() = delete;

    // A new library in `currencyCode` (not checked) holding the default category tree and
    // nothing else: what a new user starts with.
    static Library emptyLibrary(const QString& currencyCode);
};

} // namespace tobaru
