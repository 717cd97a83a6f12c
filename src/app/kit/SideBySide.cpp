/*
 * Places two child widgets by hand, with no layout object. sizeHint, minimumSizeHint and
 * heightForWidth report sizes to the parent's layout, and place() sets each child's geometry from
 * the current width. Both ask across() whether the parts fit on one line, so the height reported
 * and the placement made agree. place() runs after each resize, each change of the second part,
 * and each layout request that reaches this widget.
 */
#include "SideBySide.h"

#include <QEvent>
#include <QLayoutItem>

#include <algorithm>

namespace tobaru
{

SideBySide::SideBySide(QWidget* first, QWidget* second, int spacing, Qt::Alignment alignment, QWidget* parent)
    : QWidget(parent)
    , m_first(first)
    , m_spacing(spacing)
    , m_alignment(alignment)
{
    first->setParent(this);
    QSizePolicy policy(QSizePolicy::Preferred, QSizePolicy::Preferred);
    // Makes a parent layout ask heightForWidth, so the row grows taller when the second part drops
    // under the first.
    policy.setHeightForWidth(true);
    setSizePolicy(policy);
    // setSecond does the parenting, showing and first placement, so construction takes the same
    // path as a later change.
    setSecond(second);
}

void SideBySide::setSecond(QWidget* second)
{
    m_second = second;
    if (second) {
        second->setParent(this);
        second->show();
    }
    // The second part's presence changes every hint, so the parent layout must read them again.
    updateGeometry();
    place();
}

QSize SideBySide::ownSize(const QWidget& part)
{
    // What any layout of the toolkit would give it: the hint, within the part's own least and
    // largest sizes (a fixed width among them).
    return QWidgetItem(const_cast<QWidget*>(&part)).sizeHint();
}

QSize SideBySide::leastSize(const QWidget& part)
{
    return QWidgetItem(const_cast<QWidget*>(&part)).minimumSize();
}

bool SideBySide::across(int width) const
{
    // Worked example: first 200 wide, spacing 8, second 80: one line for any width of 288 or more.
    return !hasSecond() || ownSize(*m_first).width() + m_spacing + ownSize(*m_second).width() <= width;
}

QSize SideBySide::sizeHint() const
{
    const QSize first = ownSize(*m_first);
    if (!hasSecond()) {
        return first;
    }
    const QSize second = ownSize(*m_second);
    return {first.width() + m_spacing + second.width(), std::max(first.height(), second.height())};
}

QSize SideBySide::minimumSizeHint() const
{
    const int second = hasSecond() ? leastSize(*m_second).width() : 0;
    // Under each other, each part gets the whole width, so the least width is the wider least; the
    // height is taken at that width.
    const int width = std::max(leastSize(*m_first).width(), second);
    return {width, heightForWidth(width)};
}

int SideBySide::heightOf(const QWidget& part, int width)
{
    return part.hasHeightForWidth() ? part.heightForWidth(width) : ownSize(part).height();
}

int SideBySide::heightForWidth(int width) const
{
    if (!hasSecond()) {
        return heightOf(*m_first, width);
    }
    const QSize second = ownSize(*m_second);
    if (across(width)) {
        // Across, the first gets what the second and the gap leave: at width 400, spacing 8 and
        // second 80, the first is 312 wide.
        return std::max(heightOf(*m_first, width - m_spacing - second.width()), second.height());
    }
    return heightOf(*m_first, width) + m_spacing + second.height();
}

void SideBySide::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    place();
}

bool SideBySide::event(QEvent* event)
{
    // A part that asks for another size is placed again, and the row's own height follows.
    if (event->type() == QEvent::LayoutRequest) {
        updateGeometry();
        place();
    }
    return QWidget::event(event);
}

void SideBySide::place()
{
    if (!hasSecond()) {
        // Never taller than this widget, whatever the part's own height for that width.
        m_first->setGeometry(0, 0, width(), std::min(height(), heightOf(*m_first, width())));
        return;
    }
    const QSize second = ownSize(*m_second);
    if (across(width())) {
        const int firstWidth = width() - m_spacing - second.width();
        const int firstHeight = std::min(height(), heightOf(*m_first, firstWidth));
        const int line = std::max(firstHeight, second.height());
        const auto top = [&](int height) {
            return m_alignment & Qt::AlignTop ? 0 : m_alignment & Qt::AlignBottom ? line - height : (line - height) / 2;
        };
        m_first->setGeometry(0, top(firstHeight), firstWidth, firstHeight);
        m_second->setGeometry(width() - second.width(), top(second.height()), second.width(), second.height());
        return;
    }
    const int firstHeight = heightOf(*m_first, width());
    m_first->setGeometry(0, 0, width(), firstHeight);
    // The second part's width is capped at this widget's width, so it does not spill past the
    // edge.
    m_second->setGeometry(0, firstHeight + m_spacing, std::min(width(), second.width()), second.height());
}

} // namespace tobaru
