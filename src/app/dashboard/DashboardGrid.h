#pragma once

#include <QList>
#include <QWidget>

class QGridLayout;

namespace tobaru
{

// The dashboard's cards in as many equal columns as fit at 360 pixels or more each, 18 apart,
// filled row by row in their fixed order, each card at the top of its row.
class DashboardGrid : public QWidget
{
    Q_OBJECT
public:
    static constexpr int minimumColumnWidth = 360;
    static constexpr int spacing = 18;

    explicit DashboardGrid(QWidget* parent = nullptr);

    // The grid takes ownership.
    void addCard(QWidget* card);
    const QList<QWidget*>& cards() const { return m_cards; }
    int columns() const { return m_columns; }

    // How many columns fit in a width: at least one.
    static int columnCount(int width);

protected:
    bool event(QEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void place(int columns);

    QGridLayout* m_grid = nullptr;
    QList<QWidget*> m_cards;
    int m_columns = 0;
};

} // namespace tobaru
