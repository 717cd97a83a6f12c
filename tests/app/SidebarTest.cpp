/*
 * Tests the sidebar: a SidebarView built over the fixture's store, app state and preferences, plus
 * the pure SidebarContent helpers it draws its text from. Most tests either load a library with
 * replaceLibrary or use the sample one, call open() to build and show a fresh view, act through
 * menus, AppState or the list widget, then call settle() before reading rows, the footer and the
 * undo stack. Rows are looked up by SidebarItem, and what they show is read from
 * SidebarRowDelegate roles rather than from painted pixels. The view is dropped in TearDown before
 * the fixture's own teardown runs.
 */
#include "LibraryViewFixture.h"

#include "index/LibraryIndex.h"
#include "kit/ActionText.h"
#include "kit/Alert.h"
#include "kit/Formatting.h"
#include "kit/MoneyText.h"
#include "ops/SampleLibrary.h"
#include "shell/ContentView.h"
#include "shell/MainWindow.h"
#include "sidebar/NetWorthFooter.h"
#include "sidebar/SidebarContent.h"
#include "sidebar/SidebarRowDelegate.h"
#include "sidebar/SidebarView.h"
#include "support/TestDecimal.h"

#include <QAction>
#include <QApplication>
#include <QListWidget>
#include <QMenu>
#include <QMouseEvent>
#include <QPushButton>
#include <QToolButton>

#include <limits>

using namespace tobaru;

namespace
{

ScheduledTransaction reminder(const QUuid& accountID, Instant next)
{
    // Each call gets a fresh id, so several reminders in one library stay distinct; autoEnter is
    // left at its default for the caller to set.
    ScheduledTransaction r;
    r.id = QUuid::createUuid();
    r.payee = QStringLiteral("Hydro");
    r.accountID = accountID;
    r.amount = Decimal(-80);
    r.nextDate = next;
    return r;
}

QStringList actionTexts(const QMenu& menu)
{
    QStringList texts;
    for (const QAction* action : menu.actions()) {
        // Separators become an em dash so an expected list shows where they fall, and each label
        // goes through ActionText::shown so it compares equal to the label as displayed.
        texts << (action->isSeparator() ? QStringLiteral("—") : ActionText::shown(action->text()));
    }
    return texts;
}

// The sidebar's own menu items, named apart from the window's menu commands.
QAction* actionNamed(const QMenu& menu, const char* name)
{
    // Items are looked up by object name under the "sidebar." prefix, not by text. A missing one
    // is reported with its name, and the null pointer is still returned.
    QAction* action = menu.findChild<QAction*>(QStringLiteral("sidebar.") + QString::fromLatin1(name));
    EXPECT_NE(action, nullptr) << name;
    return action;
}

} // namespace

class SidebarTest : public LibraryViewFixture
{
protected:
    void TearDown() override
    {
        // The view was built over the fixture's context, so it is destroyed first and never
        // outlives the state it points at.
        view.reset();
        LibraryViewFixture::TearDown();
    }

    SidebarView& open()
    {
        // Any earlier view is replaced. The closed-accounts test relies on this to rebuild the
        // sidebar from the stored preference; settle() lets queued updates land before the caller
        // reads rows.
        view = std::make_unique<SidebarView>(context);
        view->resize(280, 800);
        view->show();
        settle();
        return *view;
    }

    // The list's lines as shown: "# Title  total" for a heading, else the title.
    QStringList lines() const
    {
        QStringList shown;
        for (int i = 0; i < view->list()->count(); ++i) {
            const QListWidgetItem* row = view->list()->item(i);
            // Headings are told apart by their row kind role, not by text, so an account named
            // like a group still prints without "# ".
            const bool heading = row->data(SidebarRowDelegate::rowKindRole).toInt()
                == static_cast<int>(SidebarRowDelegate::RowKind::heading);
            shown << (heading ? QStringLiteral("# ") + row->text() : row->text());
        }
        return shown;
    }

