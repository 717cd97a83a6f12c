#include "kit/Appearance.h"
#include "ColorSchemePreference.h"
#include "kit/Color.h"

#include <QDBusVariant>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// WCAG contrast ratio of two opaque colours.
double contrast(const QColor& a, const QColor& b)
{
    const auto luminance = [](const QColor& c) {
        const auto channel = [](double v) { return v <= 0.03928 ? v / 12.92 : std::pow((v + 0.055) / 1.055, 2.4); };
        return 0.2126 * channel(c.redF()) + 0.7152 * channel(c.greenF()) + 0.0722 * channel(c.blueF());
    };
    const double la = luminance(a);
    const double lb = luminance(b);
    return (std::max(la, lb) + 0.05) / (std::min(la, lb) + 0.05);
}

} // namespace

TEST(AppearanceTest, BothSchemesKeepTextReadableAndSelectInTheAccentColour)
{
    for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::light ? "light" : "dark");
        const QPalette p = Appearance::palette(scheme);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::Text), p.color(QPalette::Base)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::ButtonText), p.color(QPalette::Button)), 7.0);
        EXPECT_GE(contrast(p.color(QPalette::Active, QPalette::HighlightedText),
                      p.color(QPalette::Active, QPalette::Highlight)),
            3.0);
        EXPECT_EQ(p.color(QPalette::Active, QPalette::Highlight), Color::blue());
        // Disabled text is fainter than enabled text, yet still there.
        const double enabled = contrast(p.color(QPalette::Active, QPalette::WindowText), p.color(QPalette::Window));
        const double disabled = contrast(p.color(QPalette::Disabled, QPalette::WindowText), p.color(QPalette::Window));
        EXPECT_LT(disabled, enabled);
        EXPECT_GT(disabled, 1.8);
    }
    const bool darkIsDark = Appearance::palette(Appearance::Scheme::dark).color(QPalette::Window).lightnessF() < 0.3;
    EXPECT_TRUE(darkIsDark);
}

TEST(AppearanceTest, ThePortalsColourSchemeValueIsRead)
{
    using Scheme = ColorSchemePreference::Scheme;
    struct Case {
        QVariant value;
        Scheme scheme;
    };
    const Case cases[] = {
        {QVariant::fromValue(QDBusVariant(QVariant::fromValue(QDBusVariant(1u)))), Scheme::dark},
        {QVariant::fromValue(QDBusVariant(2u)), Scheme::light},
        {QVariant(0u), Scheme::none},
        {QVariant(7u), Scheme::none},
        {QVariant(QStringLiteral("dark")), Scheme::none},
        {QVariant(), Scheme::none},
    };
    for (const Case& c : cases) {
        EXPECT_EQ(ColorSchemePreference::fromPortalValue(c.value), c.scheme) << c.value.typeName();
    }
}
