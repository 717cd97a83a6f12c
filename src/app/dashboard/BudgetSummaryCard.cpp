/*
 * Builds the dashboard's budget card: a link button in the header, and a content column holding an
 * empty-state sentence above a body that setFigures rebuilds from scratch. setFigures shows either
 * the sentence or the body. To fill the body, it clears the old rows and adds a totals row with a
 * percentage and bar, then a divider, then one named row with a bar for each leading budget line.
 * It keeps the percent label and the shown names so percentText and lineNames can report what is
 * on screen.
 */
#include "BudgetSummaryCard.h"

#include "CardParts.h"
#include "kit/BudgetBar.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/MoneyText.h"
#include "kit/TextLabel.h"
#include "kit/Typography.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

namespace tobaru
{

namespace
{

// Every amount gets monospaced digits so figures of equal length line up in width.
MoneyText* amountText(
    const Decimal& amount, const QString& currencyCode, const Formatting& formatting, QFont font, bool secondary)
{
    auto* text = new MoneyText(amount, true, false);
    text->setCurrencyCode(currencyCode);
    text->setFormatting(formatting);
    text->setFont(Typography::withMonospacedDigits(font));
    // A secondary amount is greyed only when it is not drawn red, so a red amount keeps its
    // colour.
    if (secondary && !text->isDrawnRed()) {
        Color::setTextShade(*text, QPalette::WindowText, Color::Shade::secondary);
    }
    return text;
}

} // namespace

BudgetSummaryCard::BudgetSummaryCard(QWidget* parent)
    : Card(QStringLiteral("Budget"), QStringLiteral("chart.bar.doc.horizontal"), parent)
{
    setObjectName(QStringLiteral("budgetSummaryCard"));
    m_openBudget = CardParts::linkButton(QStringLiteral("Open Budget"));
    // The button's clicks are forwarded as the card's own signal, so the dashboard never touches
    // the button.
    connect(m_openBudget, &QPushButton::clicked, this, &BudgetSummaryCard::openBudgetRequested);
    setAccessory(m_openBudget);

    auto* content = new QWidget;
    auto* column = new QVBoxLayout(content);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_empty = CardParts::emptyText(QStringLiteral("Set monthly targets in Budget to track spending."), 80);
    column->addWidget(m_empty);
    m_body = new QWidget;
    // The body layout is kept so setFigures can empty and refill it without rebuilding the column.
    m_bodyLayout = new QVBoxLayout(m_body);
    m_bodyLayout->setContentsMargins(0, 0, 0, 0);
    m_bodyLayout->setSpacing(12);
    column->addWidget(m_body);
    setContent(content);
}

QString BudgetSummaryCard::percentText() const
{
    // The label exists only after a fill with at least one line; before that, or for an empty
    // budget, the text is empty.
    return m_percent ? m_percent->text() : QString();
}

QStringList BudgetSummaryCard::lineNames() const
{
    return m_lineNames;
}

void BudgetSummaryCard::setFigures(
    const DashboardFigures::Budget& figures, const QString& currencyCode, const Formatting& formatting)
{
    // m_filled makes the first call build even when the figures equal a default-constructed Budget
    // and the code is empty.
    if (m_filled && figures == m_figures && currencyCode == m_currencyCode) {
        return;
    }
    m_filled = true;
    m_figures = figures;
    m_currencyCode = currencyCode;
    // Exactly one of the empty sentence and the body is visible.
    m_empty->setVisible(figures.lines.isEmpty());
    m_body->setVisible(!figures.lines.isEmpty());
    CardParts::clear(*m_bodyLayout);
    // The clear above deleted the old percent label with its row, so the pointer is reset rather
    // than left dangling.
    m_percent = nullptr;
    m_lineNames.clear();
    if (figures.lines.isEmpty()) {
        return;
    }

    auto* summary = new QVBoxLayout;
    summary->setSpacing(6);
    auto* totals = new QHBoxLayout;
    QFont figureFont = Typography::title3();
    figureFont.setWeight(QFont::DemiBold);
    totals->addWidget(amountText(figures.totalActual, currencyCode, formatting, figureFont, false));
    totals->addWidget(TextLabel::secondary(QStringLiteral("of"), Typography::body()));
    totals->addWidget(amountText(figures.totalTarget, currencyCode, formatting, Typography::body(), true));
    totals->addStretch(1);
    // The share is totalActual over totalTarget: 450 spent of 600 gives 0.75, shown through
    // formatting.percent. Lines from budgetFigures all have targets above zero, so the total
    // target is positive here.
    m_percent = TextLabel::secondary(formatting.percent(figures.fraction()), Typography::body());
    totals->addWidget(m_percent);
    summary->addLayout(totals);
    summary->addWidget(new BudgetBar(figures.fraction()));
    m_bodyLayout->addLayout(summary);
    m_bodyLayout->addWidget(CardParts::divider());

    auto* lines = new QVBoxLayout;
    lines->setSpacing(10);
    // Only the first budgetLinesShown (five) lines are listed; mid takes fewer when there are
    // fewer, and the totals above still cover every line.
    for (const DashboardFigures::BudgetLine& line : figures.lines.mid(0, DashboardFigures::budgetLinesShown)) {
        auto* entry = new QVBoxLayout;
        entry->setSpacing(4);
        auto* top = new QHBoxLayout;
        FittedLabel* name = CardParts::name(line.category.name, Typography::callout());
        name->setObjectName(QStringLiteral("category"));
        // The name takes the stretch, so it shrinks first and the amount and "left" keep their
        // full width.
        top->addWidget(name, 1);
        // left() is target minus actual, so an overspent line shows a negative amount: a 200
        // target with 260 spent shows -60.
        top->addWidget(amountText(line.left(), currencyCode, formatting, Typography::callout(), true));
        top->addWidget(TextLabel::secondary(QStringLiteral("left"), Typography::callout()));
        entry->addLayout(top);
        entry->addWidget(new BudgetBar(line.fraction()));
        lines->addLayout(entry);
        // Only the listed names are recorded, in the order they appear.
        m_lineNames.append(line.category.name);
    }
    m_bodyLayout->addLayout(lines);
}

} // namespace tobaru
