#pragma once

#include "io/QuickenImport.h"
#include "model/Library.h"
#include "money/Calendar.h"
#include "money/Instant.h"

namespace tobaru
{

// Brings what was read from the other program's data file into a library.
//
// Replacing puts the import in place of the library's contents (reminders, budget and goals are
// emptied; the currency is the import's when it has one). Merging adds the imported accounts
// and their history beside the existing ones, reuses categories with the same path and
// securities with the same symbol (ignoring letter case), and changes nothing that exists except
// the price history of a reused security. An account whose name is taken gets " (Quicken)".
//
// Applying is idempotent for entities: an account, category, transaction, security or
// investment entry whose id the library already holds is never added a second time.
class QuickenImportMerge
{
public:
    QuickenImportMerge() = delete;

    // `now` and `calendar` are those of the library index the existing category paths come from.
    static void apply(
        Library& library, const QuickenImport& import, bool replacing, Instant now, const Calendar& calendar);
};

} // namespace tobaru
