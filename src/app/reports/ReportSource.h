#pragma once

#include "kit/Formatting.h"
#include "money/Calendar.h"
#include "money/Instant.h"

namespace tobaru
{

class LibraryIndex;

// What one drawing of a report reads: the index, the report's period, the "Group Subcategories"
// choice, and the user's calendar and locale. The index must outlive the source.
struct ReportSource {
    const LibraryIndex& index;
    DateInterval interval;
    bool rollUp = true;
    Calendar calendar;
    Formatting formatting;
};

} // namespace tobaru
