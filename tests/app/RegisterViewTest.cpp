/*
 * Widget tests for RegisterView, its table model, footer, badge delegate, context menus and empty
 * states, on the same fixture library. Each test gets a chequing view shown at 1000×600 and
 * settled, whose import callback counts into imports. Announcements records the model's signals as
 * short strings, so a test can demand the exact, smallest change an edit produces. Tests act as a
 * user would, through selection, menu actions, buttons and key actions, and then settle before
 * reading the model, footer or app state.
 */
#include "RegisterFixture.h"

#include "frame/Confirmation.h"
#include "kit/ActionText.h"
#include "kit/ClearedBadge.h"
#include "kit/Color.h"
#include "kit/MoneyText.h"
#include "kit/RowColors.h"
#include "kit/TableColumns.h"
#include "register/RegisterBadgeDelegate.h"
#include "register/RegisterEdits.h"
#include "register/RegisterFooter.h"
#include "register/RegisterTableModel.h"
#include "register/RegisterView.h"

#include <QAbstractItemModelTester>
#include <QAction>
#include <QApplication>
#include <QComboBox>
#include <QHeaderView>
#include <QImage>
#include <QItemSelectionModel>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QMessageBox>
#include <QPainter>
#include <QPushButton>
#include <QScrollBar>
#include <QStyleOptionViewItem>
#include <QTableView>

#include <algorithm>
#include <functional>

using namespace tobaru;
using namespace Qt::StringLiterals;

namespace
{

// What the model announced, in order.
struct Announcements {
    // Entries read "changed a-b", "inserted a-b", "removed a-b", "reset" or "layout". Only row
    // numbers are kept, so column ranges and parents are not compared.
    QStringList signals_;

    void watch(QAbstractItemModel* model)
    {
        QObject::connect(model, &QAbstractItemModel::dataChanged, [this](const QModelIndex& a, const QModelIndex& b) {
            signals_.append(u"changed %1-%2"_s.arg(a.row()).arg(b.row()));
        });
        QObject::connect(model, &QAbstractItemModel::rowsInserted, [this](const QModelIndex&, int first, int last) {
            signals_.append(u"inserted %1-%2"_s.arg(first).arg(last));
        });
        QObject::connect(model, &QAbstractItemModel::rowsRemoved, [this](const QModelIndex&, int first, int last) {
            signals_.append(u"removed %1-%2"_s.arg(first).arg(last));
        });
        QObject::connect(model, &QAbstractItemModel::modelReset, [this] { signals_.append(u"reset"_s); });
        QObject::connect(model, &QAbstractItemModel::layoutChanged, [this] { signals_.append(u"layout"_s); });
    }
};

class RegisterViewTest : public RegisterFixture
{
protected:
    // The view is shown and settled before any test body, so sizes, column widths and the scroll
    // bar reflect a laid-out table.
    void SetUp() override
    {
        RegisterFixture::SetUp();
        view = std::make_unique<RegisterView>(chequing, context, [this] { ++imports; });
        view->resize(1000, 600);
        view->show();
        settle();
    }

    void TearDown() override
    {
        // The view is destroyed first, while the fixture objects it was built from still exist.
        view.reset();
        RegisterFixture::TearDown();
    }

    // Names come in the model's current row order, after filter, search and sort.
    QStringList shownRows() const
    {
        QList<QUuid> ids;
        for (int r = 0; r < view->model()->rowCount(); ++r) {
            ids.append(view->model()->row(r).id);
        }
        return names(ids);
    }

    // shownRow maps an id to its displayed row, and the column enum doubles as the model column. A
    // colour role comes back as its #rrggbb name, and an empty string means the model gave no
    // value for that role.
    QString cell(const QUuid& id, RegisterColumn column, int role = Qt::DisplayRole) const
    {
        const int row = view->model()->shownRow(id);
        return view->model()->index(row, static_cast<int>(column)).data(role).toString();
    }

    // Separators become "--" so a menu's layout can be compared as one list.
    QStringList menuTitles(QMenu* menu) const
    {
        QStringList out;
        for (QAction* a : menu->actions()) {
            out.append(a->isSeparator() ? u"--"_s : ActionText::shown(a->text()));
        }
        return out;
    }

    // "Mark As/Reconciled" descends one submenu per slash segment. The first action whose shown
    // text matches wins, and nullptr means no match at that level.
    QAction* menuAction(QMenu* menu, const QString& path) const
    {
        const QStringList parts = path.split(u'/');
        for (QAction* a : menu->actions()) {
            if (ActionText::shown(a->text()) == parts[0]) {
                return parts.size() == 1 ? a : menuAction(a->menu(), parts.mid(1).join(u'/'));
            }
        }
        return nullptr;
    }

