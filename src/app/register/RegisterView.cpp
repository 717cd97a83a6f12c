/*
 * Builds an account's register screen and keeps it in step with the store. The layout has a
 * header, a table over a RegisterTableModel, an empty-state page in the table's grid cell, a
 * footer, and toolbar actions the screen hands out. refresh reads the store's current index,
 * reloads the account and rebinds the RegisterQuery; recompute then asks the query for the
 * positions matching m_criteria and gives them to the model. The selection is held as a set of
 * transaction ids in m_selection, and the table's selected rows mirror it. Across a model reset,
 * restoreSelection rebuilds the table's selection from that set while m_restoring keeps
 * tableSelectionChanged from overwriting it.
 */
#include "RegisterView.h"

#include "frame/AppState.h"
#include "frame/Confirmation.h"
#include "frame/PlaceholderScreen.h"
#include "index/LibraryIndex.h"
#include "kit/ActionText.h"
#include "kit/Color.h"
#include "kit/FittedLabel.h"
#include "kit/Icons.h"
#include "kit/RowKeys.h"
#include "kit/TableColumns.h"
#include "kit/Typography.h"
#include "money/Clock.h"
#include "register/RegisterBadgeDelegate.h"
#include "register/RegisterEdits.h"
#include "register/RegisterFooter.h"
#include "register/RegisterMenu.h"
#include "register/RegisterPayeeDelegate.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterTotals.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QComboBox>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QHeaderView>
#include <QItemSelectionModel>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPushButton>
#include <QScrollBar>
#include <QTableView>
#include <QVBoxLayout>
#include <QWidgetAction>

#include <array>

