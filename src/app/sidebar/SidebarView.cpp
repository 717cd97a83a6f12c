/*
 * Shows the sidebar: a toolbar with the Add menu, the list of overview rows and account groups,
 * and the net-worth footer, and keeps it in step with the store, preferences, app state and the
 * day. Store signals go to refreshOn, and the show-closed preference and the single-shot day timer
 * call markStale. refresh rebuilds every row from SidebarContent, reselects AppState's selection,
 * sets the footer and rearms the timer. Selection flows both ways: a user's click sets AppState's
 * selection, and selectionChanged reselects the row, with m_filling keeping the list's own signal
 * from echoing back. Account menus open sheets, or close, reopen and delete accounts through named
 * store mutations.
 */
#include "SidebarView.h"

#include "kit/ActionText.h"
#include "kit/Alert.h"

#include "frame/AppState.h"
#include "frame/Preferences.h"
#include "index/LibraryIndex.h"
#include "kit/FittedLabel.h"
#include "kit/Icons.h"
#include "kit/MoneyText.h"
#include "money/Clock.h"
#include "ops/LibraryOperations.h"
#include "sidebar/NetWorthFooter.h"
#include "sidebar/SidebarRowDelegate.h"
#include "store/LibraryStore.h"

#include <QAction>
#include <QHBoxLayout>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QTimer>
#include <QToolButton>
#include <QVBoxLayout>

#include <algorithm>

