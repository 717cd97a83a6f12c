#include "Settle.h"

#include "kit/ScreenPage.h"

#include <QScrollBar>
#include <QVBoxLayout>
#include <gtest/gtest.h>

#include <functional>
#include <memory>

using namespace tobaru;

namespace
{

constexpr int across = 100;
constexpr int stacked = 400;

// A part that lays itself out by its width, as a row of figures does: at `threshold` pixels or
// more it is one short row, narrower it stacks into a tall column.
class StackingPart : public QWidget
{
public:
    explicit StackingPart(int threshold)
        : m_threshold(threshold)
    {
        setMinimumHeight(across);
    }

    bool isStacked() const { return minimumHeight() == stacked; }

protected:
    void resizeEvent(QResizeEvent* event) override
    {
        QWidget::resizeEvent(event);
        setMinimumHeight(width() >= m_threshold ? across : stacked);
    }

private:
    int m_threshold;
};

struct Area {
    const char* name;
    // Makes the scroll area around the part, and the room it leaves on either side of it.
    std::function<std::unique_ptr<QScrollArea>(QWidget* part)> make;
    int sides;
};

} // namespace

// A part that stacks into something taller than the page, beside the width where the page's
// scroll bar would narrow it back below its threshold: whatever width the page had before, the
// part has the same width and layout at each page width, and the page settles.
TEST(ScreenPageTest, APartThatStacksByWidthSettlesTheSameWayFromEitherSide)
{
    const QList<Area> areas = {
        {"screen page",
            [](QWidget* part) {
                auto page = std::make_unique<ScreenPage>();
                page->addPart(part);
                return std::unique_ptr<QScrollArea>(std::move(page));
            },
            48},
        {"scroll area keeping the bar's room",
            [](QWidget* part) {
                auto area = std::make_unique<QScrollArea>();
                area->setWidgetResizable(true);
                auto* column = new QWidget;
                auto* layout = new QVBoxLayout(column);
                layout->setContentsMargins(0, 0, 0, 0);
                layout->addWidget(part);
                layout->addStretch(1);
                area->setWidget(column);
                ScreenPage::keepScrollBarRoom(*area);
                return area;
            },
            0},
    };
    constexpr int threshold = 500;
    constexpr int height = 300;
    for (const Area& a : areas) {
        SCOPED_TRACE(a.name);
        auto* part = new StackingPart(threshold);
        std::unique_ptr<QScrollArea> area = a.make(part);
        const int bar = area->verticalScrollBar()->sizeHint().width();
        // The page width at which the part has its threshold width with the bar's room kept.
        const int edge = threshold + a.sides + bar + 2 * area->frameWidth();
        area->resize(edge + 3 * bar, height);
        area->show();
        tobaru::events::settle();
        for (const int width : {edge - bar - 1, edge - bar, edge - 1, edge, edge + 1, edge + bar - 1, edge + bar}) {
            for (const int before : {edge - 3 * bar, edge + 3 * bar}) {
                SCOPED_TRACE(std::to_string(width) + " after " + std::to_string(before));
                area->resize(before, height);
                tobaru::events::settle();
                area->resize(width, height);
                tobaru::events::settle();
                EXPECT_EQ(part->width(), ScreenPage::steadyWidth(*area) - a.sides);
                EXPECT_EQ(part->isStacked(), width < edge);
                // A stacked part is taller than the page; a row leaves it room.
                EXPECT_EQ(area->verticalScrollBar()->isVisible(), width < edge);
            }
        }
    }
}