namespace tobaru
{

namespace
{

// Makes a toolbar action owned by `parent`; its object name is what action() matches on later.
QAction* toolbarButton(
    QObject* parent, const char* name, const QString& text, const QString& symbolName, const QString& help)
{
    auto* action = new QAction(Icons::icon(symbolName), text, parent);
    action->setObjectName(QString::fromLatin1(name));
    action->setToolTip(help);
    return action;
}

} // namespace

// Parts are built in order: the header, the table, the delete shortcut, the table and empty page
// sharing one grid cell, the footer, the toolbar, then the first refresh. The table, footer,
// title, subtitle and empty page are owned through the layouts they go into.
RegisterView::RegisterView(
    const Account& account, ShellContext context, std::function<void()> importStatement, QWidget* parent)
    : Screen(parent)
    , m_account(account)
    , m_context(context)
    , m_importStatement(std::move(importStatement))
    , m_model(new RegisterTableModel(this))
    , m_table(new QTableView)
    , m_footer(new RegisterFooter)
    , m_title(new FittedLabel)
    , m_subtitle(new FittedLabel)
{
    setObjectName(QStringLiteral("register"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    auto* header = new QVBoxLayout;
    header->setContentsMargins(16, 10, 16, 8);
    header->setSpacing(0);
    // The title takes the title3 style at demi-bold weight; the subtitle is drawn in the secondary
    // shade.
    QFont titleFont = Typography::title3();
    titleFont.setWeight(QFont::DemiBold);
    m_title->setFont(titleFont);
    m_title->setTextFormat(Qt::PlainText);
    m_title->setObjectName(QStringLiteral("registerTitle"));
    m_subtitle->setTextFormat(Qt::PlainText);
    m_subtitle->setObjectName(QStringLiteral("registerSubtitle"));
    Color::setTextShade(*m_subtitle, QPalette::WindowText, Color::Shade::secondary);
    header->addWidget(m_title);
    header->addWidget(m_subtitle);
    layout->addLayout(header);

    m_table->setObjectName(QStringLiteral("registerTable"));
    // The model goes in before the selection model is connected below, because setModel gives the
    // view a new selection model.
    m_table->setModel(m_model);
    m_table->setSelectionBehavior(QAbstractItemView::SelectRows);
    m_table->setSelectionMode(QAbstractItemView::ExtendedSelection);
    m_table->setShowGrid(false);
    m_table->setWordWrap(false);
    m_table->setAlternatingRowColors(true);
    m_table->setEditTriggers(QAbstractItemView::NoEditTriggers);
    m_table->setContextMenuPolicy(Qt::CustomContextMenu);
    m_table->setItemDelegateForColumn(static_cast<int>(RegisterColumn::payee), new RegisterPayeeDelegate(m_table));
    m_table->setItemDelegateForColumn(static_cast<int>(RegisterColumn::cleared), new RegisterBadgeDelegate(m_table));
    // Fixed row heights: the view never measures rows, whatever their number.
    QHeaderView* rows = m_table->verticalHeader();
    rows->hide();
    rows->setSectionResizeMode(QHeaderView::Fixed);
    rows->setDefaultSectionSize(m_table->fontMetrics().height() + 10);
    QHeaderView* columns = m_table->horizontalHeader();
    columns->setSectionsClickable(true);
    columns->setSortIndicatorShown(true);
    columns->setHighlightSections(false);
    // Monospaced digits give every figure the same advance, so dates and amounts line up from row
    // to row.
    const QFont digits = Typography::withMonospacedDigits(m_table->font());
    m_table->setFont(digits);
    // Room for two tags, as the editor's example writes them.
    const int tagsWidth = m_table->fontMetrics().horizontalAdvance(QStringLiteral("Vacation, Tax")) + 16;
    // Columns are addressed by their RegisterColumn value, which is also the model's column index.
    const auto section = [](RegisterColumn column) { return static_cast<int>(column); };
    // Dates and amounts keep their figures whole; the payee takes the room the others leave.
    TableColumns::install(m_table,
        {
            TableColumns::fixed(section(RegisterColumn::cleared), 22),
            TableColumns::figure(section(RegisterColumn::date)),
            TableColumns::text(section(RegisterColumn::checkNumber), 36, 46),
            TableColumns::text(section(RegisterColumn::payee), 64, 200, true),
            TableColumns::text(section(RegisterColumn::category), 56, 180),
            TableColumns::text(section(RegisterColumn::tags), 40, tagsWidth),
            TableColumns::figure(section(RegisterColumn::payment)),
            TableColumns::figure(section(RegisterColumn::deposit)),
            TableColumns::figure(section(RegisterColumn::balance)),
        });
    // The header's sort indicator starts from the first key of the criteria's default order.
    const RegisterSortKey first = m_criteria.sortOrder.front();
    columns->setSortIndicator(
        static_cast<int>(first.column), first.ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    // Every header click goes to sortBy, which either applies a new order or puts the indicator
    // back.
    connect(columns, &QHeaderView::sectionClicked, this,
        [this](int section) { sortBy(static_cast<RegisterColumn>(section)); });
    // A single click only acts on the cleared badge column; elsewhere it just selects.
    connect(m_table, &QTableView::clicked, this, [this](const QModelIndex& index) {
        if (index.column() == static_cast<int>(RegisterColumn::cleared)) {
            toggleCleared(index.row());
        }
    });
    // Opens the editor on the double-clicked row, except in the badge column, whose clicks toggle
    // the cleared state.
    connect(m_table, &QTableView::doubleClicked, this, [this](const QModelIndex& index) {
        if (index.column() != static_cast<int>(RegisterColumn::cleared)) {
            openEditor({m_model->id(index.row())});
        }
    });
    // Keyboard counterparts of the double click and the badge click, for the current row.
    RowKeys::of(m_table)
        .open([this](const QModelIndex& index) { openEditor({m_model->id(index.row())}); })
        .toggle([this](const QModelIndex& index) { toggleCleared(index.row()); });
    connect(m_table, &QWidget::customContextMenuRequested, this, &RegisterView::showContextMenu);
    // Keeps m_selection and the footer in step with every selection the user makes.
    connect(
        m_table->selectionModel(), &QItemSelectionModel::selectionChanged, this, &RegisterView::tableSelectionChanged);
    // Before a reset the view's selection is about to be cleared; m_restoring keeps that from
    // emptying m_selection, and the id of the row at the top of the viewport is kept so
    // restoreSelection can scroll back to it.
    connect(m_model, &QAbstractItemModel::modelAboutToBeReset, this, [this] {
        m_restoring = true;
        const QModelIndex top = m_table->indexAt(QPoint(0, 0));
        m_topRowID = top.isValid() ? m_model->id(top.row()) : QUuid();
    });
    connect(m_model, &QAbstractItemModel::modelReset, this, &RegisterView::restoreSelection);

    // The action is owned by the table, and its shortcut context limits Delete and Backspace to
    // when the table or a child has focus. It deletes the rows in m_selection after a
    // confirmation.
    auto* remove = new QAction(QStringLiteral("Delete"), m_table);
    remove->setShortcuts({QKeySequence(QKeySequence::Delete), QKeySequence(Qt::Key_Backspace)});
    remove->setShortcutContext(Qt::WidgetWithChildrenShortcut);
    connect(remove, &QAction::triggered, this, [this] { requestDelete(m_selection); });
    m_table->addAction(remove);

    auto* body = new QGridLayout;
    body->setContentsMargins(0, 0, 0, 0);
    body->setSpacing(0);
    body->addWidget(m_table, 0, 0);
    // Centred over the table, its texts as wide as the table lets them be.
    body->addWidget(buildEmptyState(), 0, 0, Qt::AlignVCenter);
    layout->addLayout(body, 1);
    layout->addWidget(m_footer);

    // The toolbar and the empty page must exist before refresh, which reads the filter picker, the
    // search field and the empty page.
    buildToolbar();
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    refresh();
}

RegisterView::~RegisterView() = default;

// Fills m_toolbar in its order of display: the filter, four buttons, a spacer, then the search
// field.
void RegisterView::buildToolbar()
{
    auto* filterAction = new QWidgetAction(this);
    filterAction->setObjectName(QStringLiteral("register.filter"));
    auto* filterBox = new QWidget;
    auto* filterRow = new QHBoxLayout(filterBox);
    filterRow->setContentsMargins(4, 0, 4, 0);
    filterRow->addWidget(new QLabel(QStringLiteral("Show")));
    m_filterPicker = new QComboBox;
    m_filterPicker->setObjectName(QStringLiteral("registerFilter"));
    // The item at index i is the filter with value i: activated casts the index to RegisterFilter,
    // and setFilter selects the item by the filter's int value.
    for (const RegisterFilter filter : allCases<RegisterFilter>()) {
        m_filterPicker->addItem(title(filter), rawValue(filter));
    }
    filterBox->setToolTip(QStringLiteral("Filter transactions"));
    connect(m_filterPicker, &QComboBox::activated, this,
        [this](int entry) { setFilter(static_cast<RegisterFilter>(entry)); });
    filterRow->addWidget(m_filterPicker);
    filterAction->setDefaultWidget(filterBox);
    filterAction->setToolTip(QStringLiteral("Filter transactions"));
    m_toolbar.append(filterAction);

    QAction* reconcile = toolbarButton(this, "register.reconcile", QStringLiteral("Reconcile"),
        QStringLiteral("checkmark.rectangle.stack"), QStringLiteral("Reconcile with a statement"));
    connect(reconcile, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::reconcile(m_account.id)); });
    QAction* import = toolbarButton(this, "register.import", QStringLiteral("Import"),
        QStringLiteral("square.and.arrow.down"), QStringLiteral("Import a CSV, QIF, OFX or QFX statement"));
    connect(import, &QAction::triggered, this, &RegisterView::importStatement);
    QAction* editAccount = toolbarButton(this, "register.editAccount", QStringLiteral("Edit Account"),
        QStringLiteral("info.circle"), QStringLiteral("Account details"));
    connect(editAccount, &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::editAccount(m_account.id)); });
    QAction* add = toolbarButton(this, "register.newTransaction", QStringLiteral("New Transaction"),
        QStringLiteral("plus"), QStringLiteral("New transaction (Ctrl+N)"));
    connect(add, &QAction::triggered, this, &RegisterView::newTransaction);
    m_toolbar << reconcile << import << editAccount << add;

