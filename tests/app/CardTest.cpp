/*
 * Tests the kit's layout widgets: a Card's plain-text title, trailing accessory and replaceable
 * content; a Metric's upper-case title and tinted figure, whose font shrinks to fit; and two-part
 * rows that keep each part at its least width. Each test shows and resizes widgets so that layout
 * runs, then reads back geometry, fonts and texts. placesAtEachWidth sweeps a row through a range
 * of widths, once from narrower and once from wider sizes. The two sweeps are compared so that
 * each width must lay out the same way whichever way it was reached.
 */
#include "kit/Card.h"
#include "kit/FittedLabel.h"
#include "kit/Metric.h"
#include "kit/SideBySide.h"

#include <QApplication>
#include <QComboBox>
#include <QFontMetrics>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayoutItem>
#include <QPointer>

#include <functional>
#include <map>
#include <memory>

#include <gtest/gtest.h>

using namespace tobaru;

TEST(CardTest, ShowsOutsideTitlesAsPlainTextWithAccessoryAtTheEnd)
{
    // The title holds markup characters on purpose: a plain-text label must show them literally,
    // not as bold text or an entity.
    Card card(QStringLiteral("<b>Trip</b> & more"), QStringLiteral("airplane"));
    const auto labels = card.findChildren<QLabel*>();
    // The first label with non-empty text is taken as the title; labels without text are skipped.
    const auto title = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return !l->text().isEmpty(); });
    ASSERT_NE(title, labels.end());
    EXPECT_EQ((*title)->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.title().toStdString(), "<b>Trip</b> & more");

    auto* accessory = new QLabel(QStringLiteral("12 months"));
    card.setAccessory(accessory);
    // A QPointer becomes null when its widget is deleted, which is how the test sees that the card
    // deleted the content it replaced.
    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    card.setContent(first);
    card.setContent(new QLabel(QStringLiteral("second")));
    EXPECT_TRUE(first.isNull()) << "a replaced content is deleted";

    // Showing the card at 400 px makes layout run. An accessory x above 300 puts it in the last
    // quarter of the width.
    card.resize(400, 200);
    card.show();
    EXPECT_GT(accessory->mapTo(&card, QPoint()).x(), 300) << "the accessory sits at the trailing end";
    EXPECT_EQ(card.content()->geometry().top() < 100, true) << "the content sits at the top";
}

TEST(MetricTest, UpperCaseTitleAndTintedFigureThatShrinksToFit)
{
    Metric metric(QStringLiteral("Total"), *Decimal::parse(std::string_view("-1234567.891")), Qt::red, true);
    metric.setFormatting(Formatting(QLocale(QStringLiteral("en_CA"))));
    EXPECT_EQ(metric.titleText().toStdString(), "TOTAL");
    // en_CA formatting rounds to two decimals and puts the minus before the currency sign, so
    // -1234567.891 becomes -$1,234,567.89.
    EXPECT_EQ(metric.amountText().toStdString(), "-$1,234,567.89");

    metric.resize(600, 80);
    metric.show();
    // This relies on the figure being the last QLabel child found.
    const QLabel* figure = metric.findChildren<QLabel*>().last();
    EXPECT_EQ(figure->palette().color(QPalette::WindowText), QColor(Qt::red));
    const double natural = figure->font().pointSizeF();
    // At 40 px the figure cannot fit, so its font is scaled down, but never below minimumScale of
    // its natural size; 0.01 allows for floating-point rounding.
    metric.resize(40, 80);
    const double shrunk = figure->font().pointSizeF();
    EXPECT_LT(shrunk, natural);
    EXPECT_GE(shrunk, natural * Metric::minimumScale - 0.01);
}

// At any width, a figure shows whole, in its compact form or ending in "…", and what it shows
// fits the width it has at the size it is drawn: never cut without the ellipsis.
TEST(MetricTest, AFittedFigureIsNeverCut)
{
    // These amounts run from thirteen digits down to one, with both signs. The sweep therefore
    // meets figures that must shrink, switch to their compact form or be elided, as well as ones
    // that fit.
    const char* amounts[] = {"2000000003879.93", "-999999999093.70", "1234.56", "-7"};
    for (const bool large : {false, true}) {
        for (const char* amount : amounts) {
            Metric metric(QStringLiteral("Cash Flow"), *Decimal::parse(std::string_view(amount)), {}, large);
            metric.setFormatting(Formatting(QLocale(QStringLiteral("en_CA"))));
            metric.setCurrencyCode(QStringLiteral("CAD"));
            metric.show();
            const QLabel* figure = metric.findChildren<QLabel*>().last();
            // The compact form is the last of the candidate texts moneyTexts gives for this
            // amount.
            const QString compact
                = FittedLabel::moneyTexts(metric.amount(), u"CAD", Formatting(QLocale(QStringLiteral("en_CA")))).last();
            for (int width = 40; width <= 420; width += 3) {
                SCOPED_TRACE(std::string(amount) + (large ? " large at " : " at ") + std::to_string(width));
                metric.resize(width, 80);
                const QString shown = figure->text();
                // Only three texts are allowed: the full amount, the compact form, or an elided
                // text ending in the ellipsis character.
                const bool allowed = shown == metric.amountText() || shown == compact || shown.endsWith(u'\u2026');
                EXPECT_TRUE(allowed) << shown.toStdString();
                EXPECT_LE(QFontMetrics(figure->font()).horizontalAdvance(shown), figure->contentsRect().width())
                    << shown.toStdString();
            }
        }
    }
}

