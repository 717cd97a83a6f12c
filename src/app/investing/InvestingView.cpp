/*
 * Builds the Investing screen: a header above a splitter holding summary cards and the holdings
 * table on one side and a security inspector on the other. refresh, run at construction and when
 * the store's index changes, pushes portfolio totals into the cards and the index's holdings into
 * the model, then reapplies the remembered selection to the table and inspector. The selection is
 * kept as a security id in m_selection so it survives model resets; m_restoring stops the table's
 * own selection signals from overwriting it while it is reapplied. placeInspector, run on refresh,
 * resize and toggle, decides whether the inspector fits and how wide it is, with m_placing keeping
 * its own changes from counting as user drags.
 */
#include "InvestingView.h"

#include "GainCellDelegate.h"
#include "HoldingsTableModel.h"
#include "PortfolioTotals.h"
#include "SecurityInspector.h"
#include "UnavailablePanel.h"
#include "frame/AppState.h"
#include "frame/ScreenHeader.h"
#include "index/LibraryIndex.h"
#include "kit/Card.h"
#include "kit/Color.h"
#include "kit/EqualRow.h"
#include "kit/Metric.h"
#include "kit/RowKeys.h"
#include "kit/SideBySide.h"
#include "kit/TextLabel.h"
#include "kit/ToolbarAction.h"
#include "kit/Typography.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QMenu>
#include <QSplitter>
#include <QStyle>
#include <QTableView>
#include <QVBoxLayout>

#include <QEvent>

#include <algorithm>
#include <array>