    std::unique_ptr<RegisterView> view;
    int imports = 0;
};

} // namespace

TEST_F(RegisterViewTest, ShowsRowsBalancesAndHeadersWordedForTheAccount)
{
    EXPECT_EQ(shownRows(), (QStringList {"t5", "t4", "t3", "t2", "t1"}));
    EXPECT_EQ(view->titleLabel()->text(), u"Chequing"_s);
    // Chequing has no institution, so the subtitle is just the account type's title.
    EXPECT_EQ(view->subtitleLabel()->text(), u"Chequing"_s) << "the type's title without an institution";
    QAbstractItemModel* model = view->model();
    // Columns 6 and 7 are the money columns. Their headers are worded by account kind, so the card
    // below reads Charge and Payment.
    EXPECT_EQ(model->headerData(6, Qt::Horizontal).toString(), u"Payment"_s);
    EXPECT_EQ(model->headerData(7, Qt::Horizontal).toString(), u"Deposit"_s);

    EXPECT_EQ(
        cell(t1.id, RegisterColumn::balance), MoneyText::formatted(Decimal::fromCents(107450), false, u"CAD", {}));
    EXPECT_EQ(cell(t5.id, RegisterColumn::balance, Qt::ForegroundRole), QColor(Color::red()).name());
    // t2 is a deposit: something shows in one of its money cells, and payment is the empty one.
    EXPECT_FALSE(cell(t2.id, RegisterColumn::payment).isEmpty() && cell(t2.id, RegisterColumn::deposit).isEmpty());
    EXPECT_TRUE(cell(t2.id, RegisterColumn::payment).isEmpty());
    // A transfer shows the other account's name in brackets instead of a category.
    EXPECT_EQ(cell(t3.id, RegisterColumn::category), u"[Savings]"_s);
    EXPECT_EQ(cell(t3.id, RegisterColumn::category, Qt::ForegroundRole), QColor(Color::blue()).name());
    EXPECT_EQ(cell(t4.id, RegisterColumn::category, Qt::ForegroundRole), QColor(Color::orange()).name());
    EXPECT_FALSE(cell(t5.id, RegisterColumn::date, Qt::ForegroundRole).isEmpty()) << "a future date is fainter";
    EXPECT_TRUE(cell(t4.id, RegisterColumn::date, Qt::ForegroundRole).isEmpty());
    EXPECT_EQ(cell(t1.id, RegisterColumn::tags), u"food"_s);
    EXPECT_EQ(cell(t4.id, RegisterColumn::cleared, Qt::ToolTipRole), u"Uncleared"_s);

    RegisterView liability(card, context, {});
    EXPECT_EQ(liability.model()->headerData(6, Qt::Horizontal).toString(), u"Charge"_s);
    EXPECT_EQ(liability.model()->headerData(7, Qt::Horizontal).toString(), u"Payment"_s);
}

TEST_F(RegisterViewTest, ModelSendsTheSmallestChangeForEachEdit)
{
    // Fatal mode aborts on any inconsistency between the model's signals and its data, on top of
    // the exact list checked below.
    QAbstractItemModelTester tester(view->model(), QAbstractItemModelTester::FailureReportingMode::Fatal);
    Announcements seen;
    seen.watch(view->model());
    Transaction late = entry(at(2026, 3, 25, 9), u"Late"_s, "-5", std::nullopt);
    Transaction middle = entry(at(2026, 3, 11, 9), u"Middle"_s, "-1", std::nullopt);

    struct Step {
        const char* label;
        std::function<void()> act;
        QStringList expected;
    };
    // Rows start as t5, t4, t3, t2, t1 at 0 to 4, and balances run oldest to newest. Late, on Mar
    // 25, lands on top and changes no other balance. Middle, on Mar 11, goes in at 3 under late,
    // t5 and t4, so rows 0 to 2 change. With t3 then at row 4, deleting it changes rows 0 to 3.
    // The uncleared filter hides t2 and t1 at rows 5 and 6.
    const Step steps[] = {
        {"a memo",
            [&] {
                store->mutate(u"Edit"_s, [&](Library& l) {
                    l.transactions.modify(*l.transactions.indexOfId(t4.id), [](Transaction& t) { t.memo = u"milk"_s; });
                });
            },
            {"changed 1-1"}},
        {"a new entry on top",
            [&] { store->mutate(u"Add"_s, [&](Library& l) { LibraryOperations::upsert(l, late); }); },
            {"inserted 0-0"}},
        {"an entry in the middle moves the balances above it",
            [&] { store->mutate(u"Add"_s, [&](Library& l) { LibraryOperations::upsert(l, middle); }); },
            {"inserted 3-3", "changed 0-2"}},
        {"a transfer pair deleted", [&] { RegisterEdits::deleteTransactions(*store, {t3.id}); },
            {"removed 4-4", "changed 0-3"}},
        {"undone", [&] { undo.undo(); }, {"inserted 4-4", "changed 0-3"}},
        {"a filter hiding the oldest", [&] { view->setFilter(RegisterFilter::uncleared); }, {"removed 5-6"}},
        {"back to all", [&] { view->setFilter(RegisterFilter::all); }, {"inserted 5-6"}},
        {"a sort", [&] { view->sortBy(RegisterColumn::payee); }, {"reset"}},
        {"no change", [&] { store->mutate(u"Nothing"_s, [](Library&) {}); }, {}},
    };
    for (const Step& step : steps) {
        SCOPED_TRACE(step.label);
        seen.signals_.clear();
        step.act();
        // Model updates may arrive after the mutate returns, so the signals are read only once the
        // queue has settled.
        settle();
        EXPECT_EQ(seen.signals_, step.expected);
    }
}

