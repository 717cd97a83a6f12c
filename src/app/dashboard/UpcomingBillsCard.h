#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

class QLabel;
class QPushButton;
class QVBoxLayout;

namespace tobaru
{

// The reminders due within two weeks or overdue, soonest first, each with Enter.
class UpcomingBillsCard : public Card
{
    Q_OBJECT
public:
    explicit UpcomingBillsCard(QWidget* parent = nullptr);

    void setFigures(
        const QList<DashboardFigures::UpcomingRow>& rows, const QString& currencyCode, const Formatting& formatting);

    const QList<DashboardFigures::UpcomingRow>& rows() const { return m_rows; }
    // The Enter button of the row at that position.
    QPushButton* enterButton(qsizetype row) const { return m_enterButtons.value(row); }
    QLabel* emptyState() const { return m_empty; }
    QPushButton* seeAllButton() const { return m_seeAll; }

signals:
    void enterRequested(const tobaru::ScheduledTransaction& reminder);
    void seeAllRequested();

private:
    QPushButton* m_seeAll = nullptr;
    QLabel* m_empty = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<DashboardFigures::UpcomingRow> m_rows;
    QList<QPushButton*> m_enterButtons;
    QString m_currencyCode;
    bool m_filled = false;
};

} // namespace tobaru
