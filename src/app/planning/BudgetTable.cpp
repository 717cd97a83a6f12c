#include "BudgetTable.h"

#include "BudgetAmountField.h"
#include "kit/BudgetBar.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/MoneyText.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QApplication>
#include <QFontMetrics>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QSet>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

enum Column { categoryColumn, budgetColumn, actualColumn, remainingColumn, progressColumn };

constexpr int firstRow = 2;

} // namespace

BudgetTable::BudgetTable(LibraryStore* store, QWidget* parent)
    : QWidget(parent)
    , m_store(store)
{
    m_grid = new QGridLayout(this);
    m_grid->setContentsMargins(0, 0, 0, 0);
    m_grid->setHorizontalSpacing(12);
    m_grid->setVerticalSpacing(10);
    const QList<std::pair<QString, Qt::Alignment>> headers = {{QStringLiteral("Category"), Qt::AlignLeft},
        {QStringLiteral("Budget"), Qt::AlignRight}, {QStringLiteral("Actual"), Qt::AlignRight},
        {QStringLiteral("Remaining"), Qt::AlignRight}, {QStringLiteral("Progress"), Qt::AlignLeft}};
    for (int column = 0; column < headers.size(); ++column) {
        m_grid->addWidget(TextLabel::caption(headers[column].first), 0, column, headers[column].second);
    }
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    Color::setTextShade(*divider, QPalette::WindowText, Color::Shade::separator);
    m_grid->addWidget(divider, 1, 0, 1, 5);
    m_grid->setColumnStretch(categoryColumn, 1);
    m_grid->setColumnStretch(progressColumn, 1);
    // The figures' columns have one width whatever they hold, so the spending and income tables
    // line up one above the other.
    const int amountWidth = QFontMetrics(Typography::withMonospacedDigits(Typography::body()))
                                .horizontalAdvance(QStringLiteral("-CA$000,000,000.00"));
    for (const Column column : {budgetColumn, actualColumn, remainingColumn}) {
        m_grid->setColumnMinimumWidth(column, amountWidth);
    }

    m_empty = TextLabel::secondary(QStringLiteral("No activity this month."), Typography::body());
    m_grid->addWidget(m_empty, firstRow, 0, 1, 5);
}

BudgetTable::Row BudgetTable::makeRow(const QUuid& categoryID)
{
    Row row;
    row.name = new QWidget(this);
    auto* nameStack = new QVBoxLayout(row.name);
    nameStack->setContentsMargins(0, 0, 0, 0);
    nameStack->setSpacing(0);
    // A long name is cut, with an ellipsis, rather than widening its column past the other
    // table's; the figures beside it stay whole.
    row.title = new FittedLabel;
    row.title->setFont(Typography::body());
    nameStack->addWidget(row.title);
    row.parent = new FittedLabel;
    row.parent->setFont(Typography::caption());
    Color::setTextShade(*row.parent, QPalette::WindowText, Color::Shade::secondary);
    nameStack->addWidget(row.parent);
    for (QLabel* label : {row.title, row.parent}) {
        label->setMinimumWidth(1);
    }
    row.field = new BudgetAmountField(categoryID, m_store, this);
    row.actual = new MoneyText(Decimal(), true, false, this);
    row.remaining = new MoneyText(Decimal(), true, false, this);
    for (MoneyText* text : {row.actual, row.remaining}) {
        text->setAlignment(Qt::AlignRight | Qt::AlignVCenter);
        text->setFont(Typography::withMonospacedDigits(text->font()));
        // Figures in columns stay whole; the category's name gives way.
        text->setKeepsWhole(true);
    }
    row.bar = new BudgetBar(0, this);
    row.bar->setMinimumWidth(48);
    return row;
}