namespace tobaru
{

namespace
{

// One colour rule for both the gain figure and its percentage.
QColor gainColor(bool loss)
{
    return loss ? Color::red() : Color::green();
}

// The starting inspector width, also the first remembered user width.
constexpr int idealInspectorWidth = 300;

Card* card(const QString& title, const QString& symbol, QWidget* content)
{
    auto* made = new Card(title, symbol);
    made->setContent(content);
    return made;
}

} // namespace

InvestingView::InvestingView(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
{
    setObjectName(QStringLiteral("investingView"));
    auto* outer = new QVBoxLayout(this);
    outer->setContentsMargins(0, 0, 0, 0);
    outer->setSpacing(0);
    outer->addWidget(new ScreenHeader(QStringLiteral("Investing")));

    m_splitter = new QSplitter(Qt::Horizontal);
    // Neither pane can be dragged to nothing; placeInspector hides the inspector instead when room
    // runs out.
    m_splitter->setChildrenCollapsible(false);
    auto* main = new QWidget;
    auto* column = new QVBoxLayout(main);
    column->setContentsMargins(0, 0, 0, 0);
    column->setSpacing(0);
    m_cards = makeCards();
    column->addWidget(m_cards);
    column->addWidget(makeTable(), 1);
    m_splitter->addWidget(main);

    m_inspector = new SecurityInspector(m_context);
    // The minimum width is also what placeInspector reserves when deciding whether the inspector
    // fits.
    m_inspector->setMinimumWidth(260);
    m_inspector->setMaximumWidth(420);
    m_splitter->addWidget(m_inspector);
    // Extra window width goes to the table, not the inspector.
    m_splitter->setStretchFactor(0, 1);
    m_splitter->setStretchFactor(1, 0);
    m_splitter->setSizes({900, idealInspectorWidth});
    m_inspectorWidth = idealInspectorWidth;
    // Sizes are remembered as the user's choice only when placeInspector is not the one moving the
    // splitter.
    connect(m_splitter, &QSplitter::splitterMoved, this, [this] {
        if (!m_placing) {
            m_inspectorWidth = m_splitter->sizes().value(1, m_inspectorWidth);
            m_tableWidthLeft = m_splitter->sizes().value(0, m_tableWidthLeft);
        }
    });
    outer->addWidget(m_splitter, 1);

    // refresh enables the record-activity action, so the toolbar must exist before the first
    // refresh.
    buildToolbar();
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    refresh();
}

InvestingView::~InvestingView() = default;

QWidget* InvestingView::makeCards()
{
    auto* row = new QWidget;
    // The cards share the width there is, their figures in one size; beside the inspector, where
    // a caption or a figure would not read whole, they take fewer to a line.
    auto* layout = new EqualRow(row);
    layout->setContentsMargins(20, 20, 20, 20);
    layout->setSpacing(18);
    layout->setWraps(true);
    m_marketValue = new Metric(QStringLiteral("Holdings"), Decimal(), QColor(), true);
    m_marketValue->setObjectName(QStringLiteral("marketValue"));
    layout->addWidget(card(QStringLiteral("Market Value"), QStringLiteral("chart.line.uptrend.xyaxis"), m_marketValue));

    m_gain = new Metric(QStringLiteral("Since purchase"), Decimal(), Color::green(), true);
    m_gain->setObjectName(QStringLiteral("unrealizedGain"));
    m_gainPercent = TextLabel::make(QString(), Typography::body(), Color::green());
    m_gainPercent->setObjectName(QStringLiteral("gainPercent"));
    auto* gain = new SideBySide(m_gain, m_gainPercent, 6, Qt::AlignBottom);
    layout->addWidget(card(QStringLiteral("Unrealized Gain"), QStringLiteral("arrow.up.forward"), gain));

    m_cash = new Metric(QStringLiteral("In investment accounts"), Decimal(), QColor(), true);
    m_cash->setObjectName(QStringLiteral("cash"));
    layout->addWidget(card(QStringLiteral("Cash"), QStringLiteral("dollarsign.circle"), m_cash));
    Metric::shareFigures({m_marketValue, m_gain, m_cash});
    // A figure too large for any card (a holding the library can store, not one a person has)
    // fits itself to the card rather than widening the screen past the window.
    row->setSizePolicy(QSizePolicy::Ignored, row->sizePolicy().verticalPolicy());
    return row;
}

QWidget* InvestingView::makeTable()
{
    m_model = new HoldingsTableModel(HoldingsTableModel::Layout::portfolio, this);
    m_table = new QTableView;
    m_table->setObjectName(QStringLiteral("holdingsTable"));
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::SingleSelection);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    // The delegate is attached by section, so the gain column's section is looked up for this
    // layout.
    m_table->setItemDelegateForColumn(m_model->sectionOf(HoldingsTableModel::gain), new GainCellDelegate(m_table));
    QHeaderView* rows = m_table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    // A fixed row height of the font's height plus 10 pixels of padding.
    rows->setDefaultSectionSize(m_table->fontMetrics().height() + 10);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setHighlightSections(false);
    columns->setSectionsClickable(false);
    // The installed sizing is kept so contentWidthNeeded can add up the columns' widths.
    m_columns = TableColumns::install(m_table, m_model->columnSizing());

    connect(
        m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &InvestingView::tableSelectionChanged);
    connect(m_table, &QTableView::doubleClicked, this,
        [this](const QModelIndex& index) { openSecurityEditor({m_model->securityID(index.row())}); });
    RowKeys::of(m_table).open(
        [this](const QModelIndex& index) { openSecurityEditor({m_model->securityID(index.row())}); });
    connect(m_table, &QWidget::customContextMenuRequested, this, [this](const QPoint& position) {
        const QModelIndex index = m_table->indexAt(position);
        // A click off any row gives an empty list and so an empty menu, which is not shown.
        std::unique_ptr<QMenu> menu
            = contextMenu(index.isValid() ? QList<QUuid> {m_model->securityID(index.row())} : QList<QUuid> {});
        if (!menu->isEmpty()) {
            menu->exec(m_table->viewport()->mapToGlobal(position));
        }
    });

    m_noHoldings = new UnavailablePanel(QStringLiteral("No Holdings"), QStringLiteral("chart.line.uptrend.xyaxis"),
        QStringLiteral("Add a brokerage or retirement account, then record purchases."));
    m_noHoldings->setObjectName(QStringLiteral("noHoldings"));
    m_noHoldings->setAction(
        QStringLiteral("Add Account…"), [this] { m_context.appState->setSheet(ActiveSheet::newAccount()); });

    auto* area = new QWidget;
    auto* grid = new QGridLayout(area);
    grid->setContentsMargins(0, 0, 0, 0);
    grid->addWidget(m_table, 0, 0);
    // The panel overlays the table in the same grid cell; refresh shows it only when there are no
    // holdings.
    grid->addWidget(m_noHoldings, 0, 0, Qt::AlignCenter);
    return area;
}

void InvestingView::buildToolbar()
{
    QAction* prices
        = ToolbarAction::make(this, QStringLiteral("investing.updatePrices"), QStringLiteral("Update Prices"),
            QStringLiteral("arrow.clockwise"), QStringLiteral("Enter current prices for your securities"));
    connect(prices, &QAction::triggered, this, [this] { m_context.appState->setSheet(ActiveSheet::updatePrices()); });
    QAction* security
        = ToolbarAction::make(this, QStringLiteral("investing.newSecurity"), QStringLiteral("New Security"),
            QStringLiteral("plus.rectangle.on.rectangle"), QStringLiteral("Add a stock, ETF, fund or GIC"));
    connect(security, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::security(std::nullopt)); });
    QAction* record = ToolbarAction::make(this, QStringLiteral("investing.recordActivity"),
        QStringLiteral("Record Activity"), QStringLiteral("plus"), QStringLiteral("Record a buy, sell or dividend"));
    connect(record, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::investment(std::nullopt, std::nullopt)); });
    QAction* inspector = ToolbarAction::make(this, QStringLiteral("investing.inspector"), QStringLiteral("Inspector"),
        QStringLiteral("sidebar.trailing"), QStringLiteral("Show or hide security details"));
    connect(inspector, &QAction::triggered, this, &InvestingView::toggleInspector);
    m_toolbar << prices << security << record << inspector;
}

