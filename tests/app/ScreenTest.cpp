/*
 * Checks that many stale marks on a shown Screen become one refresh on the next event pass. A
 * hidden Screen stays stale without refreshing and refreshes as soon as it is shown, not on a
 * later pass.
 */
#include "frame/Screen.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

class CountingScreen : public Screen
{
public:
    int refreshes = 0;

protected:
    // Counts refreshes instead of redrawing, so the test sees exactly how many ran.
    void refresh() override { ++refreshes; }
};

} // namespace

TEST(ScreenTest, ABurstOfChangesRefreshesOnceAndAHiddenScreenWaitsUntilShown)
{
    CountingScreen screen;
    screen.show();
    for (int i = 0; i < 50; ++i) {
        screen.markStale();
    }
    EXPECT_EQ(screen.refreshes, 0) << "never inside the change itself";
    QApplication::processEvents();
    EXPECT_EQ(screen.refreshes, 1);
    QApplication::processEvents();
    EXPECT_EQ(screen.refreshes, 1);

    screen.hide();
    screen.markStale();
    screen.markStale();
    QApplication::processEvents();
    EXPECT_EQ(screen.refreshes, 1);
    EXPECT_TRUE(screen.isStale());
    screen.show();
    EXPECT_EQ(screen.refreshes, 2) << "refreshed before it is drawn";
    QApplication::processEvents();
    EXPECT_EQ(screen.refreshes, 2);
}
