#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"

#include <QSet>
#include <QUuid>

#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QTableView;

namespace tobaru
{

class HoldingsTableModel;
class Metric;
class SecurityInspector;
class UnavailablePanel;

// The portfolio across every investment account: market value, gain since purchase and cash
// on three cards, every security held in one table (largest first), and the inspector column
// for the selected security, else the largest holding. It reads the index and changes the
// library only through the sheets it opens.
class InvestingView : public Screen
{
    Q_OBJECT
public:
    explicit InvestingView(ShellContext context, QWidget* parent = nullptr);
    ~InvestingView() override;

    QList<QAction*> toolbarActions() const override;
    QAction* action(const QString& objectName) const;

    // The selected row's security; kept when its holding goes away.
    const std::optional<QUuid>& selection() const { return m_selection; }
    void select(const std::optional<QUuid>& securityID);
    bool isInspectorShown() const { return m_showInspector; }

    // The row menu for the securities it is opened on: "Edit Security…" for the first, or
    // nothing for none.
    std::unique_ptr<QMenu> contextMenu(const QList<QUuid>& securityIDs);
    // Double-click: the security editor for the first of the rows.
    void openSecurityEditor(const QList<QUuid>& securityIDs);

    HoldingsTableModel* model() const { return m_model; }
    QTableView* table() const { return m_table; }
    SecurityInspector* inspector() const { return m_inspector; }
    UnavailablePanel* noHoldingsPanel() const { return m_noHoldings; }
    Metric* marketValueMetric() const { return m_marketValue; }
    Metric* gainMetric() const { return m_gain; }
    Metric* cashMetric() const { return m_cash; }
    QLabel* gainPercentLabel() const { return m_gainPercent; }

protected:
    void refresh() override;

private:
    QWidget* makeCards();
    QWidget* makeTable();
    void buildToolbar();
    void tableSelectionChanged();
    void showSelection();
    void showInspector(bool shown);

    ShellContext m_context;
    std::optional<QUuid> m_selection;
    bool m_showInspector = true;
    bool m_restoring = false;
    HoldingsTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    UnavailablePanel* m_noHoldings = nullptr;
    SecurityInspector* m_inspector = nullptr;
    Metric* m_marketValue = nullptr;
    Metric* m_gain = nullptr;
    Metric* m_cash = nullptr;
    QLabel* m_gainPercent = nullptr;
    QList<QAction*> m_toolbar;
};

} // namespace tobaru
