#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "model/Account.h"

#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>

class QAction;
class QMenu;
class QStackedWidget;
class QTableView;

namespace tobaru
{

class ActivityTableModel;
class HoldingsTableModel;
class Metric;
class RegisterView;
class ScreenHeader;
class SegmentedPicker;

// One brokerage or retirement account: its total value, holdings, cash and unrealised gain,
// and one of three bodies: the holdings, the investment activity (newest first, several rows
// at a time for deletion) or the account's cash register. The view is made afresh for each
// account, so the segment and the selection start over.
class InvestmentAccountView : public Screen
{
    Q_OBJECT
public:
    enum Segment { holdings, activity, cash };

    // `importStatement` starts a statement import, for the register of the cash segment.
    InvestmentAccountView(
        const Account& account, ShellContext context, std::function<void()> importStatement, QWidget* parent = nullptr);
    ~InvestmentAccountView() override;

    // The account's own items on the holdings and activity segments; the register's on cash.
    QList<QAction*> toolbarActions() const override;
    QAction* action(const QString& objectName) const;

    const Account& account() const { return m_account; }
    Segment segment() const { return m_segment; }
    void setSegment(Segment segment);

    // The selected activity rows' entry ids (ids of entries deleted since stay until the
    // selection changes; they match nothing).
    const QSet<QUuid>& activitySelection() const { return m_activitySelection; }
    void selectActivity(const QSet<QUuid>& entryIDs);

    // The activity menu for the rows it is opened on: "Edit…" for exactly one, and "Delete".
    std::unique_ptr<QMenu> activityMenu(const QSet<QUuid>& entryIDs);
    // Removes the entries in one undoable step, without asking.
    void deleteActivity(const QSet<QUuid>& entryIDs);
    // The editor for one of the entries; nothing for none.
    void editActivity(const QSet<QUuid>& entryIDs);

    Metric* totalValueMetric() const { return m_totalValue; }
    Metric* holdingsMetric() const { return m_holdingsValue; }
    Metric* cashMetric() const { return m_cash; }
    Metric* gainMetric() const { return m_gain; }
    SegmentedPicker* segmentPicker() const { return m_picker; }
    ScreenHeader* header() const { return m_header; }
    HoldingsTableModel* holdingsModel() const { return m_holdingsModel; }
    ActivityTableModel* activityModel() const { return m_activityModel; }
    QTableView* holdingsTable() const { return m_holdingsTable; }
    QTableView* activityTable() const { return m_activityTable; }
    // Made when the cash segment is first shown.
    RegisterView* registerView() const { return m_register; }

protected:
    void refresh() override;

private:
    QWidget* makeHeaderRow();
    QTableView* makeTable(const QString& name);
    void buildToolbar();
    void showActivityMenu(const QPoint& position);
    void activitySelectionChanged();
    void restoreActivitySelection();

    Account m_account;
    ShellContext m_context;
    std::function<void()> m_importStatement;
    Segment m_segment = holdings;
    QSet<QUuid> m_activitySelection;
    bool m_restoring = false;
    ScreenHeader* m_header = nullptr;
    Metric* m_totalValue = nullptr;
    Metric* m_holdingsValue = nullptr;
    Metric* m_cash = nullptr;
    Metric* m_gain = nullptr;
    SegmentedPicker* m_picker = nullptr;
    QStackedWidget* m_bodies = nullptr;
    HoldingsTableModel* m_holdingsModel = nullptr;
    ActivityTableModel* m_activityModel = nullptr;
    QTableView* m_holdingsTable = nullptr;
    QTableView* m_activityTable = nullptr;
    RegisterView* m_register = nullptr;
    QList<QAction*> m_toolbar;
};

} // namespace tobaru
