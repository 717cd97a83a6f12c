#include "kit/Card.h"
#include "kit/FittedLabel.h"
#include "kit/Metric.h"

#include <QFontMetrics>
#include <QLabel>
#include <QPointer>

#include <gtest/gtest.h>

using namespace tobaru;

TEST(CardTest, ShowsOutsideTitlesAsPlainTextWithAccessoryAtTheEnd)
{
    Card card(QStringLiteral("<b>Trip</b> & more"), QStringLiteral("airplane"));
    const auto labels = card.findChildren<QLabel*>();
    const auto title = std::find_if(labels.begin(), labels.end(), [](QLabel* l) { return !l->text().isEmpty(); });
    ASSERT_NE(title, labels.end());
    EXPECT_EQ((*title)->textFormat(), Qt::PlainText);
    EXPECT_EQ(card.title().toStdString(), "<b>Trip</b> & more");

    auto* accessory = new QLabel(QStringLiteral("12 months"));
    card.setAccessory(accessory);
    QPointer<QWidget> first = new QLabel(QStringLiteral("first"));
    card.setContent(first);
    card.setContent(new QLabel(QStringLiteral("second")));
    EXPECT_TRUE(first.isNull()) << "a replaced content is deleted";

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
    EXPECT_EQ(metric.amountText().toStdString(), "-$1,234,567.89");

    metric.resize(600, 80);
    metric.show();
    const QLabel* figure = metric.findChildren<QLabel*>().last();
    EXPECT_EQ(figure->palette().color(QPalette::WindowText), QColor(Qt::red));
    const double natural = figure->font().pointSizeF();
    metric.resize(40, 80);
    const double shrunk = figure->font().pointSizeF();
    EXPECT_LT(shrunk, natural);
    EXPECT_GE(shrunk, natural * Metric::minimumScale - 0.01);
}

// At any width, a figure shows whole, in its compact form or ending in "…", and what it shows
// fits the width it has at the size it is drawn: never cut without the ellipsis.
TEST(MetricTest, AFittedFigureIsNeverCut)
{
    const char* amounts[] = {"2000000003879.93", "-999999999093.70", "1234.56", "-7"};
    for (const bool large : {false, true}) {
        for (const char* amount : amounts) {
            Metric metric(QStringLiteral("Cash Flow"), *Decimal::parse(std::string_view(amount)), {}, large);
            metric.setFormatting(Formatting(QLocale(QStringLiteral("en_CA"))));
            metric.setCurrencyCode(QStringLiteral("CAD"));
            metric.show();
            const QLabel* figure = metric.findChildren<QLabel*>().last();
            const QString compact
                = FittedLabel::moneyTexts(metric.amount(), u"CAD", Formatting(QLocale(QStringLiteral("en_CA")))).last();
            for (int width = 40; width <= 420; width += 3) {
                SCOPED_TRACE(std::string(amount) + (large ? " large at " : " at ") + std::to_string(width));
                metric.resize(width, 80);
                const QString shown = figure->text();
                const bool allowed = shown == metric.amountText() || shown == compact || shown.endsWith(u'\u2026');
                EXPECT_TRUE(allowed) << shown.toStdString();
                EXPECT_LE(QFontMetrics(figure->font()).horizontalAdvance(shown), figure->contentsRect().width())
                    << shown.toStdString();
            }
        }
    }
}