    // An expanding blank widget that takes the spare width between the buttons and the search
    // field.
    auto* spacer = new QWidgetAction(this);
    auto* space = new QWidget;
    space->setSizePolicy(QSizePolicy::Expanding, QSizePolicy::Preferred);
    spacer->setDefaultWidget(space);
    m_toolbar.append(spacer);

    auto* searchAction = new QWidgetAction(this);
    searchAction->setObjectName(QStringLiteral("register.search"));
    m_search = new QLineEdit;
    m_search->setObjectName(QStringLiteral("registerSearch"));
    m_search->setPlaceholderText(QStringLiteral("Payee, category, memo, amount"));
    m_search->setClearButtonEnabled(true);
    m_search->setMinimumWidth(220);
    m_search->addAction(Icons::icon(u"magnifyingglass"), QLineEdit::LeadingPosition);
    // Every keystroke narrows the rows again through setSearchText.
    connect(m_search, &QLineEdit::textChanged, this, &RegisterView::setSearchText);
    searchAction->setDefaultWidget(m_search);
    m_toolbar.append(searchAction);
}

// Builds the empty page hidden; showEmptyState fills in its symbol and texts and decides whether
// it shows.
QWidget* RegisterView::buildEmptyState()
{
    m_empty = new QWidget;
    m_empty->setObjectName(QStringLiteral("registerEmptyState"));
    auto* stack = new QVBoxLayout(m_empty);
    stack->setContentsMargins(24, 0, 24, 0);
    stack->setSpacing(8);
    m_emptySymbol = new QLabel;
    m_emptySymbol->setAlignment(Qt::AlignCenter);
    stack->addWidget(m_emptySymbol);
    m_emptyTitle = PlaceholderScreen::label(QString(), 1.5, true);
    m_emptyTitle->setObjectName(QStringLiteral("emptyTitle"));
    stack->addWidget(m_emptyTitle);
    m_emptyDescription = PlaceholderScreen::label(QString());
    m_emptyDescription->setObjectName(QStringLiteral("emptyDescription"));
    m_emptyDescription->setForegroundRole(QPalette::PlaceholderText);
    stack->addWidget(m_emptyDescription);
    m_emptyButtons = new QWidget;
    auto* buttons = new QHBoxLayout(m_emptyButtons);
    buttons->addStretch(1);
    auto* add = new QPushButton(QStringLiteral("New Transaction"));
    add->setObjectName(QStringLiteral("emptyNewTransaction"));
    connect(add, &QPushButton::clicked, this, &RegisterView::newTransaction);
    buttons->addWidget(add);
    auto* import = new QPushButton(QStringLiteral("Import…"));
    import->setObjectName(QStringLiteral("emptyImport"));
    connect(import, &QPushButton::clicked, this, &RegisterView::importStatement);
    buttons->addWidget(import);
    buttons->addStretch(1);
    stack->addWidget(m_emptyButtons);
    m_empty->hide();
    return m_empty;
}

