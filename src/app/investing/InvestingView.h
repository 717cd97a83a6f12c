#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"

#include <QSet>
#include <QUuid>

#include <limits>
#include <memory>
#include <optional>

class QAction;
class QLabel;
class QMenu;
class QSplitter;
class QTableView;

namespace tobaru
{

class HoldingsTableModel;
class Metric;
class SecurityInspector;
class TableColumns;
class UnavailablePanel;

// The portfolio across every investment account: market value, gain since purchase and cash
// on three cards, every security held in one table (largest first), and the inspector column
// for the selected security, else the largest holding. It reads the index and changes the
// library only through the sheets it opens.
//
// The table and the cards come first: where the window is too narrow for every column of the
// table whole beside the inspector at its least width, the inspector steps aside until there
// is room, or until the user asks for it with the toolbar's button.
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
    // Whether the inspector is wanted; it is on screen when there is room beside the table,
    // or when the user asked for it where there is none.
    bool isInspectorShown() const { return m_showInspector; }
    // The least width the cards and the table need to show every figure and column.
    int contentWidthNeeded() const;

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
    void resizeEvent(QResizeEvent* event) override;

private:
    QWidget* makeCards();
    QWidget* makeTable();
    void buildToolbar();
    void tableSelectionChanged();
    void showSelection();
    void toggleInspector();
    // Shows or sets aside the inspector for the room there is.
    void placeInspector();

    ShellContext m_context;
    std::optional<QUuid> m_selection;
    bool m_showInspector = true;
    // The user asked for the inspector where there is no room for it beside the table.
    bool m_inspectorAsked = false;
    bool m_placing = false;
    // The inspector's width as last dragged (at first its ideal width); what the window leaves
    // it is taken from this, never from the width a narrower window left it before.
    int m_inspectorWidth;
    // What the drag left the table beside it: of what it needs, the table keeps no more than
    // that, so a window as wide as the one dragged in gives the inspector its dragged width again.
    int m_tableWidthLeft = std::numeric_limits<int>::max();
    bool m_restoring = false;
    HoldingsTableModel* m_model = nullptr;
    QTableView* m_table = nullptr;
    TableColumns* m_columns = nullptr;
    QSplitter* m_splitter = nullptr;
    QWidget* m_cards = nullptr;
    UnavailablePanel* m_noHoldings = nullptr;
    SecurityInspector* m_inspector = nullptr;
    Metric* m_marketValue = nullptr;
    Metric* m_gain = nullptr;
    Metric* m_cash = nullptr;
    QLabel* m_gainPercent = nullptr;
    QList<QAction*> m_toolbar;
};

} // namespace tobaru