    QVariant rowData(const Account& a, int role) const
    {
        const QListWidgetItem* row = view->row(SidebarItem::account(a.id));
        EXPECT_NE(row, nullptr) << a.name.toStdString();
        // A missing row records a failure and yields an empty QVariant, so toString() gives "" and
        // toBool() gives false, and the test keeps going.
        return row ? row->data(role) : QVariant();
    }

    QString headingTotal(const QString& title) const
    {
        for (int i = 0; i < view->list()->count(); ++i) {
            const QListWidgetItem* row = view->list()->item(i);
            // Headings are the only rows with no item flags, since they can be neither selected
            // nor enabled. The title must match exactly, without the "# " that lines() adds.
            if (row->flags() == Qt::NoItemFlags && row->text() == title) {
                return row->data(SidebarRowDelegate::trailingTextRole).toString();
            }
        }
        ADD_FAILURE() << "no heading " << title.toStdString();
        return {};
    }

    // Totals are compared against the same compact CAD formatter with default Formatting, so the
    // expectations don't depend on the test machine's locale.
    QString compact(const Decimal& value) const { return Formatting().compactCurrency(value, u"CAD"); }
    // Balances come from the store's current index, so after an account is closed or reopened this
    // still reads that account's kept balance.
    Decimal balance(const QString& name) const { return store->index()->balance(accountNamed(name).id); }

    // Opens the account's menu and runs one of its items.
    void runMenuItem(const Account& a, const char* name)
    {
        // The menu lives only for this call; it is destroyed after the item runs and settle() has
        // applied the result.
        const std::unique_ptr<QMenu> menu = view->accountMenu(a);
        actionNamed(*menu, name)->trigger();
        settle();
    }

    std::unique_ptr<SidebarView> view;
};

TEST_F(SidebarTest, SampleLibraryListsTheOverviewThenEachGroupSortedByName)
{
    open();
    // Seven overview rows come first, then each group under its heading with its accounts sorted
    // by name, for example Car Loan, Home, Mortgage.
    EXPECT_EQ(lines(),
        QStringList({"Dashboard", "Bills & Income", "Budget", "Reports", "Investing", "Savings Goals", "Categories",
            "# Banking", "Everyday Chequing", "High-Interest Savings", "# Credit", "Rewards Visa", "# Investments",
            "RRSP", "TFSA", "# Property & Debt", "Car Loan", "Home", "Mortgage"}));

    // A heading's total is the compact form of the sum of its accounts' balances.
    EXPECT_EQ(headingTotal("Banking"), compact(balance("Everyday Chequing") + balance("High-Interest Savings")));
    EXPECT_EQ(headingTotal("Property & Debt"), compact(balance("Car Loan") + balance("Home") + balance("Mortgage")));
    const std::shared_ptr<const LibraryIndex> index = store->index();
    // The net worth is shown in full money format, while assets and liabilities use the compact
    // form with a label in front.
    EXPECT_EQ(view->footer()->netWorthText(), MoneyText::formatted(index->netWorth(), false, u"CAD", Formatting()));
    EXPECT_EQ(view->footer()->assetsText(), "Assets " + compact(index->totalAssets()));
    EXPECT_EQ(view->footer()->liabilitiesText(), "Liabilities " + compact(index->totalLiabilities()));
    // Liabilities stay negative as stored, so the footer text shows the minus sign instead of a
    // flipped value.
    EXPECT_TRUE(index->totalLiabilities().isNegative()) << "shown as kept, not negated";

    const Account& visa = accountNamed("Rewards Visa");
    EXPECT_EQ(rowData(visa, SidebarRowDelegate::trailingTextRole).toString(),
        MoneyText::formatted(balance("Rewards Visa"), false, u"CAD", Formatting()));
    // The card's amount is flagged red and the home's is not; the card row also carries a second
    // line with its share of limit used.
    EXPECT_TRUE(rowData(visa, SidebarRowDelegate::trailingRedRole).toBool());
    EXPECT_EQ(rowData(visa, SidebarRowDelegate::detailTextRole).toString(),
        SidebarContent::creditUseText(*SidebarContent::creditUsePercent(visa, balance("Rewards Visa"))));
    EXPECT_EQ(rowData(accountNamed("Mortgage"), SidebarRowDelegate::detailTextRole).toString(), "");
    EXPECT_FALSE(rowData(accountNamed("Home"), SidebarRowDelegate::trailingRedRole).toBool());
    // The accessible description is the type name, followed by " · " and the institution when
    // there is one. Home has no institution, so it shows "Asset" alone.
    EXPECT_EQ(rowData(visa, Qt::AccessibleDescriptionRole).toString(), "Credit Card · Northern Maple Bank");
    EXPECT_EQ(rowData(accountNamed("Home"), Qt::AccessibleDescriptionRole).toString(), "Asset");
}

