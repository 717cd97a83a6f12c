/*
 * Lays the shown parts out in lines of equal shares. perLine picks how many parts go on a line
 * from the width alone. lineWidths splits one line's room, with a part that needs more than its
 * share keeping its least width, and lineHeight gives that line's height. heightForWidth and
 * setGeometry both walk the shown parts in runs of perLine through those two helpers, so the
 * height the row asks for is the height it lays out. Empty (hidden) parts are skipped everywhere,
 * and the destructor deletes every item the layout still holds.
 */
#include "EqualRow.h"

#include <QWidget>

#include <algorithm>

namespace tobaru
{

EqualRow::EqualRow(QWidget* parent)
    : QLayout(parent)
{
    // No margins unless a caller sets some; every size below adds the margins back in.
    setContentsMargins(0, 0, 0, 0);
}

EqualRow::~EqualRow()
{
    // takeAt returns null once the list is empty, which ends the loop.
    while (QLayoutItem* item = takeAt(0)) {
        delete item;
    }
}

void EqualRow::addItem(QLayoutItem* item)
{
    m_items.append(item);
}

int EqualRow::count() const
{
    return static_cast<int>(m_items.size());
}

QLayoutItem* EqualRow::itemAt(int index) const
{
    // QList::value gives null for an index out of range, so a bad index yields no item.
    return m_items.value(index);
}

QLayoutItem* EqualRow::takeAt(int index)
{
    // An index out of range leaves the list as it is and returns null.
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations EqualRow::expandingDirections() const
{
    // The row takes any extra width; its height comes from its parts.
    return Qt::Horizontal;
}

int EqualRow::gap() const
{
    // A negative spacing counts as no gap.
    return std::max(0, spacing());
}

// For example, three shown parts 40, 60 and 50 wide with a gap of 6 give 3 × 60 + 2 × 6 = 192 plus
// the side margins. With no shown parts the size is the margins alone.
QSize EqualRow::across(QSize (QLayoutItem::*size)() const) const
{
    int widest = 0;
    int tallest = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (item->isEmpty()) {
            continue;
        }
        const QSize part = (item->*size)();
        widest = std::max(widest, part.width());
        tallest = std::max(tallest, part.height());
        ++shown;
    }
    const QMargins margins = contentsMargins();
    return {shown * widest + std::max(0, shown - 1) * gap() + margins.left() + margins.right(),
        tallest + margins.top() + margins.bottom()};
}

QSize EqualRow::sizeHint() const
{
    return across(&QLayoutItem::sizeHint);
}

QSize EqualRow::minimumSize() const
{
    // Each part's own least width: the row never asks for more than a plain row would; one that
    // wraps, no more than its widest part.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            // For example, least widths 30 and 50 with a gap of 6 give 86 side by side, but only
            // 50 when wrapping, since a wrapping row can drop to one part a line.
            width = m_wraps ? std::max(width, item->minimumSize().width()) : width + item->minimumSize().width();
            height = std::max(height, item->minimumSize().height());
            ++shown;
        }
    }
    const QMargins margins = contentsMargins();
    return {width + (m_wraps ? 0 : std::max(0, shown - 1) * gap()) + margins.left() + margins.right(),
        height + margins.top() + margins.bottom()};
}

void EqualRow::setWraps(bool wraps)
{
    // Only a real change invalidates, so the cached sizes are recomputed just when the answer can
    // differ.
    if (wraps != m_wraps) {
        m_wraps = wraps;
        invalidate();
    }
}

QList<QLayoutItem*> EqualRow::shownItems() const
{
    QList<QLayoutItem*> shown;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(shown),
        [](const QLayoutItem* item) { return !item->isEmpty(); });
    return shown;
}

// Tries the most parts a line first and steps down one at a time. Every line of a candidate must
// fit its parts' least widths plus gaps into the room. For example, four parts of least 100 with a
// gap of 10 and 320 of room: four need 430 and fail, while three need 320 and fit, so the answer
// is 3.
int EqualRow::perLine(int width) const
{
    const QList<QLayoutItem*> shown = shownItems();
    const auto count = static_cast<int>(shown.size());
    if (!m_wraps) {
        // At least 1, so the callers' loops stepping by this count always advance.
        return std::max(1, count);
    }
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right();
    for (int perRow = count; perRow > 1; --perRow) {
        // Every line of `perRow` parts, each at its least, fits.
        bool fits = true;
        for (int first = 0; first < count && fits; first += perRow) {
            int needed = 0;
            for (int i = first; i < std::min(count, first + perRow); ++i) {
                needed += shown[i]->minimumSize().width();
            }
            // A shorter last line is still charged perRow − 1 gaps, as its parts sit in the same
            // grid.
            fits = needed + (perRow - 1) * gap() <= room;
        }
        if (fits) {
            return perRow;
        }
    }
    return 1;
}

