#pragma once

#include "BudgetPlan.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>
#include <QWidget>

#include <array>

class QGridLayout;
class QLabel;

namespace tobaru
{

class BudgetAmountField;
class BudgetBar;
class FittedLabel;
class LibraryStore;
class MoneyText;

// One kind's categories for a month: name (and parent), the budget typed in place, actual,
// remaining and a progress bar. Rows are kept per category and only updated on a change, so a
// field being typed in keeps its focus while the figures around it move.
class BudgetTable : public QWidget
{
    Q_OBJECT
public:
    explicit BudgetTable(LibraryStore* store, QWidget* parent = nullptr);

    void setLines(const QList<BudgetPlan::Line>& lines, const QString& currencyCode);
    const QList<BudgetPlan::Line>& lines() const { return m_lines; }

    // The row widgets of a category shown now, or null.
    BudgetAmountField* field(const QUuid& categoryID) const;
    MoneyText* remainingText(const QUuid& categoryID) const;
    BudgetBar* bar(const QUuid& categoryID) const;
    // "No activity this month." is shown instead of rows.
    bool showsEmptyNote() const;

private:
    struct Row {
        QWidget* name = nullptr;
        FittedLabel* title = nullptr;
        FittedLabel* parent = nullptr;
        BudgetAmountField* field = nullptr;
        MoneyText* actual = nullptr;
        MoneyText* remaining = nullptr;
        BudgetBar* bar = nullptr;

        // In the grid's column order.
        std::array<QWidget*, 5> widgets() const;
    };

    Row makeRow(const QUuid& categoryID);
    void placeRows();
    // The row of a category the table lists now, or null.
    const Row* shownRow(const QUuid& categoryID) const;

    LibraryStore* m_store;
    QGridLayout* m_grid = nullptr;
    QLabel* m_empty = nullptr;
    QList<BudgetPlan::Line> m_lines;
    QList<QUuid> m_order;
    QSet<QUuid> m_shown;
    // Every row made so far, listed or not: a month step shows rows again rather than making them.
    QHash<QUuid, Row> m_rows;
};

} // namespace tobaru