TEST_F(SidebarTest, TooltipsShowTheInstitutionAsPlainText)
{
    Account a = makeAccount(QStringLiteral("Joint"), AccountType::chequing);
    EXPECT_EQ(SidebarContent::tooltip(a), "Chequing");
    a.institution = QStringLiteral("<b>Bank</b> & Co");
    // SidebarContent::tooltip keeps the institution exactly as typed. Only the row's tooltip role
    // escapes it, so the markup shows as literal text and is not rendered.
    EXPECT_EQ(SidebarContent::tooltip(a), "Chequing · <b>Bank</b> & Co");
    Library library(QStringLiteral("CAD"));
    library.accounts = {a};
    // The library is replaced before open(), so the view is built over this single account.
    store->replaceLibrary(library);
    open();
    const QString tip = rowData(a, Qt::ToolTipRole).toString();
    EXPECT_TRUE(tip.contains("&lt;b&gt;Bank&lt;/b&gt; &amp; Co")) << tip.toStdString();
}

TEST_F(SidebarTest, ClosedAccountsCountNeitherInTheirGroupNorInTheFooter)
{
    open();
    const Decimal netWorth = store->index()->netWorth();
    const Account home = accountNamed("Home");
    const Account visa = accountNamed("Rewards Visa");
    runMenuItem(home, "closeAccount");
    runMenuItem(visa, "closeAccount");
    // After two closes the undo stack names the last one.
    EXPECT_EQ(undo.undoActionName(), "Close Account");

    EXPECT_FALSE(lines().contains("# Credit")) << "a group of closed accounts has no section while they are hidden";
    EXPECT_FALSE(lines().contains("Home"));
    EXPECT_EQ(headingTotal("Property & Debt"), compact(balance("Car Loan") + balance("Mortgage")));
    // The index still holds the closed accounts' balances, which is why balance() can be
    // subtracted here. Net worth drops by exactly both of them.
    EXPECT_EQ(store->index()->netWorth(), netWorth - balance("Home") - balance("Rewards Visa"));
    EXPECT_EQ(
        view->footer()->netWorthText(), MoneyText::formatted(store->index()->netWorth(), false, u"CAD", Formatting()));

    view->setShowClosedAccounts(true);
    settle();
    // Showing closed accounts is stored as a preference, and the add menu's checkable item follows
    // it.
    EXPECT_TRUE(preferences->boolValue(QStringLiteral("showClosedAccounts")));
    EXPECT_TRUE(view->addMenu()->findChild<QAction*>("sidebar.showClosedAccounts")->isChecked());
    const QStringList shown = lines();
    EXPECT_EQ(shown.mid(shown.indexOf("# Property & Debt")),
        QStringList({"# Property & Debt", "Car Loan", "Home", "Mortgage"}));
    // Credit now holds only the closed card, so its section comes back with a zero total. Property
    // & Debt still leaves out Home, which is shown but dimmed.
    EXPECT_EQ(headingTotal("Credit"), compact(Decimal(0)));
    EXPECT_EQ(headingTotal("Property & Debt"), compact(balance("Car Loan") + balance("Mortgage")));
    EXPECT_TRUE(rowData(home, SidebarRowDelegate::dimmedRole).toBool());
    EXPECT_FALSE(rowData(accountNamed("Car Loan"), SidebarRowDelegate::dimmedRole).toBool());

    // The setting outlives the view.
    view.reset();
    open();
    EXPECT_TRUE(lines().contains("Home"));
}

