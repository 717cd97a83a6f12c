/*
 * Builds one investment account's screen: a header with the account's name, four figures beside a
 * three-way picker, and a stack of bodies holding the holdings table, the activity table and, once
 * the cash segment is first picked, the account's register. refresh() runs again whenever the
 * store reports a new index; it sums the holdings into the figures and hands that same index to
 * both table models. The activity selection lives as entry ids in m_activitySelection: the table's
 * selection signal rewrites it, and restoreActivitySelection() puts it back on the rows after each
 * model reset. Deleting goes through the store's mutate; editing and recording only open a sheet
 * through the app state.
 */
#include "InvestmentAccountView.h"

#include "ActivityTableModel.h"
#include "HoldingsTableModel.h"
#include "frame/AppState.h"
#include "frame/ScreenHeader.h"
#include "index/LibraryIndex.h"
#include "kit/Color.h"
#include "kit/EqualRow.h"
#include "kit/Metric.h"
#include "kit/RowKeys.h"
#include "kit/SegmentedPicker.h"
#include "kit/SideBySide.h"
#include "kit/TableColumns.h"
#include "kit/ToolbarAction.h"
#include "money/Clock.h"
#include "ops/LibraryOperations.h"
#include "register/RegisterView.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QFrame>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QMenu>
#include <QStackedWidget>
#include <QTableView>
#include <QVBoxLayout>

#include <array>
#include <utility>