QList<QAction*> RegisterView::toolbarActions() const
{
    return m_toolbar;
}

// A linear search of the toolbar actions by object name, such as "register.search"; nullptr when
// none matches.
QAction* RegisterView::action(const QString& objectName) const
{
    for (QAction* action : m_toolbar) {
        if (action->objectName() == objectName) {
            return action;
        }
    }
    return nullptr;
}

// Takes the store's current index. The account's details are copied from it when the account is
// still there; otherwise the last known details stay.
void RegisterView::refresh()
{
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const auto found = index->accounts().constFind(m_account.id);
    if (found != index->accounts().cend()) {
        m_account = *found;
    }
    showAccount();
    m_model->setPresentation(
        m_formatting, m_context.currencyCode(), m_context.clock->calendar(), m_context.clock->now());
    m_query.setIndex(index, m_account.id);
    // keepTopRow leaves the viewport alone here; after a reset, restoreSelection scrolls back to
    // the row that was on top.
    recompute(Scroll::keepTopRow);
    m_query.prepare();
}

QWidget* RegisterView::keyboardHome()
{
    // Only the empty page's buttons go while the keyboard is in the register: the rows now on
    // show came with the change, and the first of them, the saved one, is chosen.
    if (m_model->rowCount() == 0) {
        // A search or filter that leaves nothing on show: the field that narrowed it, where the
        // rows come back from.
        QWidget* narrowing = m_criteria.searchText.isEmpty() ? static_cast<QWidget*>(m_filterPicker) : m_search;
        // Only the no-results page hands the keyboard to the narrowing field. A register with no
        // transactions falls back to the screen's default.
        if (m_emptyState == RegisterEmptyState::noSearchResults && narrowing->isVisibleTo(window())) {
            return narrowing;
        }
        return Screen::keyboardHome();
    }
    // Nothing selected: the first row is selected so the keyboard lands on a row.
    if (m_selection.isEmpty()) {
        RowKeys::restoreSelection(m_table, 0);
    }
    return m_table;
}