QList<QAction*> InvestingView::toolbarActions() const
{
    return m_toolbar;
}

QAction* InvestingView::action(const QString& objectName) const
{
    return ToolbarAction::find(m_toolbar, objectName);
}

void InvestingView::refresh()
{
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    // The index is dereferenced without a check, so the store must hold one before this screen is
    // built.
    const PortfolioTotals totals = PortfolioTotals::of(*index);
    const QString code = m_context.currencyCode();
    m_marketValue->setCurrencyCode(code);
    m_marketValue->setAmount(totals.marketValue);
    const QColor gain = gainColor(totals.isLoss());
    m_gain->setCurrencyCode(code);
    m_gain->setAmount(totals.gain());
    m_gain->setTint(gain);
    const std::optional<double> fraction = totals.gainFraction();
    // With no fraction the percentage label is left empty rather than showing 0 %.
    m_gainPercent->setText(fraction ? Formatting().percent(*fraction, 1) : QString());
    Color::setTextColor(*m_gainPercent, QPalette::WindowText, gain);
    m_cash->setCurrencyCode(code);
    m_cash->setAmount(totals.cash);

    const QList<Holding>& holdings = index->allHoldings();
    // While the model may reset and the selection is reapplied, the table's selection signals are
    // ignored, so m_selection keeps the security chosen before.
    m_restoring = true;
    m_model->setHoldings(index, holdings, code);
    showSelection();
    m_restoring = false;
    // A holding gone while the table held the keyboard gives its place to the next one.
    if (const QModelIndexList rows = m_table->selectionModel()->selectedRows();
        !rows.isEmpty() && m_model->securityID(rows.front().row()) != m_selection) {
        tableSelectionChanged();
    }
    m_noHoldings->setVisible(holdings.isEmpty());
    // Recording activity is offered only when an investing account exists.
    action(QStringLiteral("investing.recordActivity"))
        ->setEnabled(!index->accounts(AccountGroup::investing, false).isEmpty());
    // When setSecurityID returns false, refresh is called so the inspector still takes up the new
    // index's figures.
    if (!m_inspector->setSecurityID(PortfolioTotals::inspected(m_selection, holdings))) {
        m_inspector->refresh();
    }
    // Other figures may need other widths.
    placeInspector();
}

void InvestingView::resizeEvent(QResizeEvent* event)
{
    Screen::resizeEvent(event);
    // Each resize reconsiders whether the inspector fits and how wide it is.
    placeInspector();
}

void InvestingView::select(const std::optional<QUuid>& securityID)
{
    // The id is set first and the table follows under m_restoring; the inspector is set directly
    // because the table's signal is ignored meanwhile.
    m_selection = securityID;
    m_restoring = true;
    showSelection();
    m_restoring = false;
    m_inspector->setSecurityID(PortfolioTotals::inspected(m_selection, m_model->holdings()));
}

