/*
 * Checks that each cleared state gives the badge one symbol, one colour and one help text, and
 * that the badge shows that symbol and nothing else. The colours sit in their own array, matched
 * to the cases by index, so both arrays must stay in the same order. The picture is compared pixel
 * for pixel with what Icons::pixmap draws at the badge's font height and device pixel ratio, so a
 * change to the badge's size rule breaks the comparison.
 */
#include "kit/ClearedBadge.h"
#include "kit/Color.h"
#include "kit/Icons.h"

#include <QImage>

#include <gtest/gtest.h>

using namespace tobaru;

TEST(ClearedBadgeTest, OneSymbolColourAndHelpTextPerState)
{
    struct Case {
        ClearedState state;
        const char* symbol;
        const char* help;
    };
    const Case cases[] = {
        {ClearedState::uncleared, "circle", "Uncleared"},
        {ClearedState::cleared, "checkmark.circle", "Cleared"},
        {ClearedState::reconciled, "checkmark.circle.fill", "Reconciled"},
    };
    ClearedBadge badge;
    const QPalette palette = badge.palette();
    // Uncleared takes its colour from the badge's palette, through the control edge, while the
    // other two states use fixed colours; the palette is read once, before any state is set.
    const QColor expectedColors[] = {Color::controlEdge(palette), Color::blue(), Color::green()};
    for (std::size_t i = 0; i < std::size(cases); ++i) {
        const Case& c = cases[i];
        badge.setState(c.state);
        EXPECT_EQ(ClearedBadge::symbolName(c.state).toStdString(), c.symbol);
        EXPECT_EQ(ClearedBadge::color(c.state, palette), expectedColors[i]);
        EXPECT_EQ(badge.toolTip().toStdString(), c.help);
        EXPECT_EQ(badge.accessibleName().toStdString(), c.help);
        EXPECT_TRUE(badge.text().isEmpty()) << "a symbol and nothing else";
        // The shown picture is that symbol in that colour.
        const QPixmap shown = badge.pixmap();
        // Built with the arguments the badge is expected to use itself: the symbol name, the font
        // height in pixels, the state's colour and the device pixel ratio.
        const QImage expected = Icons::pixmap(
            QString::fromLatin1(c.symbol), badge.fontMetrics().height(), expectedColors[i], badge.devicePixelRatioF())
                                    .toImage();
        EXPECT_EQ(shown.toImage(), expected) << c.symbol;
    }
}