TEST_F(RegisterViewTest, WidestFiguresAfterEditsAreThoseOfTheRowsOnShow)
{
    // The figure columns' widest texts after each edit, on a view that lived through the
    // edits, against a view made afresh; each text is one of the column's shown texts.
    using C = RegisterColumn;
    // The header's widestTextsRole lists the texts a column's width is sized for.
    const auto widest = [](RegisterView& v, C column) {
        return v.model()
            ->headerData(static_cast<int>(column), Qt::Horizontal, TableColumns::widestTextsRole)
            .toStringList();
    };
    const auto setAmount = [&](const QUuid& id, const char* amount) {
        store->mutate(u"Edit"_s, [&](Library& l) {
            l.transactions.modify(*l.transactions.indexOfId(id),
                [&](Transaction& t) { t.amount = *Decimal::parse(std::string_view(amount)); });
        });
    };
    // A deposit large enough to exceed every balance, added and removed without changing the
    // largest payment.
    const Transaction bonus = entry(at(2026, 3, 1, 9), u"Bonus"_s, "25000", salary);
    // Every setting below shows the rent and the transfer, so the largest payment is known.
    struct Step {
        const char* label;
        std::function<void()> act;
        const char* largestPayment;
    };
    // The largest payment starts as the 1250 rent. Setting t5 to -99999.99 raises it, and -1 drops
    // it to the 200 of the transfer. The deposit, its deletion and the memo leave it at 200. The
    // undos then retrace the steps back to 99999.99 and finally 1250.
    const Step steps[] = {
        {"a new largest payment, the lowest balance with it", [&] { setAmount(t5.id, "-99999.99"); }, "99999.99"},
        {"the largest payment made small", [&] { setAmount(t5.id, "-1"); }, "200"},
        {"a new largest deposit under every balance",
            [&] { store->mutate(u"Add"_s, [&](Library& l) { LibraryOperations::upsert(l, bonus); }); }, "200"},
        {"that deposit deleted", [&] { RegisterEdits::deleteTransactions(*store, {bonus.id}); }, "200"},
        {"a memo",
            [&] {
                store->mutate(u"Edit"_s, [&](Library& l) {
                    l.transactions.modify(*l.transactions.indexOfId(t3.id), [](Transaction& t) { t.memo = u"m"_s; });
                });
            },
            "200"},
        {"the memo undone", [&] { undo.undo(); }, "200"},
        {"the deletion undone", [&] { undo.undo(); }, "200"},
        {"the deposit's adding undone", [&] { undo.undo(); }, "200"},
        {"the small payment undone", [&] { undo.undo(); }, "99999.99"},
        {"the large payment undone", [&] { undo.undo(); }, "1250"},
    };
    struct Setting {
        const char* label;
        RegisterFilter filter;
        QString search;
        QList<RegisterSortKey> order;
    };
    const Setting settings[] = {
        {"every row", RegisterFilter::all, {}, RegisterQuery::defaultSortOrder()},
        // Finds the transfer and the rent only: the bonus is never on show.
        {"a search", RegisterFilter::all, u"an"_s, RegisterQuery::defaultSortOrder()},
        {"uncleared, oldest first", RegisterFilter::uncleared, {}, {{C::date, true}}},
        {"by payment", RegisterFilter::all, {}, {{C::payment, false}}},
    };
    // Filter, search and sort are applied in the same order to the live view and to each fresh
    // one.
    const auto apply = [](RegisterView& v, const Setting& setting) {
        v.setFilter(setting.filter);
        v.setSearchText(setting.search);
        v.setSortOrder(setting.order);
    };
    for (const Setting& setting : settings) {
        apply(*view, setting);
        settle();
        for (const Step& step : steps) {
            SCOPED_TRACE(std::string(setting.label) + ": " + step.label);
            // Reading every figure column before the edit means any widest text held from before
            // would show up stale afterwards.
            for (const C column : {C::date, C::payment, C::deposit, C::balance}) {
                (void)widest(*view, column);
            }
            step.act();
            settle();
            RegisterView fresh(chequing, context, {});
            apply(fresh, setting);
            // Only the largest payment's formatted text is expected, so the payment column's
            // widest list holds exactly one entry.
            EXPECT_EQ(widest(*view, C::payment),
                QStringList {
                    MoneyText::formatted(*Decimal::parse(std::string_view(step.largestPayment)), false, u"CAD"_s, {})});
            for (const C column : {C::date, C::payment, C::deposit, C::balance}) {
                const QStringList texts = widest(*view, column);
                EXPECT_EQ(texts, widest(fresh, column)) << static_cast<int>(column);
                QStringList shown;
                for (int r = 0; r < view->model()->rowCount(); ++r) {
                    shown.append(view->model()->index(r, static_cast<int>(column)).data().toString());
                }
                // Each widest text must be one a shown cell displays, unless the column shows
                // nothing at all.
                for (const QString& text : texts) {
                    const bool noneShown
                        = std::all_of(shown.cbegin(), shown.cend(), [](const QString& t) { return t.isEmpty(); });
                    EXPECT_TRUE(noneShown || shown.contains(text)) << text.toStdString();
                }
            }
        }
    }
}