void RegisterView::showAccount()
{
    // A long name or institution is cut in the header's width and never widens the screen.
    m_title->setTexts({m_account.name});
    m_subtitle->setTexts({m_account.institution.isEmpty() ? title(m_account.type) : m_account.institution});
    // Liability accounts get their own amount headings in the model.
    m_model->setLiability(isLiability(m_account.type));
}

void RegisterView::recompute(Scroll scroll)
{
    // Now and the calendar are stamped anew each time, so date-based filtering follows the clock
    // instead of the moment of the last change.
    m_criteria.now = m_context.clock->now();
    m_criteria.calendar = m_context.clock->calendar();
    m_model->show(m_query.index(), m_query.accountID(), m_query.positions(m_criteria));
    // The view's selection after the change becomes m_selection, so ids no longer on show drop out
    // of it, and the footer follows.
    tableSelectionChanged();
    if (scroll == Scroll::toNewOrder) {
        showNewOrder();
    }
    showEmptyState();
}

// Scans every selected row for the lowest index; with rows 40 and 12 selected, row 12 is centred.
void RegisterView::showNewOrder()
{
    // A new order starts at its top, unless a selected row is still on show: then that row.
    int first = -1;
    for (const QModelIndex& index : m_table->selectionModel()->selectedRows()) {
        if (first < 0 || index.row() < first) {
            first = index.row();
        }
    }
    if (first >= 0) {
        m_table->scrollTo(m_model->index(first, 0), QAbstractItemView::PositionAtCenter);
    } else {
        m_table->scrollToTop();
    }
}

void RegisterView::setFilter(RegisterFilter filter)
{
    // The picker is set first so that a call made from code also moves the combo box.
    m_filterPicker->setCurrentIndex(static_cast<int>(filter));
    if (filter == m_criteria.filter) {
        return;
    }
    m_criteria.filter = filter;
    recompute(Scroll::toNewOrder);
}

void RegisterView::setSearchText(const QString& text)
{
    // Any text not yet in the field goes through the field first, so both typing and code reach
    // the criteria on one path and recompute runs once.
    if (m_search->text() != text) {
        m_search->setText(text); // comes back here through textChanged
        return;
    }
    if (text == m_criteria.searchText) {
        return;
    }
    m_criteria.searchText = text;
    recompute(Scroll::toNewOrder);
}