TEST_F(SidebarTest, BillsBadgeCountsRemindersDueByTheEndOfToday)
{
    // Day boundaries come from the clock's calendar, so "today" ends at the midnight before
    // 2026-03-16 in that calendar.
    const Calendar calendar = clock.calendar();
    const Instant lastMinuteToday = *calendar.date(2026, 3, 15, 23, 59, 59);
    const Instant midnightTomorrow = *calendar.date(2026, 3, 16);
    const Instant lastMonth = *calendar.date(2026, 2, 10, 9);
    const Instant earlierToday = *calendar.date(2026, 3, 15, 6);
    Library library = store->library();
    const QUuid chequing = accountNamed("Everyday Chequing").id;

    struct Case {
        const char* what;
        QList<Instant> due;
        int badge;
    };
    // A reminder counts when its next date is before midnight tomorrow. In the last case, last
    // month's and this morning's reminders count and tomorrow's does not, so the badge is 2.
    const Case cases[] = {
        {"23:59:59 today", {lastMinuteToday}, 1},
        {"00:00 tomorrow", {midnightTomorrow}, 0},
        {"none", {}, 0},
        {"overdue since last month and earlier today", {lastMonth, earlierToday, midnightTomorrow}, 2},
    };
    open();
    for (const Case& c : cases) {
        // Each case starts from an empty schedule and replaces the whole library, so badges from
        // earlier cases can't carry over.
        library.scheduled = {};
        for (const Instant next : c.due) {
            ScheduledTransaction r = reminder(chequing, next);
            // Only last month's reminder is automatic, which shows that auto-entered reminders are
            // still counted.
            r.autoEnter = next == lastMonth; // automatic ones count too
            library.scheduled.push_back(r);
        }
        store->replaceLibrary(library);
        settle();
        EXPECT_EQ(view->badge(SidebarItem::overview(SidebarItem::Kind::bills)), c.badge) << c.what;
        EXPECT_EQ(
            view->row(SidebarItem::overview(SidebarItem::Kind::bills))->data(SidebarRowDelegate::badgeRole), c.badge)
            << c.what;
        for (const SidebarItem& item : SidebarItem::overviewItems()) {
            if (item.kind != SidebarItem::Kind::bills) {
                EXPECT_EQ(view->badge(item), 0) << c.what;
            }
        }
        // The badge belongs only to the bills row, never to other overview rows or to the account
        // the reminders draw from.
        EXPECT_EQ(view->badge(SidebarItem::account(chequing)), 0);
    }

    // Past midnight, tomorrow's reminder is today's.
    clock.setNow(midnightTomorrow.addingMicroseconds(1'000'000));
    // The schedule still holds the last case's three reminders. Once the clock is one second past
    // midnight all three are due, and the badge reads 3 without a settle().
    EXPECT_EQ(view->badge(SidebarItem::overview(SidebarItem::Kind::bills)), 3);
}