TEST_F(RegisterViewTest, SelectionSurvivesAResetByTransactionAndFeedsTheFooter)
{
    view->select({t2.id, t4.id});
    EXPECT_EQ(view->selection(), (QSet<QUuid> {t2.id, t4.id}));
    // The sum is 70 because t2's 100 deposit and t4's -30 add to 70.
    EXPECT_EQ(view->footer()->selectedLabel()->text(), u"2 selected"_s);
    EXPECT_FALSE(view->footer()->selectedLabel()->isHidden());
    EXPECT_EQ(view->footer()->selectionSum()->amount(), Decimal(70));

    // Sorting resets the model, yet the selection is restored by transaction id and the table
    // still marks two rows.
    view->sortBy(RegisterColumn::payee);
    EXPECT_EQ(view->selection(), (QSet<QUuid> {t2.id, t4.id}));
    EXPECT_EQ(view->table()->selectionModel()->selectedRows().size(), 2);

    // A filter that hides a selected row drops it from the selection.
    view->setFilter(RegisterFilter::uncleared);
    EXPECT_EQ(view->selection(), QSet<QUuid> {t4.id});

    view->select({});
    EXPECT_TRUE(view->footer()->selectedLabel()->isHidden());
    EXPECT_TRUE(view->footer()->selectionSum()->isHidden());
    // Chequing has no credit limit, so its Available Credit figure's container is hidden. The
    // card's is shown with 3800.
    EXPECT_TRUE(view->footer()->figure(u"Available Credit"_s)->parentWidget()->isHidden());
    EXPECT_EQ(view->footer()->figure(u"Ending"_s)->amount(), Decimal::fromCents(-40550));

    RegisterView cardView(card, context, {});
    cardView.show();
    EXPECT_FALSE(cardView.footer()->figure(u"Available Credit"_s)->parentWidget()->isHidden());
    EXPECT_EQ(cardView.footer()->figure(u"Available Credit"_s)->amount(), Decimal(3800));
}

TEST_F(RegisterViewTest, BadgeClickTogglesAndRedraws)
{
    // The row is looked up by id, since toggleCleared takes a displayed row.
    const int row = view->model()->shownRow(t4.id);
    view->toggleCleared(row);
    settle();
    EXPECT_EQ(undo.undoActionName(), u"Mark Cleared"_s);
    EXPECT_EQ(cell(t4.id, RegisterColumn::cleared, Qt::ToolTipRole), u"Cleared"_s);
    const std::size_t steps = undo.undoCount();
    view->toggleCleared(view->model()->shownRow(t2.id));
    settle();
    // A reconciled entry does not toggle, so no undo step is added.
    EXPECT_EQ(undo.undoCount(), steps) << "a reconciled entry stays as it is";
}