QList<int> EqualRow::lineWidths(const QList<QLayoutItem*>& line, int perRow, int width) const
{
    // Equal shares; a part whose least width is more than its share keeps that least, and the
    // others share what is left.
    const auto count = static_cast<int>(line.size());
    // −1 marks a width not yet fixed.
    QList<int> widths(count, -1);
    int room = std::max(0, width - (perRow - 1) * gap());
    int open = perRow;
    // Repeats because each part that keeps its least width shrinks the share left for the rest.
    // For example, with perRow 3, a width of 300, no gap and least widths 150, 10, 10: the share
    // of 100 is too small for the first part, so it keeps 150. The other two then share 150 as 75
    // each. A short line is split as a full row, so its parts keep the grid's width.
    for (bool settled = false; !settled && open > 0;) {
        settled = true;
        for (int i = 0; i < count; ++i) {
            const int least = line[i]->minimumSize().width();
            if (widths[i] < 0 && least > room / open) {
                widths[i] = least;
                room -= least;
                --open;
                settled = false;
            }
        }
    }
    int given = 0;
    for (int i = 0; i < count; ++i) {
        if (widths[i] < 0) {
            // The first open parts take the odd pixels.
            widths[i] = std::max(0, room) / std::max(1, open) + (given < std::max(0, room) % std::max(1, open) ? 1 : 0);
            ++given;
        }
    }
    return widths;
}

int EqualRow::lineHeight(const QList<QLayoutItem*>& line, const QList<int>& widths)
{
    int height = 0;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const QLayoutItem* item = line[i];
        height
            = std::max(height, item->hasHeightForWidth() ? item->heightForWidth(widths[i]) : item->sizeHint().height());
    }
    return height;
}

bool EqualRow::hasHeightForWidth() const
{
    // When wrapping, the number of lines, and so the height, depends on the width.
    if (m_wraps) {
        return true;
    }
    return std::any_of(
        m_items.begin(), m_items.end(), [](const QLayoutItem* item) { return item->hasHeightForWidth(); });
}

int EqualRow::heightForWidth(int width) const
{
    const QList<QLayoutItem*> shown = shownItems();
    const QMargins margins = contentsMargins();
    const int room = width - margins.left() - margins.right();
    // perLine takes the full width and removes the margins itself, while lineWidths gets the room
    // inside them.
    const int perRow = perLine(width);
    int height = 0;
    for (qsizetype first = 0; first < shown.size(); first += perRow) {
        const QList<QLayoutItem*> line = shown.mid(first, perRow);
        // Gaps go only between lines, not above the first.
        height += (first > 0 ? gap() : 0) + lineHeight(line, lineWidths(line, perRow, room));
    }
    return height + margins.top() + margins.bottom();
}

void EqualRow::setGeometry(const QRect& rect)
{
    // The base class records the rectangle, so geometry() reports it.
    QLayout::setGeometry(rect);
    const QList<QLayoutItem*> shown = shownItems();
    if (shown.isEmpty()) {
        return;
    }
    const QRect area = rect.marginsRemoved(contentsMargins());
    // Passed the outer width as in heightForWidth, so both pick the same count a line.
    const int perRow = perLine(rect.width());
    int top = area.top();
    for (qsizetype first = 0; first < shown.size(); first += perRow) {
        const QList<QLayoutItem*> line = shown.mid(first, perRow);
        const QList<int> widths = lineWidths(line, perRow, area.width());
        // One line fills the row's height; wrapped lines are each as tall as their tallest part.
        const int height = perRow >= shown.size() ? area.height() : lineHeight(line, widths);
        int left = area.left();
        for (qsizetype i = 0; i < line.size(); ++i) {
            line[i]->setGeometry(QRect(left, top, widths[i], height));
            left += widths[i] + gap();
        }
        top += height + gap();
    }
}

} // namespace tobaru
