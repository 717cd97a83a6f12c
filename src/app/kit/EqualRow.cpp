#include "EqualRow.h"

#include <QWidget>

#include <algorithm>

namespace tobaru
{

EqualRow::EqualRow(QWidget* parent)
    : QLayout(parent)
{
    setContentsMargins(0, 0, 0, 0);
}

EqualRow::~EqualRow()
{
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
    return m_items.value(index);
}

QLayoutItem* EqualRow::takeAt(int index)
{
    return index >= 0 && index < m_items.size() ? m_items.takeAt(index) : nullptr;
}

Qt::Orientations EqualRow::expandingDirections() const
{
    return Qt::Horizontal;
}

int EqualRow::gap() const
{
    return std::max(0, spacing());
}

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
    // Each part's own least width: the row never asks for more than a plain row would.
    int width = 0;
    int height = 0;
    int shown = 0;
    for (const QLayoutItem* item : m_items) {
        if (!item->isEmpty()) {
            width += item->minimumSize().width();
            height = std::max(height, item->minimumSize().height());
            ++shown;
        }
    }
    const QMargins margins = contentsMargins();
    return {width + std::max(0, shown - 1) * gap() + margins.left() + margins.right(),
        height + margins.top() + margins.bottom()};
}

void EqualRow::setGeometry(const QRect& rect)
{
    QLayout::setGeometry(rect);
    QList<QLayoutItem*> shown;
    std::copy_if(m_items.begin(), m_items.end(), std::back_inserter(shown),
        [](const QLayoutItem* item) { return !item->isEmpty(); });
    if (shown.isEmpty()) {
        return;
    }
    const QRect area = rect.marginsRemoved(contentsMargins());
    const auto count = static_cast<int>(shown.size());
    // Equal shares; a part whose least width is more than its share keeps that least, and the
    // others share what is left.
    QList<int> widths(count, -1);
    int room = std::max(0, area.width() - (count - 1) * gap());
    int open = count;
    for (bool settled = false; !settled && open > 0;) {
        settled = true;
        for (int i = 0; i < count; ++i) {
            const int least = shown[i]->minimumSize().width();
            if (widths[i] < 0 && least > room / open) {
                widths[i] = least;
                room -= least;
                --open;
                settled = false;
            }
        }
    }
    int left = area.left();
    int given = 0;
    for (int i = 0; i < count; ++i) {
        if (widths[i] < 0) {
            // The first open parts take the odd pixels.
            widths[i] = std::max(0, room) / open + (given < std::max(0, room) % open ? 1 : 0);
            ++given;
        }
        shown[i]->setGeometry(QRect(left, area.top(), widths[i], area.height()));
        left += widths[i] + gap();
    }
}

} // namespace tobaru
