#pragma once

#include "OnShow.h"
#include "Settle.h"

#include <QAbstractItemView>
#include <QImage>
#include <QPixmap>
#include <QScreen>
#include <QScrollBar>
#include <QWidget>
#include <gtest/gtest.h>

#include <string>
#include <utility>

namespace tobaru::scrolled
{

// What the screen shows of a widget (the window's backing store over the part of it on show),
// and a fresh render of the window over the same part.
inline std::pair<QImage, QImage> shownAndDrawn(const QWidget& widget)
{
    QWidget* window = widget.window();
    const QRect part = onshow::shownPart(widget);
    const QImage shown = window->screen()
                             ->grabWindow(window->winId(), part.x(), part.y(), part.width(), part.height())
                             .toImage()
                             .convertToFormat(QImage::Format_RGB32);
    return {shown, window->grab(part).toImage().convertToFormat(QImage::Format_RGB32)};
}

// A view scrolled sideways, step by step to its end and back a page at a time, as its arrows and
// its trough move it: after each step the screen shows what a fresh render of the window does,
// so no figure, title or blank band is left where the scroll moved it.
inline void expectShownAsDrawn(QAbstractItemView& view)
{
    QScrollBar* sideways = view.horizontalScrollBar();
    ASSERT_GT(sideways->maximum(), 0) << "the view does not scroll sideways";
    sideways->setValue(sideways->minimum());
    events::settle();
    const auto expectAsDrawn = [&](const std::string& step) {
        const auto [shown, drawn] = shownAndDrawn(view);
        ASSERT_FALSE(shown.isNull());
        ASSERT_EQ(shown.size(), drawn.size());
        int differing = 0;
        for (int y = 0; y < shown.height(); ++y) {
            for (int x = 0; x < shown.width(); ++x) {
                differing += shown.pixel(x, y) != drawn.pixel(x, y) ? 1 : 0;
            }
        }
        EXPECT_EQ(differing, 0) << step << ", at " << sideways->value() << " of " << sideways->maximum();
    };
    expectAsDrawn("start");
    struct Way {
        const char* name;
        QAbstractSlider::SliderAction action;
        int until;
    };
    for (const Way& way : {Way {"arrow right", QAbstractSlider::SliderSingleStepAdd, sideways->maximum()},
             Way {"page left", QAbstractSlider::SliderPageStepSub, sideways->minimum()}}) {
        for (int step = 0; step < 100 && sideways->value() != way.until; ++step) {
            sideways->triggerAction(way.action);
            events::settle();
            expectAsDrawn(way.name);
        }
        EXPECT_EQ(sideways->value(), way.until) << way.name;
    }
}

} // namespace tobaru::scrolled