void BudgetTable::setLines(const QList<BudgetPlan::Line>& lines, const QString& currencyCode)
{
    QList<QUuid> order;
    order.reserve(lines.size());
    for (const BudgetPlan::Line& line : lines) {
        order.append(line.id);
    }
    const bool reordering = order != m_order;
    // A month step brings and takes away many rows: they are laid out once, with the table
    // hidden meanwhile, unless the person is typing in it.
    const QWidget* focus = QApplication::focusWidget();
    const bool quietly = reordering && isVisible() && !(focus && isAncestorOf(focus));
    if (quietly) {
        hide();
    }
    for (const BudgetPlan::Line& line : lines) {
        auto found = m_rows.find(line.id);
        if (found == m_rows.end()) {
            found = m_rows.insert(line.id, makeRow(line.id));
        }
        Row& row = *found;
        row.title->setTexts({line.name});
        row.parent->setTexts({line.parent.value_or(QString())});
        row.parent->setVisible(line.parent.has_value());
        row.field->setBudget(line.budget);
        for (MoneyText* text : {row.actual, row.remaining}) {
            text->setCurrencyCode(currencyCode);
        }
        row.actual->setAmount(line.actual);
        row.remaining->setAmount(line.remaining());
        // Below zero in red, anything else in the secondary colour of the fixed base: the
        // field's own colour was set here before.
        if (line.remaining().isNegative()) {
            Color::setTextColor(*row.remaining, QPalette::WindowText, Color::red());
        } else {
            Color::setTextShade(*row.remaining, QPalette::WindowText, Color::Shade::secondary);
        }
        row.bar->setFraction(line.fraction());
    }
    m_lines = lines;
    if (reordering) {
        m_order = order;
        m_shown = QSet<QUuid>(order.cbegin(), order.cend());
        placeRows();
    }
    if (quietly) {
        show();
    }
}

void BudgetTable::placeRows()
{
    // Rows of categories that left the month are kept, hidden, for the next month that lists
    // them; the focused field, if still listed, stays as it is.
    for (auto it = m_rows.cbegin(); it != m_rows.cend(); ++it) {
        for (QWidget* widget : it->widgets()) {
            m_grid->removeWidget(widget);
            if (!m_shown.contains(it.key())) {
                widget->hide();
            }
        }
    }
    m_empty->setVisible(m_order.isEmpty());
    int at = firstRow;
    for (const QUuid& id : std::as_const(m_order)) {
        const Row& row = m_rows[id];
        m_grid->addWidget(row.name, at, categoryColumn, Qt::AlignLeft | Qt::AlignVCenter);
        m_grid->addWidget(row.field, at, budgetColumn, Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(row.actual, at, actualColumn, Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(row.remaining, at, remainingColumn, Qt::AlignRight | Qt::AlignVCenter);
        m_grid->addWidget(row.bar, at, progressColumn, Qt::AlignVCenter);
        for (QWidget* widget : row.widgets()) {
            widget->show();
        }
        ++at;
    }
    // Keep the focus chain in reading order, so Tab moves down the budget column.
    QWidget* previous = nullptr;
    for (const QUuid& id : std::as_const(m_order)) {
        QWidget* field = m_rows[id].field;
        if (previous) {
            setTabOrder(previous, field);
        }
        previous = field;
    }
}

std::array<QWidget*, 5> BudgetTable::Row::widgets() const
{
    return {name, field, actual, remaining, bar};
}

const BudgetTable::Row* BudgetTable::shownRow(const QUuid& categoryID) const
{
    const auto found = m_rows.constFind(categoryID);
    return found == m_rows.cend() || !m_shown.contains(categoryID) ? nullptr : &*found;
}

BudgetAmountField* BudgetTable::field(const QUuid& categoryID) const
{
    const Row* row = shownRow(categoryID);
    return row ? row->field : nullptr;
}

MoneyText* BudgetTable::remainingText(const QUuid& categoryID) const
{
    const Row* row = shownRow(categoryID);
    return row ? row->remaining : nullptr;
}

BudgetBar* BudgetTable::bar(const QUuid& categoryID) const
{
    const Row* row = shownRow(categoryID);
    return row ? row->bar : nullptr;
}

bool BudgetTable::showsEmptyNote() const
{
    return m_order.isEmpty();
}

} // namespace tobaru