TEST(SidebarContentTest, CreditUseIsTheDebtsShareOfTheLimitCutTowardZero)
{
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    struct Case {
        AccountType type;
        const char* balance;
        std::optional<const char*> limit;
        std::optional<std::int64_t> percent;
    };
    // The share is minus the balance over the limit, times 100, cut toward zero. For example,
    // -339/1000 gives 33.9, so 33; 0.5/1000 gives -0.05, so 0; -5/7 gives 71.4, so 71. A zero,
    // negative or missing limit, or a chequing or asset account, gives none.
    const Case cases[] = {
        {AccountType::creditCard, "-450", "1000", 45},
        {AccountType::creditCard, "-339", "1000", 33},
        {AccountType::creditCard, "-290", "1000", 29}, // exactly, not 28.999...
        {AccountType::lineOfCredit, "-1000.01", "1000", 100},
        {AccountType::creditCard, "100", "1000", -10},
        {AccountType::creditCard, "0.5", "1000", 0},
        {AccountType::loan, "-5", "7", 71},
        {AccountType::liability, "-450", "0", std::nullopt},
        {AccountType::creditCard, "-450", "-1000", std::nullopt},
        {AccountType::creditCard, "-450", std::nullopt, std::nullopt},
        {AccountType::chequing, "-450", "1000", std::nullopt},
        {AccountType::asset, "-450", "1000", std::nullopt},
        // Beyond the 64-bit range the share is held at its end.
        {AccountType::creditCard, "-1e30", "0.0000001", highest},
        {AccountType::creditCard, "1e30", "0.0000001", lowest},
        {AccountType::creditCard, "-92233720368547758.07", "1", highest},
        {AccountType::creditCard, "-1e6000", "1e-6000", highest},
        {AccountType::creditCard, "1e6000", "1e-6000", lowest},
    };
    // dec parses these as decimals, so values like -290 and 1e6000 are exact, and -1e6000 sits far
    // outside double range.
    for (const Case& c : cases) {
        Account a;
        a.type = c.type;
        if (c.limit) {
            // With no given limit the account keeps its default, which leads to no percentage.
            a.creditLimit = dec(*c.limit);
        }
        EXPECT_EQ(SidebarContent::creditUsePercent(a, dec(c.balance)), c.percent)
            << c.balance << " of " << c.limit.value_or("none");
    }
    EXPECT_EQ(SidebarContent::creditUseText(45), "45% of limit used");
    // The text does not clamp its input: a credit balance gives a negative percentage, shown with
    // its sign.
    EXPECT_EQ(SidebarContent::creditUseText(-10), "-10% of limit used");
}

TEST_F(SidebarTest, CreditUseLineShowsOnTheRow)
{
    Library library(QStringLiteral("CAD"));
    Account card = makeAccount(QStringLiteral("Card"), AccountType::creditCard, "-450");
    card.creditLimit = Decimal(1000);
    Account noLimit = makeAccount(QStringLiteral("Store Card"), AccountType::creditCard, "-450");
    // A zero limit gives no percentage, so this row stays one line and serves as the shorter
    // comparison row.
    noLimit.creditLimit = Decimal(0);
    library.accounts = {card, noLimit};
    store->replaceLibrary(library);
    open();
    EXPECT_EQ(rowData(card, SidebarRowDelegate::detailTextRole).toString(), "45% of limit used");
    EXPECT_EQ(rowData(noLimit, SidebarRowDelegate::detailTextRole).toString(), "");
    // The two-line row is taller than the one-line one.
    const QAbstractItemDelegate* delegate = view->list()->itemDelegate();
    QStyleOptionViewItem option;
    // Both size hints use the list's own font and style, so the height gap can only come from the
    // second line of text.
    option.initFrom(view->list());
    // Each sidebar item is mapped to its list row and then to a model index, which is what the
    // delegate's sizeHint takes.
    const QModelIndex first
        = view->list()->model()->index(view->list()->row(view->row(SidebarItem::account(card.id))), 0);
    const QModelIndex second
        = view->list()->model()->index(view->list()->row(view->row(SidebarItem::account(noLimit.id))), 0);
    EXPECT_GT(delegate->sizeHint(option, first).height(), delegate->sizeHint(option, second).height());
}