void InvestingView::showSelection()
{
    // -1 when nothing is selected or the security has no row.
    RowKeys::restoreSelection(m_table, m_selection ? m_model->rowOf(*m_selection) : -1);
}

void InvestingView::tableSelectionChanged()
{
    if (m_restoring) {
        return;
    }
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    // An empty selection clears m_selection, and PortfolioTotals::inspected then chooses what the
    // inspector shows.
    m_selection = rows.isEmpty() ? std::nullopt : std::optional<QUuid>(m_model->securityID(rows.front().row()));
    m_inspector->setSecurityID(PortfolioTotals::inspected(m_selection, m_model->holdings()));
}

void InvestingView::toggleInspector()
{
    // The button acts on what the user sees: an inspector set aside for room comes back.
    m_showInspector = m_inspector->isHidden();
    // Marks the inspector as asked for, so placeInspector shows it even without room; hiding it
    // clears the mark.
    m_inspectorAsked = m_showInspector;
    placeInspector();
}

int InvestingView::contentWidthNeeded() const
{
    // The table needs its frame on both sides and a scroll bar's width, plus each figure column at
    // its measured width and each text column at its minimum; the cards' minimum width sets a
    // floor.
    int table = 2 * m_table->frameWidth() + m_table->style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, m_table);
    for (const TableColumns::Column& column : m_columns->columns()) {
        table += column.kind == TableColumns::Kind::figure ? m_columns->figureWidth(column.section) : column.minimum;
    }
    return std::max(table, m_cards->minimumSizeHint().width());
}

void InvestingView::placeInspector()
{
    // Re-entry guard: resizing the splitter here must not start another placement.
    if (m_placing) {
        return;
    }
    m_placing = true;
    const int needed = contentWidthNeeded();
    const int width = m_splitter->width() - m_splitter->handleWidth();
    // For example, a 1000-pixel splitter with a 4-pixel handle leaves 996; needing 600 plus the
    // inspector's 260 gives 860, so there is room.
    const bool room = width >= needed + m_inspector->minimumWidth();
    if (room) {
        // Once there is room, an earlier ask without room is forgotten, so a later shrink hides
        // the inspector again.
        m_inspectorAsked = false;
    }
    // Hidden when the user turned it off, or when there is no room and it was not explicitly asked
    // for.
    m_inspector->setVisible(m_showInspector && (room || m_inspectorAsked));
    if (!m_inspector->isHidden()) {
        // The table keeps what it needs, less what the user gave the inspector by dragging it
        // wider; the inspector keeps its width within what is left, and where it was asked for
        // without room, takes no more than its least.
        const int shown = m_splitter->sizes().value(1);
        const int table = std::min(needed, m_tableWidthLeft);
        // For example, needed 600 and a dragged table width of 500 give 500; with 996 available
        // the inspector is clamped between 260 and min(420, 496), so a remembered 300 stays 300.
        const int inspector = room ? std::clamp(m_inspectorWidth, m_inspector->minimumWidth(),
                                  std::min(m_inspector->maximumWidth(), width - table))
                                   : m_inspector->minimumWidth();
        // Sizes are set only on a change, so a refresh with the same widths does not relayout the
        // splitter.
        if (inspector != shown) {
            m_splitter->setSizes({width - inspector, inspector});
        }
    }
    m_placing = false;
}

std::unique_ptr<QMenu> InvestingView::contextMenu(const QList<QUuid>& securityIDs)
{
    auto menu = std::make_unique<QMenu>();
    if (securityIDs.isEmpty()) {
        // An empty menu, which the caller does not show.
        return menu;
    }
    const QUuid first = securityIDs.front();
    QAction* edit = menu->addAction(QStringLiteral("Edit Security…"));
    edit->setObjectName(QStringLiteral("editSecurity"));
    connect(edit, &QAction::triggered, this, [this, first] { openSecurityEditor({first}); });
    return menu;
}

void InvestingView::openSecurityEditor(const QList<QUuid>& securityIDs)
{
    // A null id, as from a row with no security, opens nothing.
    if (securityIDs.isEmpty() || securityIDs.front().isNull()) {
        return;
    }
    m_context.appState->setSheet(ActiveSheet::security(securityIDs.front()));
}

} // namespace tobaru
