#pragma once

#include <QColor>
#include <QPalette>

class QStyleOption;

namespace tobaru
{

// The colours a list or table row is drawn in follow the row's own state: its palette group
// (a table that is not focused draws its selection in the inactive group) and whether it is
// selected. Item delegates take their text and symbol colours from here, so nothing drawn on
// a selection highlight disappears into it.
class RowColors
{
public:
    // Disabled, inactive (the window is not the active one) or active.
    static QPalette::ColorGroup group(const QStyleOption& option);
    // Whether the row is drawn on the selection highlight.
    static bool isSelected(const QStyleOption& option);
    // `normal` on an unselected row; the group's highlighted text on a selected one.
    static QColor foreground(const QStyleOption& option, const QColor& normal);
    // The group's text colour, or its highlighted text on a selected row.
    static QColor text(const QStyleOption& option);
};

} // namespace tobaru
