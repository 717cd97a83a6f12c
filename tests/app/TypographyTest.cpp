#include "kit/Typography.h"

#include <QApplication>
#include <gtest/gtest.h>

using namespace tobaru;

TEST(TypographyTest, SmallStylesStayLegibleWhateverTheDesktopFont)
{
    const QFont saved = QApplication::font();
    struct Case {
        double body;
        double caption;
        double title2;
    };
    const Case cases[] = {
        {13, 10, 17}, // the size the styles were drawn against
        {9, 9, 9 * 17.0 / 13}, // a common desktop default: captions are no smaller than 9 pt
        {12, 9.230769, 12 * 17.0 / 13}, {7, 7, 7 * 17.0 / 13}, // a body smaller still: no style outgrows it
    };
    for (const Case& c : cases) {
        QFont body = saved;
        body.setPointSizeF(c.body);
        QApplication::setFont(body);
        EXPECT_NEAR(Typography::caption().pointSizeF(), c.caption, 0.01) << c.body;
        EXPECT_GE(Typography::callout().pointSizeF(), Typography::caption().pointSizeF()) << c.body;
        EXPECT_NEAR(Typography::title2().pointSizeF(), c.title2, 0.01) << c.body;
    }
    QApplication::setFont(saved);
}