TEST_F(RegisterViewTest, RowActionsTouchOnlyRowsOnShow)
{
    view->select({t1.id, t4.id});
    view->setSearchText(u"metro"_s);
    // Selection made before a search narrowed the table: only t1 is on show.
    std::unique_ptr<QMenu> menu = view->contextMenu({t1.id, t4.id});
    EXPECT_EQ(menuTitles(menu.get()),
        (QStringList {u"Edit…"_s, u"Duplicate"_s, u"--"_s, u"Mark As"_s, u"Set Category"_s, u"--"_s, u"Delete…"_s}));
    QAction* reconciled = menuAction(menu.get(), u"Mark As/Reconciled"_s);
    ASSERT_NE(reconciled, nullptr);
    // Only t1, the row on show, becomes reconciled. t4 stays uncleared.
    reconciled->trigger();
    EXPECT_EQ(stored(t1.id).cleared, ClearedState::reconciled);
    EXPECT_EQ(stored(t4.id).cleared, ClearedState::uncleared);

    // The pending delete is narrowed to rows on show at request time, so the title counts one.
    view->requestDelete({t1.id, t4.id});
    ASSERT_NE(view->deleteConfirmation(), nullptr);
    EXPECT_EQ(view->deleteConfirmation()->title(), u"Delete 1 transaction?"_s);
    EXPECT_EQ(view->pendingDelete(), QSet<QUuid> {t1.id});
    // Cancelling clears the pending set and deletes nothing.
    view->deleteConfirmation()->button(u"Cancel"_s)->click();
    settle();
    EXPECT_TRUE(view->pendingDelete().isEmpty());
    EXPECT_NE(store->index()->transactionByID(t1.id), nullptr) << "cancelled";

    // Clicked outside the rows: no menu.
    EXPECT_TRUE(view->contextMenu({})->isEmpty());

    // The Delete key (the table's action with that shortcut) asks about the selection; with
    // none it asks nothing.
    QAction* deleteKey = nullptr;
    // The last table action bound to the platform's Delete key is used.
    for (QAction* action : view->table()->actions()) {
        if (action->shortcuts().contains(QKeySequence(QKeySequence::Delete))) {
            deleteKey = action;
        }
    }
    ASSERT_NE(deleteKey, nullptr);
    view->setSearchText({});
    view->select({});
    // With nothing selected, no confirmation opens.
    deleteKey->trigger();
    EXPECT_EQ(view->deleteConfirmation(), nullptr);
    view->select({t4.id});
    deleteKey->trigger();
    ASSERT_NE(view->deleteConfirmation(), nullptr);
    EXPECT_EQ(view->pendingDelete(), QSet<QUuid> {t4.id});
    view->deleteConfirmation()->button(u"Cancel"_s)->click();

    // Double-click opens the editor on that row.
    const QModelIndex payee = view->model()->index(view->model()->shownRow(t5.id), 3);
    // Emitting the table's signal stands in for a real double-click on t5's payee cell (column 3).
    emit view->table()->doubleClicked(payee);
    EXPECT_EQ(appState->sheet(), ActiveSheet::editTransaction(t5.id));
}

TEST_F(RegisterViewTest, MenuOnSeveralRowsAndConfirmedDeletion)
{
    view->select({t1.id, t2.id, t4.id});
    std::unique_ptr<QMenu> menu = view->contextMenu(view->selection());
    // Several rows drop Edit, Duplicate and Go to and keep only the entries that apply to all.
    EXPECT_EQ(menuTitles(menu.get()), (QStringList {u"Mark As"_s, u"Set Category"_s, u"--"_s, u"Delete…"_s}));
    QMenu* categories = menuAction(menu.get(), u"Set Category"_s)->menu();
    // The category submenu lists Groceries and Uncategorized, then a divider, then Salary.
    EXPECT_EQ(menuTitles(categories), (QStringList {u"Groceries"_s, u"Uncategorized"_s, u"--"_s, u"Salary"_s}));

    std::unique_ptr<QMenu> transfer = view->contextMenu({t3.id});
    menuAction(transfer.get(), u"Go to Savings"_s)->trigger();
    EXPECT_EQ(appState->selection(), SidebarItem::account(savings.id));
    menuAction(transfer.get(), u"Edit…"_s)->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::editTransaction(t3.id));

    menuAction(menu.get(), u"Delete…"_s)->trigger();
    ASSERT_NE(view->deleteConfirmation(), nullptr);
    EXPECT_EQ(view->deleteConfirmation()->title(), u"Delete 3 transactions?"_s);
    EXPECT_EQ(view->deleteConfirmation()->message(), u"Transfers are removed from both accounts. You can undo this."_s);
    // The selection is widened after the confirmation opened. Confirming still deletes the three
    // ids pending at request time, so t5 survives and stays selected.
    view->select({t1.id, t2.id, t4.id, t5.id});
    Confirmation::actionButton(view->deleteConfirmation())->click();
    settle();
    EXPECT_EQ(shownRows(), (QStringList {"t5", "t3"}));
    EXPECT_EQ(view->selection(), QSet<QUuid> {t5.id}) << "rows not deleted stay selected";
    EXPECT_EQ(undo.undoActionName(), u"Delete Transactions"_s);
}