namespace tobaru
{

namespace
{

// An account with no institution is subtitled with its type's title instead.
QString subtitleOf(const Account& account)
{
    return account.institution.isEmpty() ? title(account.type) : account.institution;
}

} // namespace

InvestmentAccountView::InvestmentAccountView(
    const Account& account, ShellContext context, std::function<void()> importStatement, QWidget* parent)
    : Screen(parent)
    , m_account(account)
    , m_context(context)
    , m_importStatement(std::move(importStatement))
{
    setObjectName(QStringLiteral("investmentAccountView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    // The name and subtitle are set here for the first paint; refresh() replaces them as the
    // account is edited.
    m_header = new ScreenHeader(account.name, subtitleOf(account));
    outer->addWidget(m_header);
    outer->addWidget(makeHeaderRow());
    auto* divider = new QFrame;
    divider->setFrameShape(QFrame::HLine);
    divider->setFrameShadow(QFrame::Plain);
    outer->addWidget(divider);

    m_bodies = new QStackedWidget;
    m_holdingsModel = new HoldingsTableModel(HoldingsTableModel::Layout::account, this);
    m_holdingsTable = makeTable(QStringLiteral("accountHoldingsTable"));
    m_holdingsTable->setModel(m_holdingsModel);
    // No menu, key or double-click is attached to the holdings table, so its rows take no
    // selection.
    m_holdingsTable->setSelectionMode(QAbstractItemView::NoSelection);
    TableColumns::install(m_holdingsTable, m_holdingsModel->columnSizing());
    m_bodies->addWidget(m_holdingsTable);

    m_activityModel = new ActivityTableModel(this);
    m_activityTable = makeTable(QStringLiteral("activityTable"));
    m_activityTable->setModel(m_activityModel);
    m_activityTable->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_activityTable->setContextMenuPolicy(Qt::CustomContextMenu);
    // Date and numbers are sized as figures; the action and security columns as text within the
    // given widths.
    TableColumns::install(m_activityTable,
        {TableColumns::figure(ActivityTableModel::date), TableColumns::text(ActivityTableModel::action, 80, 150),
            TableColumns::text(ActivityTableModel::security, 100, 160, true),
            TableColumns::figure(ActivityTableModel::shares), TableColumns::figure(ActivityTableModel::price),
            TableColumns::figure(ActivityTableModel::commission),
            TableColumns::figure(ActivityTableModel::cashEffect)});
    connect(m_activityTable->selectionModel(), &QItemSelectionModel::selectionChanged, this,
        &InvestmentAccountView::activitySelectionChanged);
    // A model reset drops the view's selection, so the kept ids are put back on whatever rows
    // those entries now sit at.
    connect(m_activityModel, &QAbstractItemModel::modelReset, this, &InvestmentAccountView::restoreActivitySelection);
    // Double-click and the open key both edit the one row acted on, not the whole selection.
    connect(m_activityTable, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { editActivity({m_activityModel->entryID(index.row())}); });
    RowKeys::of(m_activityTable).open([this](const QModelIndex& index) {
        editActivity({m_activityModel->entryID(index.row())});
    });
    connect(m_activityTable, &QWidget::customContextMenuRequested, this, &InvestmentAccountView::showActivityMenu);
    // The shortcut context limits Delete and Backspace to while focus is in the activity table; it
    // deletes the kept selection, not the current row.
    auto* remove = new QAction(QStringLiteral("Delete"), m_activityTable);
    remove->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QAction::triggered, this, [this] { deleteActivity(m_activitySelection); });
    m_activityTable->addAction(remove);
    m_bodies->addWidget(m_activityTable);
    // Stretch 1 gives the bodies all the height the header rows leave.
    outer->addWidget(m_bodies, 1);

    buildToolbar();
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    // The first fill runs here, so the screen shows figures before any index change arrives.
    refresh();
}

InvestmentAccountView::~InvestmentAccountView() = default;

QWidget* InvestmentAccountView::makeHeaderRow()
{
    auto* metrics = new QWidget;
    // The four figures share the width, one size for all; short of room for every caption and
    // figure whole on one line, two to a line, then one.
    auto* figures = new EqualRow(metrics);
    figures->setSpacing(28);
    figures->setWraps(true);
    m_totalValue = new Metric(QStringLiteral("Total Value"), Decimal(), QColor(), true);
    m_holdingsValue = new Metric(QStringLiteral("Holdings"));
    m_cash = new Metric(QStringLiteral("Cash"));
    m_gain = new Metric(QStringLiteral("Unrealized Gain"), Decimal(), Color::green());
    for (Metric* metric : {m_totalValue, m_holdingsValue, m_cash, m_gain}) {
        figures->addWidget(metric);
    }
    Metric::shareFigures({m_totalValue, m_holdingsValue, m_cash, m_gain});
    m_picker = new SegmentedPicker({QStringLiteral("Holdings"), QStringLiteral("Activity"), QStringLiteral("Cash")});
    m_picker->setObjectName(QStringLiteral("segmentPicker"));
    m_picker->setAccessibleName(QStringLiteral("View"));
    m_picker->setFixedWidth(260);
    // Matches the starting value of m_segment, so the picker and the body agree from the start.
    m_picker->setCurrent(holdings);
    // The picker's index is cast straight to Segment, so its labels must stay in the enum's order:
    // holdings, activity, cash.
    connect(m_picker, &SegmentedPicker::picked, this, [this](int segment) { setSegment(Segment(segment)); });
    // The picker stands at the end of the figures' line, or under them where they need the room.
    auto* row = new QWidget;
    auto* layout = new QHBoxLayout(row);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->addWidget(new SideBySide(metrics, m_picker, 28));
    return row;
}

QTableView* InvestmentAccountView::makeTable(const QString& name)
{
    auto* table = new QTableView;
    table->setObjectName(name);
    table->setSelectionBehavior(QAbstractItemView::SelectRows);
    table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    table->setShowGrid(false);
    table->setWordWrap(false);
    table->setAlternatingRowColors(true);
    table->setFrameShape(QFrame::NoFrame);
    QHeaderView* rows = table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // Rows are fixed at the font's height plus 10 pixels, for example 26 pixels for a 16-pixel
    // font.
    rows->setDefaultSectionSize(table->fontMetrics().height() + 10);
    QHeaderView* columns = table->horizontalHeader();
    columns->setHighlightSections(false);
    // Header clicks do nothing, so rows stay in the model's order.
    columns->setSectionsClickable(false);
    columns->setDefaultSectionSize(110);
    return table;
}

void InvestmentAccountView::buildToolbar()
{
    QAction* edit = ToolbarAction::make(this, QStringLiteral("investmentAccount.editAccount"),
        QStringLiteral("Edit Account"), QStringLiteral("info.circle"));
    connect(edit, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::editAccount(m_account.id)); });
    QAction* record = ToolbarAction::make(this, QStringLiteral("investmentAccount.recordActivity"),
        QStringLiteral("Record Activity"), QStringLiteral("plus"),
        QStringLiteral("Record a buy, sell, dividend or share transfer"));
    connect(record, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::investment(m_account.id, std::nullopt)); });
    m_toolbar << edit << record;
}

