#include "frame/AppState.h"
#include "frame/ActiveSheet.h"

#include <gtest/gtest.h>

using namespace tobaru;

// Offered sheets wait while the library is being replaced, until every replacement under way has
// ended: one that ends doesn't free them under another still going.
TEST(AppStateTest, OfferedSheetsWaitUntilEveryReplacementHasEnded)
{
    AppState state(false);
    state.beginReplacingLibrary();
    state.beginReplacingLibrary();
    state.offerSheet(ActiveSheet::newAccount());
    state.endReplacingLibrary();
    EXPECT_EQ(state.sheet(), std::nullopt) << "a replacement is still under way";
    state.endReplacingLibrary();
    EXPECT_EQ(state.sheet(), ActiveSheet::newAccount());
}