TEST_F(RegisterViewTest, EmptyStatesAndToolbar)
{
    // The card has no transactions, so its register shows the noTransactions empty state with both
    // buttons.
    RegisterView empty(card, context, [this] { ++imports; });
    empty.show();
    EXPECT_EQ(empty.emptyState(), RegisterEmptyState::noTransactions);
    EXPECT_FALSE(empty.emptyStateView()->isHidden());
    empty.emptyStateView()->findChild<QPushButton*>(u"emptyNewTransaction"_s)->click();
    EXPECT_EQ(appState->sheet(), ActiveSheet::newTransaction(card.id));
    empty.emptyStateView()->findChild<QPushButton*>(u"emptyImport"_s)->click();
    EXPECT_EQ(imports, 1);
    // A single space is raw search text, so the state becomes noSearchResults.
    empty.setSearchText(u" "_s);
    EXPECT_EQ(empty.emptyState(), RegisterEmptyState::noSearchResults) << "spaces are search text here";
    empty.setSearchText({});
    empty.setFilter(RegisterFilter::uncleared);
    EXPECT_EQ(empty.emptyState(), RegisterEmptyState::noSearchResults);

    view->searchField()->setText(u"zzz"_s);
    EXPECT_EQ(view->emptyState(), RegisterEmptyState::noSearchResults);
    // The title quotes the search text as typed, inside curly quotes.
    EXPECT_EQ(view->emptyStateView()->findChild<QLabel*>(u"emptyTitle"_s)->text(), u"No Results for “zzz”"_s);
    view->searchField()->clear();
    EXPECT_EQ(view->emptyState(), RegisterEmptyState::none);
    EXPECT_TRUE(view->emptyStateView()->isHidden());

    // The sheet is cleared first, so each action's effect can be seen on its own.
    appState->setSheet(std::nullopt);
    view->action(u"register.reconcile"_s)->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::reconcile(chequing.id));
    view->action(u"register.editAccount"_s)->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::editAccount(chequing.id));
    view->action(u"register.newTransaction"_s)->trigger();
    EXPECT_EQ(appState->sheet(), ActiveSheet::newTransaction(chequing.id));
    view->action(u"register.import"_s)->trigger();
    EXPECT_EQ(imports, 2);
    EXPECT_EQ(view->action(u"register.newTransaction"_s)->toolTip(), u"New transaction (Ctrl+N)"_s);
    EXPECT_EQ(view->filterPicker()->count(), 7);
    view->filterPicker()->setCurrentIndex(5);
    // setCurrentIndex does not emit activated, so the signal is emitted as a user pick would.
    // Index 5 of the seven entries is uncleared.
    emit view->filterPicker()->activated(5);
    EXPECT_EQ(view->filter(), RegisterFilter::uncleared);
}

TEST_F(RegisterViewTest, MenuEntriesNamedFromTheLibraryShowTheirNamesAsWritten)
{
    QUuid auto_;
    // Every new name contains an ampersand, which QAction text otherwise reads as a mnemonic
    // marker.
    store->mutate(u"Names"_s, [&](Library& l) {
        l.accounts.modify(*l.accounts.indexOfId(savings.id), [](auto& e) { e.name = u"Mom & Dad"_s; });
        auto_ = category(l, u"Auto & Transport"_s, CategoryKind::expense);
        const QUuid taxes = category(l, u"Taxes"_s, CategoryKind::expense);
        Category child;
        child.id = QUuid::createUuid();
        child.name = u"CPP & EI"_s;
        child.parentID = taxes;
        l.categories.append(child);
        category(l, u"Gifts & Prizes"_s, CategoryKind::income);
    });
    // Each entry built from a name, on one row and on several.
    struct Case {
        QSet<QUuid> rows;
        QString path;
    };
    // The child category appears as "Taxes: CPP & EI", parent first. Each path is checked on one
    // row, and one on two rows.
    const Case cases[] = {
        {{t3.id}, u"Go to Mom & Dad"_s},
        {{t1.id}, u"Set Category/Auto & Transport"_s},
        {{t1.id}, u"Set Category/Taxes: CPP & EI"_s},
        {{t1.id}, u"Set Category/Gifts & Prizes"_s},
        {{t1.id, t4.id}, u"Set Category/Auto & Transport"_s},
        {{t1.id}, u"Mark As/Reconciled"_s},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.path.toStdString());
        std::unique_ptr<QMenu> menu = view->contextMenu(c.rows);
        QAction* action = menuAction(menu.get(), c.path);
        ASSERT_NE(action, nullptr);
        // The shown text of the found action must equal the name exactly as written.
        EXPECT_EQ(ActionText::shown(action->text()), c.path.split(u'/').last());
    }
    std::unique_ptr<QMenu> menu = view->contextMenu({t1.id});
    // Triggering the entry must set the category whose name holds the ampersand, not just display
    // it.
    menuAction(menu.get(), u"Set Category/Auto & Transport"_s)->trigger();
    EXPECT_EQ(stored(t1.id).categoryID, auto_);
}

