#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tobaru
{

// The scrolling page of an overview screen, under its header: the screen's parts in one
// column, 20 points apart, 24 points in from every edge, on the window background.
//
// The page keeps the vertical scroll bar's room whether the bar shows or not, so its parts
// have the same width either way: a part that lays itself out by its width (a row of figures
// that stacks, a grid of cards) settles in one pass instead of showing the bar, stacking for
// the narrower width, hiding the bar, and back.
class ScreenPage : public QScrollArea
{
    Q_OBJECT
public:
    explicit ScreenPage(QWidget* parent = nullptr);

    // Add the screen's parts here, top to bottom; the column ends in a stretch of its own.
    QVBoxLayout* column() const { return m_column; }
    void addPart(QWidget* part);
    // Gives the room left under the parts to one of them (an empty state centred on the page),
    // or back to the closing stretch with none.
    void setFillingPart(QWidget* part);

    // The width a scroll area gives its widget with the vertical scroll bar's room always kept:
    // what the viewport has while the bar shows, whether or not it does now.
    static int steadyWidth(const QAbstractScrollArea& area);
    // Keeps a resizable scroll area's widget at the area's steady width, as the page does.
    static void keepScrollBarRoom(QScrollArea& area);

private:
    QVBoxLayout* m_column = nullptr;
};

} // namespace tobaru
