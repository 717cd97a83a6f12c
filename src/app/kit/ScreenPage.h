#pragma once

#include <QScrollArea>

class QVBoxLayout;

namespace tobaru
{

// The scrolling page of an overview screen, under its header: the screen's parts in one
// column, 20 points apart, 24 points in from every edge, on the window background.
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

private:
    QVBoxLayout* m_column = nullptr;
};

} // namespace tobaru
