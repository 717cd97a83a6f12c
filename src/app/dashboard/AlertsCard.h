#pragma once

#include "DashboardFigures.h"
#include "kit/Card.h"

class QLabel;
class QVBoxLayout;

namespace tobaru
{

class RowButton;

// What needs the user's attention, one row per alert; a row with a destination leads there.
class AlertsCard : public Card
{
    Q_OBJECT
public:
    explicit AlertsCard(QWidget* parent = nullptr);

    void setAlerts(const QList<DashboardFigures::Alert>& alerts);

    const QList<DashboardFigures::Alert>& alerts() const { return m_alerts; }
    RowButton* row(qsizetype alert) const { return m_rows.value(alert); }
    QLabel* countText() const { return m_count; }
    QWidget* allClear() const { return m_allClear; }

signals:
    void targetRequested(const tobaru::SidebarItem& target);

private:
    QLabel* m_count = nullptr;
    QWidget* m_allClear = nullptr;
    QWidget* m_list = nullptr;
    QVBoxLayout* m_listLayout = nullptr;
    QList<DashboardFigures::Alert> m_alerts;
    QList<RowButton*> m_rows;
    bool m_filled = false;
};

} // namespace tobaru