QList<QAction*> InvestmentAccountView::toolbarActions() const
{
    // setSegment makes the register before m_segment becomes cash, so the empty list only covers a
    // null pointer.
    if (m_segment == cash) {
        return m_register ? m_register->toolbarActions() : QList<QAction*> {};
    }
    return m_toolbar;
}

QAction* InvestmentAccountView::action(const QString& objectName) const
{
    // Searches only what toolbarActions() currently returns, so the account's own actions are not
    // found while the cash segment is shown.
    return ToolbarAction::find(toolbarActions(), objectName);
}

void InvestmentAccountView::setSegment(Segment segment)
{
    if (segment == m_segment) {
        return;
    }
    // m_segment is set before the picker is updated, so if that update reports a pick back, the
    // early return above ends it.
    m_segment = segment;
    m_picker->setCurrent(segment);
    // The register is made on the first visit to cash and stays in the stack afterwards, keeping
    // its state when the user switches away and back.
    if (segment == cash && !m_register) {
        m_register = new RegisterView(m_account, m_context, m_importStatement);
        m_bodies->addWidget(m_register);
    }
    m_bodies->setCurrentWidget(segment == holdings ? static_cast<QWidget*>(m_holdingsTable)
            : segment == activity                  ? static_cast<QWidget*>(m_activityTable)
                                                   : static_cast<QWidget*>(m_register));
    // The shell has to read toolbarActions() again, since the cash segment swaps in the register's
    // actions.
    emit toolbarActionsChanged();
}

void InvestmentAccountView::refresh()
{
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    // The name and institution follow edits of the account.
    const auto found = index->accounts().constFind(m_account.id);
    // If the account is gone from the index, the header keeps the last name it showed.
    if (found != index->accounts().cend()) {
        m_header->setTitle(found->name);
        m_header->setSubtitle(subtitleOf(*found));
    }
    const QList<Holding> held = index->holdings(m_account.id);
    Decimal value;
    Decimal gain;
    // For example, holdings worth 1,000 and 500 with gains of 200 and −50 give Holdings 1,500 and
    // a gain of 150; with cash of 300, Total Value is 1,800.
    for (const Holding& holding : held) {
        value += holding.marketValue();
        gain += holding.gain();
    }
    // An account with no cash figure counts as zero cash.
    const Decimal cashAmount = index->currentCash(m_account.id).value_or(Decimal());
    const QString code = m_context.currencyCode();
    const std::array<std::pair<Metric*, Decimal>, 4> figures
        = {{{m_totalValue, value + cashAmount}, {m_holdingsValue, value}, {m_cash, cashAmount}, {m_gain, gain}}};
    for (const auto& [metric, amount] : figures) {
        metric->setCurrencyCode(code);
        metric->setAmount(amount);
    }
    // Only a negative gain turns red; a zero gain stays green.
    m_gain->setTint(gain.isNegative() ? Color::red() : Color::green());

    // Both models get the same index snapshot the figures were summed from, so the tables and the
    // cards agree.
    m_holdingsModel->setHoldings(index, held, code);
    m_activityModel->setActivity(m_context.store->library(), index, m_account.id, code, m_context.clock->calendar());
}