namespace tobaru
{

namespace
{

using RowKind = SidebarRowDelegate::RowKind;

// Where a row keeps the item it stands for.
constexpr int itemKindRole = Qt::UserRole;
// Account rows also carry the account's id, which itemOf reads back to name the account.
constexpr int accountIDRole = Qt::UserRole + 1;

QListWidgetItem* addRow(QListWidget* list, RowKind kind, const QString& title, const QString& symbolName)
{
    // Every row records its kind; headings pass no symbol name and so get no icon.
    auto* row = new QListWidgetItem(title, list);
    row->setData(SidebarRowDelegate::rowKindRole, static_cast<int>(kind));
    if (!symbolName.isEmpty()) {
        row->setIcon(Icons::icon(symbolName));
    }
    return row;
}

std::optional<SidebarItem> itemOf(const QListWidgetItem* row)
{
    // A heading, or no row at all such as itemAt over empty space, stands for no item.
    if (!row || static_cast<RowKind>(row->data(SidebarRowDelegate::rowKindRole).toInt()) == RowKind::heading) {
        return std::nullopt;
    }
    const auto kind = static_cast<SidebarItem::Kind>(row->data(itemKindRole).toInt());
    return kind == SidebarItem::Kind::account ? SidebarItem::account(row->data(accountIDRole).toUuid())
                                              : SidebarItem::overview(kind);
}

QAction* menuItem(QMenu* menu, const char* name, const QString& text, const QString& symbolName = {})
{
    QAction* action = menu->addAction(ActionText::literal(text));
    // Object names let other code find the action with findChild, as the preference handler does
    // with sidebar.showClosedAccounts.
    action->setObjectName(QString::fromLatin1(name));
    if (!symbolName.isEmpty()) {
        action->setIcon(Icons::icon(symbolName));
    }
    return action;
}

} // namespace

// The list, button and footer start unparented and are reparented through the layout, while the
// menu and the timer are owned by the view from the start.
SidebarView::SidebarView(ShellContext context, QWidget* parent)
    : Screen(parent)
    , m_context(context)
    , m_list(new QListWidget)
    , m_addButton(new QToolButton)
    , m_addMenu(new QMenu(this))
    , m_footer(new NetWorthFooter)
    , m_dayChange(new QTimer(this))
{
    setObjectName(QStringLiteral("sidebar"));
    auto* layout = new QVBoxLayout(this);
    layout->setContentsMargins(0, 0, 0, 0);
    layout->setSpacing(0);

    // The sidebar's own toolbar: the "Add" menu at its trailing end.
    auto* bar = new QHBoxLayout;
    bar->setContentsMargins(6, 4, 6, 4);
    bar->addStretch(1);
    m_addButton->setObjectName(QStringLiteral("add"));
    m_addButton->setText(QStringLiteral("Add"));
    m_addButton->setIcon(Icons::icon(u"plus"));
    m_addButton->setToolTip(QStringLiteral("Add an account, category or reminder"));
    m_addButton->setToolButtonStyle(Qt::ToolButtonTextBesideIcon);
    m_addButton->setAutoRaise(true);
    m_addButton->setPopupMode(QToolButton::InstantPopup);
    m_addButton->setMenu(m_addMenu);
    bar->addWidget(m_addButton);
    layout->addLayout(bar);

    m_list->setObjectName(QStringLiteral("sidebarList"));
    m_list->setFrameShape(QFrame::NoFrame);
    m_list->setSelectionMode(QAbstractItemView::SingleSelection);
    m_list->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    // Rows differ in height by kind, so each row's size hint is asked for separately.
    m_list->setUniformItemSizes(false);
    m_list->setItemDelegate(new SidebarRowDelegate(m_list));
    m_list->setContextMenuPolicy(Qt::CustomContextMenu);
    m_list->setMouseTracking(true);
    // A right-click opens the row's menu and leaves the selection, and so the screen, alone.
    m_list->viewport()->installEventFilter(this);
    layout->addWidget(m_list, 1);
    layout->addWidget(m_footer);

    buildAddMenu();

    connect(m_list, &QListWidget::itemSelectionChanged, this, &SidebarView::listSelectionChanged);
    connect(m_list, &QListWidget::customContextMenuRequested, this, &SidebarView::showContextMenu);
    connect(m_context.appState, &AppState::selectionChanged, this, &SidebarView::showSelection);
    refreshOn(m_context.store, &LibraryStore::libraryChanged);
    refreshOn(m_context.store, &LibraryStore::indexChanged);
    connect(m_context.preferences, &Preferences::changed, this, [this](const QString& key) {
        // Only the show-closed key matters here; the blocker keeps setChecked from emitting
        // toggled, which would write the value back.
        if (key == QLatin1StringView(showClosedAccountsKey)) {
            const QSignalBlocker blocker(m_addMenu);
            // findChild searches recursively, so it reaches the action inside m_addMenu, a child
            // of this view.
            findChild<QAction*>(QStringLiteral("sidebar.showClosedAccounts"))->setChecked(showClosedAccounts());
            markStale();
        }
    });
    // Single shot: each refresh rearms it through scheduleDayChange.
    m_dayChange->setSingleShot(true);
    connect(m_dayChange, &QTimer::timeout, this, &SidebarView::markStale);
    // Marked stale once at construction, so the first content comes by the same path as every
    // later update.
    markStale();
}

SidebarView::~SidebarView()
{
    // A dialog still open is disconnected from this view before it is deleted, so no signal from
    // it reaches the view during teardown.
    if (m_confirmation) {
        m_confirmation->disconnect(this);
        delete m_confirmation;
    }
}

void SidebarView::buildAddMenu()
{
    // Each Add item only opens a sheet through AppState; a new category starts as an expense
    // category.
    connect(
        menuItem(m_addMenu, "sidebar.newAccount", QStringLiteral("New Account…"), QStringLiteral("building.columns")),
        &QAction::triggered, this, [this] { m_context.appState->setSheet(ActiveSheet::newAccount()); });
    connect(menuItem(m_addMenu, "sidebar.newCategory", QStringLiteral("New Category…"), QStringLiteral("tag")),
        &QAction::triggered, this,
        [this] { m_context.appState->setSheet(ActiveSheet::category(std::nullopt, CategoryKind::expense)); });
    connect(menuItem(m_addMenu, "sidebar.newReminder", QStringLiteral("New Reminder…"),
                QStringLiteral("calendar.badge.plus")),
        &QAction::triggered, this, [this] { m_context.appState->setSheet(ActiveSheet::scheduled(std::nullopt)); });
    m_addMenu->addSeparator();
    // The checkable item mirrors the preference: toggling it writes the preference, whose changed
    // signal then marks the list stale.
    QAction* showClosed = menuItem(m_addMenu, "sidebar.showClosedAccounts", QStringLiteral("Show Closed Accounts"));
    showClosed->setCheckable(true);
    showClosed->setChecked(showClosedAccounts());
    connect(showClosed, &QAction::toggled, this, &SidebarView::setShowClosedAccounts);
}

bool SidebarView::showClosedAccounts() const
{
    return m_context.preferences->boolValue(QLatin1StringView(showClosedAccountsKey), false);
}

void SidebarView::setShowClosedAccounts(bool show)
{
    // Writes only on a real change, so re-asserting the current value writes nothing.
    if (show != showClosedAccounts()) {
        m_context.preferences->setValue(QLatin1StringView(showClosedAccountsKey), show);
    }
}

int SidebarView::badge(const SidebarItem& item) const
{
    // Reads the store's current library and the clock's time and calendar at the moment of the
    // call.
    return SidebarContent::badge(item, m_context.store->library(), m_context.clock->now(), m_context.clock->calendar());
}

void SidebarView::refresh()
{
    // The index is held by shared_ptr for the whole refresh, so rows and footer read the same
    // index.
    const std::shared_ptr<const LibraryIndex> index = m_context.store->index();
    const QString currencyCode = m_context.currencyCode();
    // Kept in m_sections so that a context menu can look up listed accounts later.
    m_sections = SidebarContent::sections(*index, showClosedAccounts());

    // m_filling keeps clear() and the rebuilding from reaching listSelectionChanged and wiping
    // AppState's selection.
    m_filling = true;
    m_list->clear();
    for (const SidebarItem& item : SidebarItem::overviewItems()) {
        QListWidgetItem* row = addRow(m_list, RowKind::overview, item.title(), item.symbolName());
        row->setData(itemKindRole, static_cast<int>(item.kind));
        // Counted on each refresh; the day timer refreshes after midnight, so reminders that fall
        // due then are counted.
        row->setData(SidebarRowDelegate::badgeRole, badge(item));
    }
    for (const SidebarContent::Section& section : std::as_const(m_sections)) {
        QListWidgetItem* heading = addRow(m_list, RowKind::heading, title(section.group), {});
        // NoItemFlags makes the heading unselectable and disabled, which is why paintHeading
        // switches its palette to active colours.
        heading->setFlags(Qt::NoItemFlags);
        heading->setData(
            SidebarRowDelegate::trailingTextRole, m_formatting.compactCurrency(section.total, currencyCode));
        for (const SidebarContent::AccountRow& line : section.rows) {
            const Account& account = line.account;
            QListWidgetItem* row = addRow(m_list, RowKind::account, account.name, symbolName(account.type));
            row->setData(itemKindRole, static_cast<int>(SidebarItem::Kind::account));
            row->setData(accountIDRole, account.id);
            const QStringList balance = FittedLabel::moneyTexts(line.balance, currencyCode, m_formatting);
            // Index 0 is the full balance and index 1 the compact one the delegate falls back to.
            row->setData(SidebarRowDelegate::trailingTextRole, balance.at(0));
            row->setData(SidebarRowDelegate::trailingCompactTextRole, balance.at(1));
            // Red marks any negative balance, whatever the account type.
            row->setData(SidebarRowDelegate::trailingRedRole, line.balance.isNegative());
            row->setData(SidebarRowDelegate::dimmedRole, account.isClosed);
            // Rows without a credit figure leave detailTextRole unset, which the delegate reads as
            // empty and sizes as a one-line row.
            if (const std::optional<std::int64_t> use = SidebarContent::creditUsePercent(account, line.balance)) {
                row->setData(SidebarRowDelegate::detailTextRole, SidebarContent::creditUseText(*use));
            }
            const QString tooltip = SidebarContent::tooltip(account);
            // Escaped: a tooltip would read an institution's name as markup. The name and the
            // balance in full, as the row may show either cut.
            row->setToolTip(
                Qt::convertFromPlainText(account.name + u'\n' + tooltip + u'\n' + balance.at(0), Qt::WhiteSpaceNormal));
            // Assistive technology gets the type and institution as plain text.
            row->setData(Qt::AccessibleDescriptionRole, tooltip);
        }
    }
    m_filling = false;
    // Reselects after the rebuild, since clear() dropped the selected row; the row is found again
    // by its item.
    showSelection();

    m_footer->setFigures(
        index->netWorth(), index->totalAssets(), index->totalLiabilities(), currencyCode, m_formatting);
    // Rearmed on each refresh so it always aims at the current day's end.
    scheduleDayChange();
}

void SidebarView::scheduleDayChange()
{
    const Instant now = m_context.clock->now();
    const Instant endOfDay = m_context.clock->calendar().endOfDay(now);
    constexpr std::int64_t day = 86'400'000;
    // A second past the day's last second, and never a busy loop.
    const std::int64_t wait = (endOfDay.microseconds() - now.microseconds()) / 1000 + 1000;
    // Clamped to between one second and one day, which also keeps the value within the int that
    // QTimer takes.
    m_dayChange->start(static_cast<int>(std::clamp<std::int64_t>(wait, 1000, day)));
}

QListWidgetItem* SidebarView::row(const SidebarItem& item) const
{
    // A linear scan comparing each row's item; headings never match, since itemOf gives them
    // nothing.
    for (int i = 0; i < m_list->count(); ++i) {
        QListWidgetItem* candidate = m_list->item(i);
        if (itemOf(candidate) == item) {
            return candidate;
        }
    }
    return nullptr;
}

void SidebarView::showSelection()
{
    const std::optional<SidebarItem>& selection = m_context.appState->selection();
    QListWidgetItem* shown = selection ? row(*selection) : nullptr;
    // The earlier m_filling is restored rather than cleared, so a call from inside refresh keeps
    // refresh's guard up.
    const bool wasFilling = m_filling;
    m_filling = true;
    if (shown) {
        m_list->setCurrentItem(shown, QItemSelectionModel::ClearAndSelect);
        m_list->scrollToItem(shown);
    } else {
        m_list->clearSelection();
        // Clears both the selection and the current item, so no row looks chosen when AppState has
        // no selection or its item is not listed.
        m_list->setCurrentItem(nullptr, QItemSelectionModel::Clear);
    }
    m_filling = wasFilling;
}

void SidebarView::listSelectionChanged()
{
    // Changes the view makes itself are ignored; only a user's change reaches AppState.
    if (m_filling) {
        return;
    }
    const QList<QListWidgetItem*> selected = m_list->selectedItems();
    // SingleSelection means at most one row; with none selected, nullopt is sent.
    m_context.appState->setSelection(selected.isEmpty() ? std::nullopt : itemOf(selected.first()));
}

const Account* SidebarView::listedAccount(const QUuid& id) const
{
    // Returns a pointer into m_sections, valid only until the next refresh replaces it.
    for (const SidebarContent::Section& section : m_sections) {
        for (const SidebarContent::AccountRow& line : section.rows) {
            if (line.account.id == id) {
                return &line.account;
            }
        }
    }
    return nullptr;
}

bool SidebarView::eventFilter(QObject* watched, QEvent* event)
{
    // Right-button press, double-click and release on the viewport are consumed, so the list never
    // acts on them.
    if (watched == m_list->viewport()
        && (event->type() == QEvent::MouseButtonPress || event->type() == QEvent::MouseButtonDblClick
            || event->type() == QEvent::MouseButtonRelease)
        && static_cast<QMouseEvent*>(event)->button() == Qt::RightButton) {
        return true;
    }
    return Screen::eventFilter(watched, event);
}

void SidebarView::showContextMenu(const QPoint& position)
{
    const std::optional<SidebarItem> item = itemOf(m_list->itemAt(position));
    // Only account rows have a menu; overview rows, headings and empty space get none.
    if (!item || !item->isAccount()) {
        return;
    }
    // The account as last listed; an id no longer listed opens no menu.
    const Account* account = listedAccount(item->accountID);
    if (!account) {
        return;
    }
    // exec blocks until the menu closes, and the unique_ptr then deletes the menu.
    const std::unique_ptr<QMenu> menu = accountMenu(*account);
    menu->exec(m_list->viewport()->mapToGlobal(position));
}

std::unique_ptr<QMenu> SidebarView::accountMenu(const Account& account)
{
    // Parented to the view while the unique_ptr owns it; deleting it through the pointer also
    // removes it from the view's children.
    auto menu = std::make_unique<QMenu>(this);
    AppState* state = m_context.appState;
    const QUuid id = account.id;
    // Sheet actions capture the AppState pointer and the id by value, needing nothing from
    // m_sections after the menu closes.
    connect(menuItem(menu.get(), "sidebar.editAccount", QStringLiteral("Edit Account…")), &QAction::triggered, this,
        [state, id] { state->setSheet(ActiveSheet::editAccount(id)); });
    // Investment accounts get no Reconcile or New Transaction item.
    if (!isInvestment(account.type)) {
        connect(menuItem(menu.get(), "sidebar.reconcile", QStringLiteral("Reconcile…")), &QAction::triggered, this,
            [state, id] { state->setSheet(ActiveSheet::reconcile(id)); });
        connect(menuItem(menu.get(), "sidebar.newTransaction", QStringLiteral("New Transaction")), &QAction::triggered,
            this, [state, id] { state->setSheet(ActiveSheet::newTransaction(id)); });
    }
    menu->addSeparator();
    if (account.isClosed) {
        connect(menuItem(menu.get(), "sidebar.reopenAccount", QStringLiteral("Reopen Account")), &QAction::triggered,
            this, [this, account] { setClosed(account, false); });
    } else {
        connect(menuItem(menu.get(), "sidebar.closeAccount", QStringLiteral("Close Account")), &QAction::triggered,
            this, [this, account] { setClosed(account, true); });
    }
    connect(menuItem(menu.get(), "sidebar.deleteAccount", QStringLiteral("Delete Account…")), &QAction::triggered, this,
        [this, account] { requestDelete(account); });
    return menu;
}

void SidebarView::setClosed(const Account& account, bool closed)
{
    const QString actionName = closed ? QStringLiteral("Close Account") : QStringLiteral("Reopen Account");
    m_context.store->mutate(actionName, [&account, closed](Library& library) {
        // The account as the library holds it now, so an edit made since the menu was drawn
        // is kept; one deleted meanwhile stays deleted.
        const Account* current = library.accounts.findById(account.id);
        if (!current) {
            return;
        }
        // A copy of the current account with only isClosed changed is written back through upsert.
        Account changed = *current;
        changed.isClosed = closed;
        LibraryOperations::upsert(library, changed);
    });
}

void SidebarView::requestDelete(const Account& account)
{
    // A confirmation still open for an earlier request is detached, closed and deleted later, so
    // it cannot act for the new one.
    if (m_confirmation) {
        m_confirmation->disconnect(this);
        m_confirmation->close();
        m_confirmation->deleteLater();
    }
    // The account to delete is kept as a copy, not a pointer into m_sections, which a refresh can
    // replace while the alert is open.
    m_accountToDelete = account;
    auto* box = new Alert(
        Alert::Icon::warning, SidebarContent::deleteTitle(account.name), SidebarContent::deleteMessage(), window());
    box->setObjectName(QStringLiteral("deleteAccountConfirmation"));
    QPushButton* remove = box->addButton(QStringLiteral("Delete Account"), Alert::Role::destructive);
    remove->setObjectName(QStringLiteral("deleteAccount"));
    box->setDefaultButton(box->addButton(QStringLiteral("Cancel"), Alert::Role::cancel));
    connect(box, &Alert::finished, this, [this, box, remove] {
        // A dialog that is no longer the current confirmation is ignored; otherwise the pending
        // account is taken and cleared in one step, so one dialog deletes at most once.
        if (m_confirmation != box) {
            return;
        }
        const std::optional<Account> account = std::exchange(m_accountToDelete, std::nullopt);
        m_confirmation = nullptr;
        box->deleteLater();
        // Only the Delete Account button deletes; any other way of finishing does nothing.
        if (box->clickedButton() == remove && account) {
            deleteConfirmed(*account);
        }
    });
    m_confirmation = box;
    // open returns at once; the deletion happens only in the finished handler above.
    box->open();
}

void SidebarView::deleteConfirmed(const Account& account)
{
    m_context.appState->leaveAccount(account.id);
    // Only the id is captured, so the mutation needs nothing from the dialog or the listed
    // account.
    const QUuid id = account.id;
    m_context.store->mutate(
        QStringLiteral("Delete Account"), [id](Library& library) { LibraryOperations::deleteAccount(library, id); });
}

} // namespace tobaru