void RegisterView::setSortOrder(const QList<RegisterSortKey>& sortOrder)
{
    m_criteria.sortOrder = sortOrder;
    // An empty order leaves the indicator where it was but still recomputes.
    if (!sortOrder.isEmpty()) {
        m_table->horizontalHeader()->setSortIndicator(static_cast<int>(sortOrder.front().column),
            sortOrder.front().ascending ? Qt::AscendingOrder : Qt::DescendingOrder);
    }
    recompute(Scroll::toNewOrder);
}

void RegisterView::sortBy(RegisterColumn column)
{
    if (!RegisterQuery::isSortable(column)) {
        // The header moved its indicator; it goes back to the sort in force.
        setSortOrder(m_criteria.sortOrder);
        return;
    }
    // The new order is RegisterQuery::sortedBy of the order in force and the clicked column.
    setSortOrder(RegisterQuery::sortedBy(m_criteria.sortOrder, column));
}

void RegisterView::select(const QSet<QUuid>& transactionIDs)
{
    // The table is then made to match. restoreSelection ends by reading the table back, so any id
    // not on show drops out of m_selection.
    m_selection = transactionIDs;
    restoreSelection();
}

// Rebuilds m_selection from the view's selected rows, and passes their entries to the footer for
// its sum.
void RegisterView::tableSelectionChanged()
{
    if (m_restoring) {
        return;
    }
    QSet<QUuid> ids;
    std::vector<const Transaction*> entries;
    const QModelIndexList rows = m_table->selectionModel()->selectedRows();
    ids.reserve(rows.size());
    entries.reserve(static_cast<std::size_t>(rows.size()));
    for (const QModelIndex& index : rows) {
        const Transaction& entry = m_model->entry(index.row());
        ids.insert(entry.id);
        entries.push_back(&entry);
    }
    m_selection = std::move(ids);
    showFooter(entries);
}

// Builds the selection as one range per run of consecutive selected rows, each spanning every
// column. The loop runs one row past the end, and that row is never selected, so a run ending at
// the last row is closed too. For example, with 5 rows and rows 1, 2 and 4 selected, r=3 closes
// [1,2] and r=5 closes [4,4].
void RegisterView::restoreSelection()
{
    m_restoring = true;
    QItemSelection selection;
    int runStart = -1;
    const int count = m_model->rowCount();
    const int lastColumn = registerColumnCount - 1;
    for (int r = 0; r <= count; ++r) {
        // With no ids to keep, the per-row id lookups are skipped.
        const bool selected = r < count && !m_selection.isEmpty() && m_selection.contains(m_model->id(r));
        if (selected && runStart < 0) {
            runStart = r;
        } else if (!selected && runStart >= 0) {
            selection.select(m_model->index(runStart, 0), m_model->index(r - 1, lastColumn));
            runStart = -1;
        }
    }
    RowKeys::restoreSelection(m_table, selection);
    // The top row recorded before a reset is used once; clearing it keeps a later restore from
    // scrolling back to it.
    if (!m_topRowID.isNull()) {
        const int top = m_model->shownRow(m_topRowID);
        if (top >= 0) {
            m_table->scrollTo(m_model->index(top, 0), QAbstractItemView::PositionAtTop);
        }
        m_topRowID = QUuid();
    }
    // m_restoring is cleared before reading the table back, so m_selection and the footer reflect
    // what could actually be selected.
    m_restoring = false;
    tableSelectionChanged();
}

void RegisterView::showFooter(std::span<const Transaction* const> selectedEntries)
{
    // The selection's sum from its rows: a small selection costs little however long the
    // register.
    m_footer->show(RegisterTotals::make(*m_context.store->index(), m_account.id, m_selection.size(), selectedEntries),
        m_context.currencyCode(), m_formatting);
}

