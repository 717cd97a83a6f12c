/*
 * Checks the Icons kit that turns symbol names into bundled SVG drawings. Each name the screens
 * and data use must map to its own resource under :/symbols/, load as valid SVG, and paint in the
 * requested colour, and the known set must hold those names and no others. Names outside it,
 * path-like ones included, fall back to the unknown placeholder and get no theme name. The last
 * tests check that filled symbols keep transparent cut-outs, which names have a standard theme
 * icon, and that an icon takes its colours from the palette each time it is drawn.
 */
#include "kit/Icons.h"
#include "model/AccountType.h"
#include "model/InvestmentAction.h"

#include <QFile>
#include <QGuiApplication>
#include <QIcon>
#include <QImage>
#include <QPalette>
#include <QSvgRenderer>

#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// Every symbol name the screens and the data use: account types, investment actions, goal
// icons, sidebar items, cards, toolbars, alerts, gate and settings screens.
const char* const usedNames[] = {
    "airplane",
    "arrow.clockwise",
    "arrow.down.circle",
    "arrow.down.circle.fill",
    "arrow.down.right",
    "arrow.down.to.line",
    "arrow.left.arrow.right",
    "arrow.left.arrow.right.circle",
    "arrow.left.arrow.right.circle.fill",
    "arrow.triangle.2.circlepath",
    "arrow.up.circle",
    "arrow.up.circle.fill",
    "arrow.up.forward",
    "arrow.up.right",
    "arrow.up.to.line",
    "banknote",
    "beach.umbrella",
    "bell.badge",
    "bicycle",
    "building.columns",
    "calendar",
    "calendar.badge.checkmark",
    "calendar.badge.clock",
    "calendar.badge.exclamationmark",
    "calendar.badge.plus",
    "car",
    "cart",
    "chart.bar",
    "chart.bar.doc.horizontal",
    "chart.bar.xaxis",
    "chart.line.uptrend.xyaxis",
    "chart.line.uptrend.xyaxis.circle.fill",
    "chart.pie",
    "chart.xyaxis.line",
    "checkmark.circle",
    "checkmark.circle.fill",
    "checkmark.rectangle.stack",
    "checkmark.seal.fill",
    "chevron.left",
    "chevron.right",
    "circle",
    "circle.hexagongrid",
    "clock.arrow.circlepath",
    "creditcard",
    "creditcard.trianglebadge.exclamationmark",
    "doc.text",
    "dollarsign.arrow.circlepath",
    "dollarsign.circle",
    "equal.circle",
    "exclamationmark.triangle.fill",
    "externaldrive",
    "gearshape",
    "gift",
    "graduationcap",
    "heart",
    "house",
    "info.circle",
    "key.slash",
    "laptopcomputer",
    "lifepreserver",
    "list.bullet",
    "list.bullet.rectangle",
    "lock",
    "lock.fill",
    "lock.open",
    "lock.shield",
    "magnifyingglass",
    "minus.circle",
    "minus.circle.fill",
    "party.popper",
    "pawprint",
    "percent",
    "person.2",
    "plus",
    "plus.circle",
    "plus.rectangle.on.rectangle",
    "questionmark.folder",
    "ring",
    "sidebar.trailing",
    "sparkles",
    "square.and.arrow.down",
    "square.and.arrow.down.on.square",
    "square.and.arrow.up",
    "square.grid.2x2",
    "star",
    "tablecells",
    "tag",
    "target",
    "touchid",
    "wand.and.stars",
};

// Pixels that are drawn (not fully transparent) and how many of them are exactly the colour.
std::pair<int, int> inkAndTint(const QImage& image, const QColor& color)
{
    // Every pixel with any alpha counts as ink, and as tinted only when fully opaque with the
    // exact RGB, so antialiased edges add ink but not tint.
    int ink = 0;
    int tinted = 0;
    for (int y = 0; y < image.height(); ++y) {
        for (int x = 0; x < image.width(); ++x) {
            const QColor pixel = image.pixelColor(x, y);
            if (pixel.alpha() == 0) {
                continue;
            }
            ++ink;
            // The comparison adds 1 or 0.
            tinted += pixel.alpha() == 255 && pixel.rgb() == color.rgb();
        }
    }
    return {ink, tinted};
}

} // namespace

