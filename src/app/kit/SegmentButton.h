#pragma once

#include <QToolButton>

namespace tobaru
{

// One segment of a segmented picker (Payment | Deposit | Transfer). The chosen segment is filled
// with the accent and its text is white, the others take the field colour, in light and dark
// alike: the colours come from the application's palette roles, never from the segment's own
// state, so the choice stands out in an inactive window too.
class SegmentButton : public QToolButton
{
    Q_OBJECT
public:
    explicit SegmentButton(const QString& title, QWidget* parent = nullptr);

    // The fill and the text colour of a segment, chosen or not, switched on or off.
    static QColor fill(bool chosen, bool enabled);
    static QColor textColor(bool chosen, bool enabled);

protected:
    void paintEvent(QPaintEvent* event) override;
};

} // namespace tobaru
