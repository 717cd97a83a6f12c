/*
 * Wrapping any text with ActionText::literal must make ActionText::shown give it back unchanged,
 * stray and doubled ampersands included, while plain "&File" loses its marker.
 */
#include "kit/ActionText.h"

#include <gtest/gtest.h>

using namespace tobaru;

TEST(ActionTextTest, LiteralTextsShowAsWritten)
{
    for (const char* text : {"Bills & Income", "&&", "A&", "&Rent &&& more", "", "Plain"}) {
        const QString written = QString::fromUtf8(text);
        EXPECT_EQ(ActionText::shown(ActionText::literal(written)), written) << text;
    }
    EXPECT_EQ(ActionText::shown(QStringLiteral("&File")), "File");
}
