#include "kit/Appearance.h"
#include "kit/SegmentedPicker.h"

#include <QAbstractButton>
#include <QApplication>
#include <QImage>
#include <gtest/gtest.h>

using namespace tobaru;

namespace
{

// How far apart two colours are: the sum of their channels' differences (0 to 765).
int difference(const QColor& a, const QColor& b)
{
    return std::abs(a.red() - b.red()) + std::abs(a.green() - b.green()) + std::abs(a.blue() - b.blue());
}

} // namespace

TEST(SegmentButtonTest, TheChosenSegmentStandsOutInLightAndDark)
{
    const QPalette saved = QApplication::palette();
    for (const Appearance::Scheme scheme : {Appearance::Scheme::light, Appearance::Scheme::dark}) {
        SCOPED_TRACE(scheme == Appearance::Scheme::dark ? "dark" : "light");
        QApplication::setPalette(Appearance::palette(scheme));
        SegmentedPicker picker({QStringLiteral("Payment"), QStringLiteral("Deposit"), QStringLiteral("Transfer")});
        picker.resize(360, 24);
        picker.setCurrent(1);
        // The window's own colours say nothing about the choice: an inactive window's are greyed.
        QPalette inactive = picker.palette();
        inactive.setCurrentColorGroup(QPalette::Inactive);
        picker.setPalette(inactive);
        const QImage image = picker.grab().toImage();
        const auto segments = picker.findChildren<QAbstractButton*>();
        ASSERT_EQ(segments.size(), 3);
        // Inside each segment, clear of its border and its text.
        auto background = [&](const QAbstractButton* segment) {
            const QPoint inside = segment->geometry().topLeft() + QPoint(4, segment->height() / 2);
            return image.pixelColor(inside);
        };
        const QColor chosen = background(segments[1]);
        for (const int other : {0, 2}) {
            EXPECT_GE(difference(chosen, background(segments[other])), 150)
                << chosen.name().toStdString() << " against " << background(segments[other]).name().toStdString();
        }
        EXPECT_EQ(background(segments[0]), background(segments[2]));
    }
    QApplication::setPalette(saved);
}