TEST_F(RegisterViewTest, RightClickKeepsASelectionItFallsInAndSelectsARowOutsideIt)
{
    view->select({t1.id, t4.id});
    // Right-clicking inside the selection keeps the whole selection as the menu's rows.
    EXPECT_EQ(view->menuRows(view->model()->shownRow(t4.id)), (QSet<QUuid> {t1.id, t4.id}));
    EXPECT_EQ(view->selection(), (QSet<QUuid> {t1.id, t4.id}));
    // Right-clicking outside the selection replaces it with that one row, in the table too.
    EXPECT_EQ(view->menuRows(view->model()->shownRow(t5.id)), QSet<QUuid> {t5.id});
    EXPECT_EQ(view->selection(), QSet<QUuid> {t5.id});
    EXPECT_EQ(view->table()->selectionModel()->selectedRows().size(), 1);
    // -1 stands for a click below the rows, which gives no rows and keeps the menu empty.
    EXPECT_TRUE(view->menuRows(-1).isEmpty());
}

TEST_F(RegisterViewTest, NewOrderShowsItsTopOrTheSelectedRow)
{
    store->mutate(u"Many"_s, [&](Library& l) {
        for (int i = 0; i < 300; ++i) {
            // 3'600'000'000 µs is one hour, so the 300 shop entries run hourly from 2025-01-01
            // 09:00. Every third one is cleared, so sort, filter and search each change the row
            // set and order.
            Transaction t = entry(
                at(2025, 1, 1, 9).addingMicroseconds(qint64(i) * 3'600'000'000), u"Shop %1"_s.arg(i), "-1", groceries);
            t.cleared = i % 3 == 0 ? ClearedState::cleared : ClearedState::uncleared;
            LibraryOperations::upsert(l, t);
        }
    });
    view->resize(900, 300);
    settle();
    QScrollBar* bar = view->table()->verticalScrollBar();
    const auto shownAt = [&](const QUuid& id) {
        const QRect rect = view->table()->visualRect(view->model()->index(view->model()->shownRow(id), 1));
        return rect.isValid() && view->table()->viewport()->rect().contains(rect.center());
    };
    struct Case {
        const char* what;
        std::function<void()> change;
        std::optional<QUuid> selected;
    };
    // Each case selects first, makes a no-op search change, and scrolls to the middle before the
    // change. With no selection the table must return to the top. With a selected row, that row
    // must be on screen afterwards.
    const Case cases[] = {
        {"sort by the cleared column", [&] { view->sortBy(RegisterColumn::cleared); }, std::nullopt},
        {"sort back", [&] { view->sortBy(RegisterColumn::cleared); }, std::nullopt},
        {"search", [&] { view->setSearchText(u"Shop 1"_s); }, std::nullopt},
        {"filter", [&] { view->setFilter(RegisterFilter::uncleared); }, std::nullopt},
        {"search clear", [&] { view->setSearchText({}); }, std::nullopt},
        {"sort with a row selected", [&] { view->sortBy(RegisterColumn::payee); }, t4.id},
        {"search keeping it", [&] { view->setSearchText(u"Corner"_s); }, t4.id},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        view->select(c.selected ? QSet<QUuid> {*c.selected} : QSet<QUuid> {});
        // Setting the same search text is a no-op and must not scroll or reset the table.
        view->setSearchText(view->searchText()); // no change
        bar->setValue(bar->maximum() / 2);
        c.change();
        settle();
        if (c.selected) {
            EXPECT_TRUE(shownAt(*c.selected));
        } else {
            EXPECT_EQ(bar->value(), 0);
        }
    }
    // An edit keeps the rows on screen where they were.
    view->setSearchText({});
    view->select({});
    bar->setValue(bar->maximum() / 2);
    const int before = bar->value();
    // An edit, unlike a new order, keeps the scroll position unchanged.
    RegisterEdits::markAs(*store, ClearedState::cleared, {t5.id});
    settle();
    EXPECT_EQ(bar->value(), before);
}

TEST_F(RegisterViewTest, SelectedRowsDrawBadgeAndPayeeInTheirGroupsHighlightedText)
{
    QPalette palette;
    palette.setColor(QPalette::Active, QPalette::HighlightedText, QColor(u"#fffffe"_s));
    palette.setColor(QPalette::Inactive, QPalette::HighlightedText, QColor(u"#101010"_s));
    palette.setColor(QPalette::Active, QPalette::Text, QColor(u"#202020"_s));
    palette.setColor(QPalette::Inactive, QPalette::Text, QColor(u"#303030"_s));
    palette.setColor(QPalette::Disabled, QPalette::Text, QColor(u"#909090"_s));
    const QStyle::State enabled = QStyle::State_Enabled;
    struct Case {
        const char* what;
        QStyle::State state;
        QColor badge;
        QColor payee;
    };
    // The payee text colour follows the palette group the state selects: Active with State_Active,
    // Inactive without it, Disabled when not enabled. The badge uses the same group's highlighted
    // text when selected, and otherwise its cleared colour.
    const Case cases[] = {
        {"selected, focused", enabled | QStyle::State_Active | QStyle::State_Selected, QColor(u"#fffffe"_s),
            QColor(u"#fffffe"_s)},
        {"selected, not focused", enabled | QStyle::State_Selected, QColor(u"#101010"_s), QColor(u"#101010"_s)},
        {"not selected", enabled | QStyle::State_Active, ClearedBadge::color(ClearedState::cleared, palette),
            QColor(u"#202020"_s)},
        {"not selected, not focused", enabled, ClearedBadge::color(ClearedState::cleared, palette),
            QColor(u"#303030"_s)},
        {"disabled", QStyle::State_None, ClearedBadge::color(ClearedState::cleared, palette), QColor(u"#909090"_s)},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.what);
        QStyleOptionViewItem option;
        option.palette = palette;
        option.state = c.state;
        EXPECT_EQ(RegisterBadgeDelegate::color(ClearedState::cleared, option), c.badge);
        EXPECT_EQ(RowColors::text(option), c.payee);
    }

    // Drawn: a selected cleared row's badge is in the highlighted text colour.
    const int row = view->model()->shownRow(t1.id);
    QStyleOptionViewItem option;
    option.palette = palette;
    // A blue highlight under a near-white #fffffe check makes the drawn check easy to tell apart.
    option.palette.setColor(QPalette::Active, QPalette::Highlight, QColor(u"#0000ff"_s));
    option.state = enabled | QStyle::State_Active | QStyle::State_Selected;
    option.rect = QRect(0, 0, 22, 22);
    QImage image(22, 22, QImage::Format_ARGB32);
    // Starting from black means light pixels can only come from what the delegate paints.
    image.fill(Qt::black);
    {
        QPainter painter(&image);
        RegisterBadgeDelegate delegate;
        delegate.paint(&painter, option, view->model()->index(row, 0));
    }
    int light = 0;
    for (int y = 0; y < 22; ++y) {
        for (int x = 0; x < 22; ++x) {
            // Pixels with lightness over 200 are counted. More than ten shows the check was drawn
            // in the highlighted text colour.
            light += QColor(image.pixel(x, y)).lightness() > 200 ? 1 : 0;
        }
    }
    EXPECT_GT(light, 10) << "the check shows on the highlight";
}

TEST_F(RegisterViewTest, HeadersTagsAndEmptyStateUseTheirRoom)
{
    QAbstractItemModel* model = view->model();
    for (const RegisterColumn column : {RegisterColumn::payment, RegisterColumn::deposit, RegisterColumn::balance}) {
        // Money column headers align trailing like their figures, while payee aligns leading.
        EXPECT_TRUE(model->headerData(int(column), Qt::Horizontal, Qt::TextAlignmentRole).toInt() & Qt::AlignTrailing);
    }
    EXPECT_TRUE(model->headerData(int(RegisterColumn::payee), Qt::Horizontal, Qt::TextAlignmentRole).toInt()
        & Qt::AlignLeading);
    const QFontMetrics metrics(view->table()->font());
    // The tags column must fit at least two tags joined by a comma.
    EXPECT_GE(view->table()->columnWidth(int(RegisterColumn::tags)), metrics.horizontalAdvance(u"Vacation, Tax"_s));

    // A long search that finds nothing makes the empty-state title and description long enough to
    // test their widths.
    view->setSearchText(u"a search that finds nothing at all in this register"_s);
    settle();
    auto* title = view->emptyStateView()->findChild<QLabel*>(u"emptyTitle"_s);
    auto* description = view->emptyStateView()->findChild<QLabel*>(u"emptyDescription"_s);
    EXPECT_GE(description->width(), QFontMetrics(description->font()).horizontalAdvance(description->text()));
    EXPECT_GE(title->width(), QFontMetrics(title->font()).horizontalAdvance(title->text()));
}
