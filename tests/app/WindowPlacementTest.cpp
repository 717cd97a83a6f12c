/*
 * Tests window placement. Two table-driven tests check WindowPlacement's pure rules: fitting a
 * wanted size into a screen's available area, and centring a frame over a window while keeping it
 * on the screen. Two fixture tests then start the app on a screen of a set size and check that the
 * main window and Settings lie wholly within the primary screen's available area. When the run is
 * not on a screen of that size, they return through expectPassesOnOwnScreen instead.
 */
#include "OwnScreen.h"
#include "Settle.h"
#include "ShellFixture.h"

#include "kit/WindowPlacement.h"
#include "settings/SettingsView.h"
#include "settings/SettingsWindow.h"
#include "shell/MainWindow.h"

#include <QGuiApplication>
#include <QScreen>
#include <QTest>

using namespace tobaru;
using events::settle;

namespace
{

// Formats a rect for trace output as "x,y w×h", e.g. "0,28 1024×740".
std::string text(QRect r)
{
    return std::to_string(r.x()) + "," + std::to_string(r.y()) + " " + std::to_string(r.width()) + "×"
        + std::to_string(r.height());
}

QRect screenArea()
{
    return QGuiApplication::primaryScreen()->availableGeometry();
}

class WindowPlacementTest : public ShellFixture
{
};

} // namespace

TEST(WindowPlacementRulesTest, AWindowFitsItsScreenButNeverShrinksBelowItsLeast)
{
    const QSize wanted(1280, 820);
    const QSize least(980, 620);
    const QMargins frame(4, 36, 4, 4);
    struct Case {
        QRect available;
        QSize expected;
    };
    // Worked numbers: a 1280×820 area less the frame's 8 px of width and 40 px of height leaves
    // 1272×780. An 800×600 area would leave 792×560, which is below least, so least is expected.
    const Case cases[] = {
        {QRect(0, 0, 1920, 1080), wanted},
        {QRect(0, 0, 1280, 820), QSize(1272, 780)},
        {QRect(0, 0, 1024, 768), QSize(1016, 728)},
        {QRect(0, 28, 1024, 740), QSize(1016, 700)},
        {QRect(0, 0, 800, 600), least},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(text(c.available));
        EXPECT_EQ(WindowPlacement::fittedSize(wanted, least, frame, c.available), c.expected);
    }
}

TEST(WindowPlacementRulesTest, AFrameIsCentredOverItsWindowAndKeptOnTheScreen)
{
    const QRect screen(0, 0, 1024, 768);
    struct Case {
        const char* what;
        QSize frame;
        QRect over;
        QPoint expected;
    };
    // Centred: x = 100 + (800 − 528) / 2 = 236, y = 100 + (600 − 400) / 2 = 200. Over a window at
    // x 600 the centred x is 736, whose right edge would pass 1024, so it is held at 1024 − 528 =
    // 496.
    const Case cases[] = {
        {"centred over the window", QSize(528, 400), QRect(100, 100, 800, 600), QPoint(236, 200)},
        {"held off the right edge", QSize(528, 400), QRect(600, 100, 800, 600), QPoint(496, 200)},
        {"held off the bottom", QSize(528, 700), QRect(0, 400, 1024, 700), QPoint(248, 68)},
        {"held off the top left", QSize(528, 400), QRect(-600, -500, 800, 600), QPoint(0, 0)},
        {"larger than the screen keeps its title bar in view", QSize(1100, 900), QRect(0, 0, 1024, 768), QPoint(0, 0)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        EXPECT_EQ(WindowPlacement::centredOver(c.frame, c.over, screen), c.expected);
    }
}

// With no size remembered, the main window opens whole on a small screen, title bar included.
TEST_F(WindowPlacementTest, TheMainWindowOpensWithinA1024By768Screen)
{
    const QSize screen(1024, 768);
    if (!onOwnScreen(screen)) {
        return expectPassesOnOwnScreen(screen);
    }
    // Confirms the available area really is 1024×768, so the containment check below means what
    // the test name says.
    ASSERT_EQ(screenArea().size(), screen);
    TobaruApp& app = startWithSample();
    MainWindow* window = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(window));
    settle();
    EXPECT_TRUE(screenArea().contains(window->frameGeometry())) << text(window->frameGeometry());
    EXPECT_GE(window->width(), window->minimumWidth());
    EXPECT_GE(window->height(), window->minimumHeight());
}

// Settings opens centred over the main window, and stays on a laptop's 900 px screen whichever
// tab makes it tallest.
TEST_F(WindowPlacementTest, SettingsOpensOverTheMainWindowAndStaysOnA1440By900Screen)
{
    const QSize screen(1440, 900);
    if (!onOwnScreen(screen)) {
        return expectPassesOnOwnScreen(screen);
    }
    TobaruApp& app = startWithSample();
    MainWindow* main = app.mainWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(main));
    // The main window off the middle, as a person leaves it.
    main->move(screenArea().topLeft() + QPoint(300, 40));
    settle();
    app.showSettings();
    SettingsWindow* settings = app.settingsWindow();
    ASSERT_TRUE(QTest::qWaitForWindowExposed(settings));
    settle();
    // The horizontal offset may be off by 1 px because halving odd widths rounds.
    const QPoint offCentre = settings->frameGeometry().center() - main->frameGeometry().center();
    EXPECT_LE(std::abs(offCentre.x()), 1) << text(settings->frameGeometry()) << " over " << text(main->frameGeometry());
    // Vertically, Settings may instead be pushed up against the screen's bottom edge rather than
    // centred.
    const bool heldOnScreen = settings->frameGeometry().bottom() == screenArea().bottom();
    EXPECT_TRUE(std::abs(offCentre.y()) <= 1 || heldOnScreen) << text(settings->frameGeometry());

    SettingsView* view = settings->view();
    // Two rounds revisit each tab after the others have resized the window, so shrinking back is
    // checked as well as growing.
    for (int round = 0; round < 2; ++round) {
        for (int tab = 0; tab < view->count(); ++tab) {
            SCOPED_TRACE(view->tabText(tab).toStdString());
            view->setCurrentIndex(tab);
            // Waits for layout and then settles, so frameGeometry reflects the newly shown tab's
            // size.
            events::untilLaidOut();
            settle();
            EXPECT_TRUE(screenArea().contains(settings->frameGeometry())) << text(settings->frameGeometry());
        }
    }
}
