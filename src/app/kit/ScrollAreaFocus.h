#pragma once

#include <QObject>

namespace tobaru
{

// Keeps Tab off scroll areas that only hold other things (a screen's page, a sheet's rows, a
// chart): Tab goes to the controls inside and never stops on the frame, where keys do nothing.
// Lists, tables and text areas are controls and keep their stop. Made once for the program, it
// applies to every scroll area of every window as the area is first polished, so no screen or
// sheet has to remember it.
class ScrollAreaFocus : public QObject
{
    Q_OBJECT
public:
    // Watches the application; the rule holds while this lives.
    explicit ScrollAreaFocus(QObject* parent = nullptr);

    bool eventFilter(QObject* watched, QEvent* event) override;
};

} // namespace tobaru