void InvestmentAccountView::selectActivity(const QSet<QUuid>& entryIDs)
{
    // Ids with no row are kept as well; they stay selected in case those entries come back.
    m_activitySelection = entryIDs;
    restoreActivitySelection();
}

void InvestmentAccountView::restoreActivitySelection()
{
    // While this is set, the selection signals caused by restoring are ignored, so
    // m_activitySelection is not cut down to the rows that were found.
    m_restoring = true;
    QItemSelection rows;
    for (const QUuid& id : std::as_const(m_activitySelection)) {
        const int row = m_activityModel->rowOf(id);
        if (row >= 0) {
            // Each found entry selects its row from column 0 through cashEffect; a negative row
            // means the entry is not in the table and is skipped.
            rows.select(m_activityModel->index(row, 0), m_activityModel->index(row, ActivityTableModel::cashEffect));
        }
    }
    RowKeys::restoreSelection(m_activityTable, rows);
    m_restoring = false;
    // Entries gone stay chosen for an undo to bring back, unless the table held the keyboard and
    // chose the entry that took their place.
    if (rows.isEmpty() && m_activityTable->selectionModel()->hasSelection()) {
        activitySelectionChanged();
    }
}

void InvestmentAccountView::activitySelectionChanged()
{
    if (m_restoring) {
        return;
    }
    // Rebuilt from the selected rows on each change, so the set always names exactly what the user
    // has chosen.
    m_activitySelection.clear();
    for (const QModelIndex& row : m_activityTable->selectionModel()->selectedRows()) {
        m_activitySelection.insert(m_activityModel->entryID(row.row()));
    }
}

void InvestmentAccountView::showActivityMenu(const QPoint& position)
{
    const QModelIndex index = m_activityTable->indexAt(position);
    // A click below the last row opens no menu.
    if (!index.isValid()) {
        return;
    }
    const QUuid clicked = m_activityModel->entryID(index.row());
    // The whole selection when the clicked row is in it, else the clicked row alone.
    const QSet<QUuid> ids = m_activitySelection.contains(clicked) ? m_activitySelection : QSet<QUuid> {clicked};
    std::unique_ptr<QMenu> menu = activityMenu(ids);
    // The position is in viewport coordinates; exec blocks until the menu closes, and the menu is
    // destroyed when this method returns.
    menu->exec(m_activityTable->viewport()->mapToGlobal(position));
}

std::unique_ptr<QMenu> InvestmentAccountView::activityMenu(const QSet<QUuid>& entryIDs)
{
    auto menu = std::make_unique<QMenu>();
    // Edit is offered only for a single entry; Delete is offered for any number of entries.
    if (entryIDs.size() == 1) {
        QAction* edit = menu->addAction(QStringLiteral("Edit…"));
        edit->setObjectName(QStringLiteral("editActivity"));
        // The ids are captured by value, so the actions act on the rows the menu was opened on,
        // even if the selection changes.
        connect(edit, &QAction::triggered, this, [this, entryIDs] { editActivity(entryIDs); });
    }
    QAction* remove = menu->addAction(QStringLiteral("Delete"));
    remove->setObjectName(QStringLiteral("deleteActivity"));
    connect(remove, &QAction::triggered, this, [this, entryIDs] { deleteActivity(entryIDs); });
    return menu;
}

void InvestmentAccountView::deleteActivity(const QSet<QUuid>& entryIDs)
{
    // An empty set makes no undo step.
    if (entryIDs.isEmpty()) {
        return;
    }
    m_context.store->mutate(QStringLiteral("Delete Activity"),
        [entryIDs](Library& library) { LibraryOperations::deleteInvestmentTransactions(library, entryIDs); });
}

void InvestmentAccountView::editActivity(const QSet<QUuid>& entryIDs)
{
    if (entryIDs.isEmpty()) {
        return;
    }
    // QSet has no order, so with several ids the one edited is whichever the set yields first.
    m_context.appState->setSheet(ActiveSheet::investment(m_account.id, *entryIDs.cbegin()));
}

} // namespace tobaru
