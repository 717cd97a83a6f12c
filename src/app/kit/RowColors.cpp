/*
 * Picks a row's palette group from its style state, and swaps in highlighted text on selected
 * rows.
 */
#include "RowColors.h"

#include <QStyle>
#include <QStyleOption>

namespace tobaru
{

QPalette::ColorGroup RowColors::group(const QStyleOption& option)
{
    // Disabled wins over active: a disabled row in the active window still draws in the Disabled
    // group.
    if (!(option.state & QStyle::State_Enabled)) {
        return QPalette::Disabled;
    }
    return option.state & QStyle::State_Active ? QPalette::Active : QPalette::Inactive;
}

bool RowColors::isSelected(const QStyleOption& option)
{
    return option.state & QStyle::State_Selected;
}

QColor RowColors::foreground(const QStyleOption& option, const QColor& normal)
{
    return isSelected(option) ? option.palette.color(group(option), QPalette::HighlightedText) : normal;
}

QColor RowColors::text(const QStyleOption& option)
{
    return foreground(option, option.palette.color(group(option), QPalette::Text));
}

} // namespace tobaru