void RegisterView::showEmptyState()
{
    // The kind of empty page comes from the row count, the search text and the filter together.
    m_emptyState = RegisterQuery::emptyState(m_model->rowCount(), m_criteria.searchText, m_criteria.filter);
    // The empty table is no stop (see RowKeys): Tab, and the keyboard coming to a new account's
    // register, go to the page's buttons; the keyboard on the last row a filter showed goes to the
    // filter (see keyboardHome).
    m_empty->setVisible(m_emptyState != RegisterEmptyState::none);
    if (m_emptyState == RegisterEmptyState::noTransactions) {
        m_emptySymbol->setPixmap(Icons::icon(u"list.bullet.rectangle").pixmap(48, 48));
        m_emptyTitle->setText(QStringLiteral("No Transactions"));
        m_emptyDescription->setText(QStringLiteral("Add a transaction or import a statement from your bank."));
        m_emptyButtons->show();
    } else if (m_emptyState == RegisterEmptyState::noSearchResults) {
        m_emptySymbol->setPixmap(Icons::icon(u"magnifyingglass").pixmap(48, 48));
        // With no query derived from the search text, the title is a plain "No Results".
        const QString query = RegisterQuery::searchQuery(m_criteria.searchText);
        m_emptyTitle->setText(
            query.isEmpty() ? QStringLiteral("No Results") : QStringLiteral("No Results for “%1”").arg(query));
        m_emptyDescription->setText(QStringLiteral("Check the spelling or try a new search."));
        m_emptyButtons->hide();
    }
}

// Keeps the ids that are on show. Up to eight ids are each looked up with shownRow; for more, the
// set of all shown ids is built once and intersected.
QSet<QUuid> RegisterView::onShow(const QSet<QUuid>& transactionIDs) const
{
    if (transactionIDs.isEmpty()) {
        return {};
    }
    if (transactionIDs.size() <= 8) {
        QSet<QUuid> shown;
        for (const QUuid& id : transactionIDs) {
            if (m_model->shownRow(id) >= 0) {
                shown.insert(id);
            }
        }
        return shown;
    }
    return m_model->shownIDs().intersect(transactionIDs);
}

std::unique_ptr<QMenu> RegisterView::contextMenu(const QSet<QUuid>& transactionIDs)
{
    // Which entries the menu has comes from RegisterMenuEntry::entries for the shown ids. Each
    // action captures those ids by value, so it acts on the rows the menu was opened for even if
    // the selection changes later.
    auto menu = std::make_unique<QMenu>();
    const QSet<QUuid> ids = onShow(transactionIDs);
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    LibraryStore* store = m_context.store;
    using Kind = RegisterMenuEntry::Kind;
    for (const RegisterMenuEntry& entry : RegisterMenuEntry::entries(*index, ids)) {
        switch (entry.kind) {
        case Kind::divider:
            menu->addSeparator();
            break;
        case Kind::edit:
            connect(ActionText::addAction(menu.get(), entry.title), &QAction::triggered, this,
                [this, ids] { openEditor(ids); });
            break;
        case Kind::duplicate:
            connect(ActionText::addAction(menu.get(), entry.title), &QAction::triggered, this,
                [this, store, ids] { RegisterEdits::duplicate(*store, *ids.cbegin(), m_context.clock->now()); });
            break;
        case Kind::goTo:
            connect(ActionText::addAction(menu.get(), entry.title), &QAction::triggered, this,
                [this, id = *entry.accountID] { m_context.appState->setSelection(SidebarItem::account(id)); });
            break;
        case Kind::markAs: {
            QMenu* states = ActionText::addMenu(menu.get(), entry.title);
            for (const ClearedState state : allCases<ClearedState>()) {
                connect(ActionText::addAction(states, title(state)), &QAction::triggered, this,
                    [store, state, ids] { RegisterEdits::markAs(*store, state, ids); });
            }
            break;
        }
        case Kind::setCategory: {
            QMenu* categories = ActionText::addMenu(menu.get(), entry.title);
            // Expense categories come first, then a separator, then income, each in the index's
            // sorted order and named by the index.
            for (const CategoryKind kind : {CategoryKind::expense, CategoryKind::income}) {
                if (kind == CategoryKind::income) {
                    categories->addSeparator();
                }
                for (const Category& category : index->sortedCategories(kind)) {
                    connect(ActionText::addAction(categories, index->categoryName(category.id)), &QAction::triggered,
                        this, [store, id = category.id, ids] { RegisterEdits::setCategory(*store, id, ids); });
                }
            }
            break;
        }
        case Kind::remove:
            connect(ActionText::addAction(menu.get(), entry.title), &QAction::triggered, this,
                [this, ids] { requestDelete(ids); });
            break;
        }
    }
    return menu;
}