TEST_F(SidebarTest, AccountMenuFollowsTheAccountType)
{
    open();
    // Banking, credit and debt accounts get Reconcile and New Transaction; the two investment
    // accounts get neither.
    const QStringList banking
        = {"Edit Account…", "Reconcile…", "New Transaction", "—", "Close Account", "Delete Account…"};
    const QStringList investing = {"Edit Account…", "—", "Close Account", "Delete Account…"};
    struct Case {
        const char* name;
        QStringList items;
    };
    const Case cases[] = {{"Everyday Chequing", banking}, {"Rewards Visa", banking}, {"Mortgage", banking},
        {"TFSA", investing}, {"RRSP", investing}};
    for (const Case& c : cases) {
        const std::unique_ptr<QMenu> menu = view->accountMenu(accountNamed(c.name));
        EXPECT_EQ(actionTexts(*menu), c.items) << c.name;
    }
    Account closed = accountNamed("RRSP");
    // The menu is built from the Account passed in. A local copy marked closed is enough to swap
    // Close for Reopen without changing the store.
    closed.isClosed = true;
    EXPECT_EQ(actionTexts(*view->accountMenu(closed)),
        QStringList({"Edit Account…", "—", "Reopen Account", "Delete Account…"}));

    const QUuid id = accountNamed("Everyday Chequing").id;
    const std::pair<const char*, ActiveSheet> sheets[] = {
        {"editAccount", ActiveSheet::editAccount(id)},
        {"reconcile", ActiveSheet::reconcile(id)},
        {"newTransaction", ActiveSheet::newTransaction(id)},
    };
    for (const auto& [name, sheet] : sheets) {
        // Each item opens its sheet for this account's id in AppState.
        runMenuItem(accountNamed("Everyday Chequing"), name);
        EXPECT_EQ(appState->sheet(), sheet) << name;
    }
}

TEST_F(SidebarTest, CloseAndReopenAreUndoableAndLeaveTheSelectionAlone)
{
    open();
    const Account visa = accountNamed("Rewards Visa");
    appState->setSelection(SidebarItem::account(visa.id));
    runMenuItem(visa, "closeAccount");
    EXPECT_TRUE(accountNamed("Rewards Visa").isClosed);
    EXPECT_EQ(undo.undoActionName(), "Close Account");
    // The closed account's row disappears at once, but AppState keeps pointing at it; closing
    // never moves the selection.
    EXPECT_EQ(view->row(SidebarItem::account(visa.id)), nullptr) << "its row goes at once";
    EXPECT_EQ(appState->selection(), SidebarItem::account(visa.id));

    view->setShowClosedAccounts(true);
    settle();
    ASSERT_NE(view->row(SidebarItem::account(visa.id)), nullptr);
    // Once closed accounts are shown, the row comes back still selected, because it follows
    // AppState's selection.
    EXPECT_TRUE(view->row(SidebarItem::account(visa.id))->isSelected());
    runMenuItem(accountNamed("Rewards Visa"), "reopenAccount");
    EXPECT_FALSE(accountNamed("Rewards Visa").isClosed);
    EXPECT_EQ(undo.undoActionName(), "Reopen Account");
    // Reopening changes only isClosed, so the account compares equal to its state before it was
    // closed.
    EXPECT_EQ(accountNamed("Rewards Visa"), visa) << "nothing else changes";

    undo.undo();
    undo.undo();
    settle();
    EXPECT_EQ(accountNamed("Rewards Visa"), visa);
    // Undoing the reopen and then the close restores the original account and empties the undo
    // stack.
    EXPECT_EQ(undo.undoCount(), 0u);
}