namespace
{

// Where each part of a row stands at each width from 120 to 520 px, reached from `from` px
// narrower (or wider, where negative).
std::map<int, std::vector<QRect>> placesAtEachWidth(QWidget& row, const std::vector<QWidget*>& parts, int from)
{
    // heightForWidth returns -1 for a widget without height-for-width, so the size hint's height
    // is used then. processEvents lets posted layout requests run before any geometry is read.
    const auto resize = [&row](int width) {
        const int height = row.heightForWidth(width);
        row.resize(width, height >= 0 ? height : row.sizeHint().height());
        QApplication::processEvents();
    };
    std::map<int, std::vector<QRect>> places;
    for (int width = 120; width <= 520; width += 2) {
        // Stepping first to width - from means each width is reached from 40 px narrower (from =
        // 40) or 40 px wider (from = -40). The two sweeps can then differ only if layout depends
        // on the previous size.
        resize(width - from);
        resize(width);
        // The row itself first.
        std::vector<QRect>& at = places[width];
        // Index 0 holds the row's own rectangle at the origin; part i follows at index i + 1, in
        // row coordinates.
        at.emplace_back(QPoint(), row.size());
        for (QWidget* part : parts) {
            at.emplace_back(part->mapTo(&row, QPoint()), part->size());
        }
    }
    return places;
}

} // namespace

// A row of two parts never gives a part less than its own least or fixed width: where both do
// not fit at their own widths, the second goes under the first, whole. It decides from its width
// alone: each width is laid out the same reached from a narrower and from a wider one, with a
// figure that shrinks to fit its room, a picker of fixed width wider than it asks for, and a
// card's title beside such a picker.
TEST(SideBySideTest, EachPartKeepsItsOwnWidthAndEachWidthIsLaidOutOneWay)
{
    const Formatting formatting(QLocale(QStringLiteral("en_CA")));
    struct Case {
        const char* name;
        std::function<std::pair<QWidget*, std::vector<QWidget*>>()> make;
    };
    const auto fixedPicker = [](int width) {
        auto* picker = new QComboBox;
        picker->addItem(QStringLiteral("Everyday Chequing"));
        // The fixed width is wider than the combo box would ask for, so the row must honour the
        // fixed width rather than the hint.
        picker->setFixedWidth(width);
        return picker;
    };
    const Case cases[] = {
        {"a figure that shares its size with another, beside its percentage",
            [&] {
                auto* row = new QWidget;
                auto* layout = new QHBoxLayout(row);
                layout->setContentsMargins(0, 0, 0, 0);
                auto* gain = new Metric(QStringLiteral("Gain"), *Decimal::parse(std::string_view("8342.00")), {});
                auto* other = new Metric(QStringLiteral("Value"), *Decimal::parse(std::string_view("1234567.89")), {});
                for (Metric* metric : {gain, other}) {
                    metric->setFormatting(formatting);
                }
                Metric::shareFigures({gain, other});
                auto* percent = new QLabel(QStringLiteral("+12.5%"));
                // Both halves get stretch 1. The gain's figure and its percentage sit 6 px apart,
                // aligned at the bottom.
                layout->addWidget(new SideBySide(gain, percent, 6, Qt::AlignBottom), 1);
                layout->addWidget(other, 1);
                return std::pair<QWidget*, std::vector<QWidget*>> {row, {gain, percent, other}};
            }},
        {"a label beside a fixed-width picker",
            [&] {
                auto* figures = new QLabel(QStringLiteral("Total Value $12,345.67"));
                QWidget* picker = fixedPicker(260);
                auto* row = new SideBySide(figures, picker, 28);
                return std::pair<QWidget*, std::vector<QWidget*>> {row, {figures, picker}};
            }},
        {"a card title beside a fixed-width picker",
            [&] {
                auto* card = new Card(QStringLiteral("Projected Balance"), QStringLiteral("chart.xyaxis.line"));
                QWidget* picker = fixedPicker(220);
                card->setAccessory(picker);
                return std::pair<QWidget*, std::vector<QWidget*>> {card, {picker}};
            }},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        auto [row, parts] = c.make();
        // The owner deletes the row, and its child parts with it, at the end of each case.
        std::unique_ptr<QWidget> owner(row);
        row->show();
        const auto widening = placesAtEachWidth(*row, parts, 40);
        const auto narrowing = placesAtEachWidth(*row, parts, -40);
        int checked = 0;
        for (const auto& [width, places] : widening) {
            // Widths below the row's minimum size hint are skipped, since no layout there can give
            // every part its least width.
            if (width < row->minimumSizeHint().width()) {
                continue;
            }
            SCOPED_TRACE(width);
            ++checked;
            EXPECT_EQ(places, narrowing.at(width));
            for (std::size_t i = 0; i < parts.size(); ++i) {
                const QRect& part = places[i + 1];
                EXPECT_TRUE(places[0].contains(part)) << "part " << i << " is cut by the row";
                // QWidgetItem's minimumSize is what a layout would grant the widget at least, so a
                // fixed width counts here.
                EXPECT_GE(part.width(), QWidgetItem(parts[i]).minimumSize().width()) << "part " << i;
            }
        }
        // Of the 201 swept widths, more than 50 must have been checked, so the comparison cannot
        // pass with nothing tested.
        EXPECT_GT(checked, 50);
    }
}