void RegisterView::showContextMenu(const QPoint& position)
{
    const QModelIndex index = m_table->indexAt(position);
    // A right-click below the last row opens nothing.
    if (!index.isValid()) {
        return;
    }
    // menuRows may change the selection first; an empty menu is never shown, and the menu is
    // deleted once exec returns.
    std::unique_ptr<QMenu> menu = contextMenu(menuRows(index.row()));
    if (!menu->isEmpty()) {
        menu->exec(m_table->viewport()->mapToGlobal(position));
    }
}

// Right-clicking a row outside the selection selects that row alone; right-clicking a selected row
// keeps the whole selection for the menu. The result is m_selection as read back from the table.
QSet<QUuid> RegisterView::menuRows(int shownRow)
{
    if (shownRow < 0 || shownRow >= m_model->rowCount()) {
        return {};
    }
    const QUuid clicked = m_model->id(shownRow);
    if (!m_selection.contains(clicked)) {
        select({clicked});
    }
    return m_selection;
}

void RegisterView::openEditor(const QSet<QUuid>& transactionIDs)
{
    // Only one editor opens: for the first shown id in the set's iteration order.
    const QSet<QUuid> ids = onShow(transactionIDs);
    if (!ids.isEmpty()) {
        m_context.appState->setSheet(ActiveSheet::editTransaction(*ids.cbegin()));
    }
}

void RegisterView::importStatement()
{
    // The import callback may be empty; then nothing happens.
    if (m_importStatement) {
        m_importStatement();
    }
}

void RegisterView::newTransaction()
{
    m_context.appState->setSheet(ActiveSheet::newTransaction(m_account.id));
}

void RegisterView::toggleCleared(int shownRow)
{
    // Out-of-range rows are ignored; the model's row is passed whole to the edit.
    if (shownRow >= 0 && shownRow < m_model->rowCount()) {
        RegisterEdits::toggleCleared(*m_context.store, m_model->row(shownRow));
    }
}

void RegisterView::requestDelete(const QSet<QUuid>& transactionIDs)
{
    // One confirmation at a time: a second request while one is open is dropped.
    if (m_confirmation) {
        return;
    }
    // The ids are fixed when the request is made; on confirmation they are taken out with
    // std::exchange, deleted through the store, and removed from m_selection.
    m_pendingDelete = onShow(transactionIDs);
    if (m_pendingDelete.isEmpty()) {
        return;
    }
    m_confirmation = Confirmation::open(this, RegisterEdits::deleteTitle(m_pendingDelete.size()),
        RegisterEdits::deleteMessage(), QStringLiteral("Delete"), [this] {
            const QSet<QUuid> pending = std::exchange(m_pendingDelete, {});
            RegisterEdits::deleteTransactions(*m_context.store, pending);
            m_selection.subtract(pending);
        });
    // Answered is gone, even before the alert itself is deleted.
    connect(m_confirmation, &QDialog::finished, this, [this] {
        m_pendingDelete.clear();
        m_confirmation = nullptr;
    });
}

} // namespace tobaru