TEST_F(SidebarTest, DeletingAsksFirstAndMovesTheSelectionOffTheAccount)
{
    open();
    const Library before = store->library();
    const Account chequing = accountNamed("Everyday Chequing");
    const Account savings = accountNamed("High-Interest Savings");

    // Cancelled: nothing changes.
    appState->setSelection(SidebarItem::account(chequing.id));
    runMenuItem(chequing, "deleteAccount");
    // The menu item does not delete anything. It raises a confirmation alert and keeps the account
    // pending until a button answers.
    ASSERT_NE(view->deleteConfirmation(), nullptr);
    EXPECT_EQ(view->accountToDelete(), chequing);
    EXPECT_EQ(view->deleteConfirmation()->title(), "Delete “Everyday Chequing”?");
    EXPECT_EQ(view->deleteConfirmation()->message(),
        "All of this account’s transactions will be removed. Transfers to other accounts stay but become "
        "uncategorized.");
    view->deleteConfirmation()->button("Cancel")->click();
    settle();
    // Cancel clears the pending account and leaves the library as it was.
    EXPECT_EQ(view->accountToDelete(), std::nullopt);
    EXPECT_EQ(store->library(), before);
    EXPECT_EQ(appState->selection(), SidebarItem::account(chequing.id));

    // An account that is not selected: the selection stays.
    runMenuItem(savings, "deleteAccount");
    // The alert's confirm button shares its object name with the menu item but is a different
    // object, found inside the alert.
    view->deleteConfirmation()->findChild<QPushButton*>("deleteAccount")->click();
    settle();
    EXPECT_EQ(store->index()->accounts().count(savings.id), 0);
    EXPECT_EQ(undo.undoActionName(), "Delete Account");
    EXPECT_EQ(appState->selection(), SidebarItem::account(chequing.id));
    EXPECT_EQ(view->accountToDelete(), std::nullopt);

    // The selected account: the dashboard is shown first.
    runMenuItem(chequing, "deleteAccount");
    view->deleteConfirmation()->findChild<QPushButton*>("deleteAccount")->click();
    settle();
    // Deleting the selected account moves the selection to the dashboard first, so it never refers
    // to a removed account.
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    EXPECT_TRUE(view->row(SidebarItem::overview(SidebarItem::Kind::dashboard))->isSelected());
    // Both banking accounts are gone now, so their section goes with them.
    EXPECT_FALSE(lines().contains("# Banking"));

    undo.undo();
    // Two undos reverse both deletions and bring back the library exactly as it was.
    undo.undo();
    settle();
    EXPECT_EQ(store->library(), before);
    EXPECT_TRUE(lines().contains("Everyday Chequing"));

    // An empty name still gives a well-formed title, with just the quotes around nothing.
    EXPECT_EQ(SidebarContent::deleteTitle(QString()), "Delete “”?");
}

TEST_F(SidebarTest, ListSelectionIsTheAppStateSelection)
{
    open();
    QListWidget* list = view->list();
    EXPECT_TRUE(view->row(SidebarItem::overview(SidebarItem::Kind::dashboard))->isSelected());

    const Account tfsa = accountNamed("TFSA");
    list->setCurrentItem(view->row(SidebarItem::account(tfsa.id)));
    // Selection is bound both ways. Choosing a list row sets AppState at once, without a settle(),
    // and setting AppState selects the matching row.
    EXPECT_EQ(appState->selection(), SidebarItem::account(tfsa.id));
    list->setCurrentItem(view->row(SidebarItem::overview(SidebarItem::Kind::budget)));
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::budget));

    appState->setSelection(SidebarItem::overview(SidebarItem::Kind::goals));
    EXPECT_EQ(
        list->selectedItems(), QList<QListWidgetItem*>({view->row(SidebarItem::overview(SidebarItem::Kind::goals))}));

    // Headings are never chosen; clearing the list's selection clears AppState's.
    for (int i = 0; i < list->count(); ++i) {
        if (list->item(i)->text() == "Credit") {
            EXPECT_FALSE(list->item(i)->flags() & Qt::ItemIsSelectable);
        }
    }
    // Clearing the list's selection leaves AppState with no selection at all, not the dashboard.
    list->clearSelection();
    EXPECT_EQ(appState->selection(), std::nullopt);
}