TEST(IconsTest, EveryUsedNameHasItsOwnBundledDrawing)
{
    for (const char* name : usedNames) {
        const QString symbol = QString::fromLatin1(name);
        EXPECT_TRUE(Icons::isKnown(symbol)) << name;
        const QString path = Icons::bundledPath(symbol);
        // Each used name maps to exactly :/symbols/<name>.svg, so no two names share a drawing.
        EXPECT_EQ(path, QStringLiteral(":/symbols/") + symbol + QStringLiteral(".svg")) << name;
        EXPECT_TRUE(QFile::exists(path)) << name;
        EXPECT_TRUE(QSvgRenderer(path).isValid()) << name;
        const auto [ink, tinted] = inkAndTint(Icons::pixmap(symbol, 24, Qt::blue).toImage(), Qt::blue);
        // More than 24 drawn pixels at size 24 means more than a stray trace, and at least one
        // exact-colour pixel shows the pixmap was tinted.
        EXPECT_GT(ink, 24) << name << " draws something";
        EXPECT_GT(tinted, 0) << name << " in the asked colour";
        EXPECT_FALSE(Icons::icon(symbol).isNull()) << name;
    }
    // Since every used name is known and the counts match, the known set holds nothing besides the
    // used names.
    EXPECT_EQ(Icons::knownNames().size(), static_cast<qsizetype>(std::size(usedNames)));
}

TEST(IconsTest, TheModelsSymbolsAreAllKnown)
{
    // allCases lists each enum value, so an account type or investment action whose symbol is not
    // known fails here.
    for (const AccountType type : allCases<AccountType>()) {
        EXPECT_TRUE(Icons::isKnown(symbolName(type))) << symbolName(type).toStdString();
    }
    for (const InvestmentAction action : allCases<InvestmentAction>()) {
        EXPECT_TRUE(Icons::isKnown(symbolName(action))) << symbolName(action).toStdString();
    }
}

TEST(IconsTest, UnknownNamesFromFilesShowThePlaceholderOnly)
{
    // Empty, made-up, path-like, resource-path and theme-style names are all refused.
    for (const char* name :
        {"", "no.such.symbol", "../../../etc/passwd", ":/symbols/star", "/usr/share/icons/x", "list-add"}) {
        const QString symbol = QString::fromLatin1(name);
        EXPECT_FALSE(Icons::isKnown(symbol)) << name;
        EXPECT_EQ(Icons::bundledPath(symbol).toStdString(), ":/symbols/unknown.svg") << name;
        EXPECT_TRUE(Icons::themeName(symbol).isEmpty()) << name;
        // Even for an unknown name the icon is not null, since it draws the placeholder.
        EXPECT_FALSE(Icons::icon(symbol).isNull()) << name;
    }
}

TEST(IconsTest, CutOutsStayTransparentInAFilledSymbol)
{
    // The check mark inside the filled circle is cut out, not painted white.
    const QImage image = Icons::pixmap(u"checkmark.circle.fill", 48, Qt::darkGreen).toImage();
    // At 48 pixels, (24, 8) lies near the top of the filled circle and must be the exact colour;
    // along rows 28 and 30, between x 16 and 33, at least one pixel of the mark must be fully
    // transparent.
    EXPECT_EQ(image.pixelColor(24, 8).rgb(), QColor(Qt::darkGreen).rgb());
    int cutOut = 0;
    for (int x = 16; x < 34; ++x) {
        cutOut += image.pixelColor(x, 28).alpha() == 0 || image.pixelColor(x, 30).alpha() == 0;
    }
    EXPECT_GT(cutOut, 0);
}

TEST(IconsTest, ThemeNamesAreStandardOnesWhereTheyExist)
{
    // Symbols with a freedesktop standard icon name map to it; others get an empty name.
    EXPECT_EQ(Icons::themeName(u"plus").toStdString(), "list-add");
    EXPECT_EQ(Icons::themeName(u"chevron.left").toStdString(), "go-previous");
    EXPECT_TRUE(Icons::themeName(u"beach.umbrella").isEmpty());
}

TEST(IconsTest, BundledIconsTakeTheCurrentPaletteEachTimeTheyAreDrawn)
{
    const QPalette original = QGuiApplication::palette();
    const QIcon icon = Icons::icon(u"checkmark.circle.fill");
    const auto inkAt
        = [&icon](QIcon::Mode mode) { return icon.pixmap(QSize(48, 48), 1.0, mode).toImage().pixelColor(24, 8).rgb(); };
    // Switching to a second colour shows the icon is not kept with the earlier palette, and
    // drawing twice shows a repeat draw is not stale; Selected mode takes HighlightedText, set to
    // blue.
    for (const QColor& text : {QColor(Qt::darkGreen), QColor(Qt::darkRed)}) {
        QPalette palette = original;
        palette.setColor(QPalette::WindowText, text);
        palette.setColor(QPalette::HighlightedText, Qt::blue);
        QGuiApplication::setPalette(palette);
        EXPECT_EQ(inkAt(QIcon::Normal), text.rgb()) << text.name().toStdString();
        EXPECT_EQ(inkAt(QIcon::Normal), text.rgb()) << "drawn again: " << text.name().toStdString();
        EXPECT_EQ(inkAt(QIcon::Selected), QColor(Qt::blue).rgb());
    }
    // Puts the palette back for later tests; EXPECT failures don't return early, so this line is
    // reached.
    QGuiApplication::setPalette(original);
}
