#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

class QVBoxLayout;

namespace tobaru
{

class RowButton;

// The newest entries of the whole library up to now; a click opens one in the editor.
class RecentTransactionsCard : public Card
{
    Q_OBJECT
public:
    explicit RecentTransactionsCard(QWidget* parent = nullptr);

    void setRows(
        const QList<DashboardFigures::RecentRow>& rows, const QString& currencyCode, const Formatting& formatting);

    const QList<DashboardFigures::RecentRow>& rows() const { return m_rows; }
    RowButton* row(qsizetype position) const { return m_buttons.value(position); }

signals:
    void transactionRequested(const QUuid& transactionID);

private:
    QVBoxLayout* m_listLayout = nullptr;
    QList<DashboardFigures::RecentRow> m_rows;
    QList<RowButton*> m_buttons;
    QString m_currencyCode;
    bool m_filled = false;
};

} // namespace tobaru