TEST_F(SidebarTest, ARightClickLeavesTheScreenAsItIs)
{
    open();
    QListWidget* list = view->list();
    const QRect target = list->visualItemRect(view->row(SidebarItem::account(accountNamed("TFSA").id)));
    // The left button chooses a row; the right one (press, release, double click) never does.
    for (const QEvent::Type type :
        {QEvent::MouseButtonPress, QEvent::MouseButtonRelease, QEvent::MouseButtonDblClick}) {
        // The events are sent straight to the viewport, so they are handled at once with no event
        // loop pass.
        QMouseEvent event(type, target.center(), list->viewport()->mapToGlobal(target.center()), Qt::RightButton,
            Qt::RightButton, Qt::NoModifier);
        QApplication::sendEvent(list->viewport(), &event);
    }
    // After a right-button press, release and double click, the dashboard is still selected.
    EXPECT_EQ(appState->selection(), SidebarItem::overview(SidebarItem::Kind::dashboard));
    QMouseEvent left(QEvent::MouseButtonPress, target.center(), list->viewport()->mapToGlobal(target.center()),
        Qt::LeftButton, Qt::LeftButton, Qt::NoModifier);
    QApplication::sendEvent(list->viewport(), &left);
    EXPECT_EQ(appState->selection(), SidebarItem::account(accountNamed("TFSA").id));
}

TEST_F(SidebarTest, AddMenuOpensTheNewSheets)
{
    open();
    // The add button shows "Add" and its tooltip lists what it can create.
    EXPECT_EQ(view->addButton()->text(), "Add");
    EXPECT_EQ(view->addButton()->toolTip(), "Add an account, category or reminder");
    EXPECT_EQ(actionTexts(*view->addMenu()),
        QStringList({"New Account…", "New Category…", "New Reminder…", "—", "Show Closed Accounts"}));
    const std::pair<const char*, ActiveSheet> items[] = {
        {"newAccount", ActiveSheet::newAccount()},
        {"newCategory", ActiveSheet::category(std::nullopt, CategoryKind::expense)},
        {"newReminder", ActiveSheet::scheduled(std::nullopt)},
    };
    for (const auto& [name, sheet] : items) {
        actionNamed(*view->addMenu(), name)->trigger();
        EXPECT_EQ(appState->sheet(), sheet) << name;
    }
    QAction* showClosed = actionNamed(*view->addMenu(), "showClosedAccounts");
    EXPECT_FALSE(showClosed->isChecked());
    // The checkable item writes the preference directly, without settle().
    showClosed->trigger();
    EXPECT_TRUE(preferences->boolValue(QStringLiteral("showClosedAccounts")));
}

TEST_F(SidebarTest, AnEmptyLibraryShowsOnlyTheOverviewAndZeroes)
{
    store->replaceLibrary(Library(QStringLiteral("CAD")));
    open();
    // An empty library leaves just the seven overview rows, with no headings.
    EXPECT_EQ(lines().size(), 7);
    EXPECT_EQ(view->footer()->netWorthText(), MoneyText::formatted(Decimal(0), false, u"CAD", Formatting()));
    EXPECT_EQ(view->footer()->assetsText(), "Assets " + compact(Decimal(0)));
    EXPECT_EQ(view->footer()->liabilitiesText(), "Liabilities " + compact(Decimal(0)));
    // A zero net worth is not drawn in red.
    EXPECT_FALSE(view->footer()->isNetWorthRed());
}

TEST_F(SidebarTest, TheMainWindowShowsTheSidebar)
{
    // The main window is built over a library written to disk, not over the fixture's store.
    writeOpenLibrary(SampleLibrary::make(now, QStringLiteral("CAD"), Calendar::utc()));
    TobaruApp& app = startApp();
    ASSERT_TRUE(started);
    // The content view's sidebar is reached through qobject_cast, so a different sidebar type
    // would fail here instead of crashing.
    auto* sidebar = qobject_cast<SidebarView*>(app.mainWindow()->contentView()->sidebar());
    ASSERT_NE(sidebar, nullptr);
    app.showMainWindow();
    settle();
    // The sample library has four groups: Banking, Credit, Investments, and Property & Debt.
    EXPECT_EQ(sidebar->sections().size(), 4);
    sidebar->list()->setCurrentItem(sidebar->row(SidebarItem::overview(SidebarItem::Kind::reports)));
    // Choosing a row in the main window's sidebar updates that app's own AppState.
    EXPECT_EQ(app.appState()->selection(), SidebarItem::overview(SidebarItem::Kind::reports));
}
