#pragma once

#include <QList>

class QWidget;

namespace tobaru
{

// Tab order set from a form's visual order. Widgets made later (a sheet's added rows) would
// otherwise join the chain at its end, after the sheet's buttons.
class FocusChain
{
public:
    // Chains the widgets in the order given. A widget that takes no focus itself (a row of
    // segments) stands for its descendants that do, in the order they were made. Hidden
    // widgets stay in the chain; Tab passes over them.
    static void set(const QList<QWidget*>& visualOrder);
    // What Tab visits from `start`, in turn, up to the widget before `start` again: the
    // visible, enabled widgets of the chain that take Tab focus.
    static QList<QWidget*> walk(QWidget* start);
    // The first control inside `area` that Tab reaches from it, or none.
    static QWidget* first(QWidget* area);
};

} // namespace tobaru
