/*
 * Lays the dashboard's cards in a grid whose column count follows its width. addCard re-places
 * every card, using one column until the first placement. resizeEvent recomputes the count and
 * re-places the cards only when it changes. place detaches each card, resets the stretch on old
 * and new columns, and re-adds the cards row by row. Each layout request refreshes the Tab order
 * from the card list.
 */
#include "DashboardGrid.h"

#include "kit/FocusChain.h"

#include <QEvent>
#include <QGridLayout>
#include <QResizeEvent>

#include <algorithm>

namespace tobaru
{

DashboardGrid::DashboardGrid(QWidget* parent)
    : QWidget(parent)
    , m_grid(new QGridLayout(this))
{
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(spacing);
    m_grid->setVerticalSpacing(spacing);
}

int DashboardGrid::columnCount(int width)
{
    // Each column needs its minimum width plus one spacing, and the width gains one spacing for
    // the gap that does not follow the last column. 738 gives 756 / 378 = 2, while 737 gives 1;
    // zero or negative widths still give 1.
    return std::max(1, (width + spacing) / (minimumColumnWidth + spacing));
}

void DashboardGrid::addCard(QWidget* card)
{
    // Columns share the width equally, whatever the cards would like.
    QSizePolicy policy = card->sizePolicy();
    policy.setHorizontalPolicy(QSizePolicy::Ignored);
    card->setSizePolicy(policy);
    m_cards.append(card);
    // m_columns is zero until the first placement, so a card added before any resize is placed in
    // one column.
    place(std::max(m_columns, 1));
}

void DashboardGrid::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // Cards move only when the column count changes, not on every pixel of a resize.
    const int columns = columnCount(event->size().width());
    if (columns != m_columns) {
        place(columns);
    }
}

bool DashboardGrid::event(QEvent* event)
{
    // Cards make their rows as the data comes; Tab still goes card by card in the grid's order.
    if (event->type() == QEvent::LayoutRequest) {
        FocusChain::set(m_cards);
    }
    return QWidget::event(event);
}

void DashboardGrid::place(int columns)
{
    for (QWidget* card : m_cards) {
        m_grid->removeWidget(card);
    }
    // The loop runs over the larger of the old and new counts, so columns no longer used lose
    // their stretch: going from three to two sets column 2 to zero.
    for (int c = 0; c < std::max(columns, m_columns); ++c) {
        m_grid->setColumnStretch(c, c < columns ? 1 : 0);
        m_grid->setColumnMinimumWidth(c, 0);
    }
    for (qsizetype i = 0; i < m_cards.size(); ++i) {
        // Card i goes to row i / columns, column i % columns: with two columns, the fifth card (i
        // = 4) lands at row 2, column 0.
        m_grid->addWidget(m_cards[i], static_cast<int>(i / columns), static_cast<int>(i % columns), Qt::AlignTop);
    }
    // Updated only after placing, because the stretch loop above reads the old count.
    m_columns = columns;
}

} // namespace tobaru
