#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "kit/Alert.h"
#include "kit/FittedLabel.h"
#include "kit/Formatting.h"
#include "model/Account.h"
#include "register/RegisterQuery.h"

#include <QPointer>
#include <QSet>
#include <QUuid>

#include <functional>
#include <memory>
#include <span>

class QAction;
class QComboBox;
class QLabel;
class QLineEdit;
class QMenu;

class QPushButton;
class QTableView;

namespace tobaru
{

class RegisterFooter;
class RegisterTableModel;

// The screen of one account: its entries with running balances, narrowed by the "Show"
// filter and the search field and sorted by any column; the cleared badge toggles with a
// click, each row has a menu (edit, duplicate, go to the other account, mark, categorise,
// delete), the footer totals the account and the selection, and the toolbar opens the
// reconcile, import, account and new-transaction sheets. It reads the store's index and edits
// only through the store; the rows on show are worked out by RegisterQuery, once per change.
class RegisterView : public Screen
{
    Q_OBJECT
public:
    // `importStatement` starts a statement import for the selected account.
    RegisterView(
        const Account& account, ShellContext context, std::function<void()> importStatement, QWidget* parent = nullptr);
    ~RegisterView() override;

    QList<QAction*> toolbarActions() const override;

    const Account& account() const { return m_account; }

    RegisterFilter filter() const { return m_criteria.filter; }
    void setFilter(RegisterFilter filter);
    const QString& searchText() const { return m_criteria.searchText; }
    void setSearchText(const QString& text);
    const QList<RegisterSortKey>& sortOrder() const { return m_criteria.sortOrder; }
    void setSortOrder(const QList<RegisterSortKey>& sortOrder);
    // A click on a column's header.
    void sortBy(RegisterColumn column);

    // The selected rows' transaction ids (only rows on show can be selected).
    const QSet<QUuid>& selection() const { return m_selection; }
    void select(const QSet<QUuid>& transactionIDs);

    // The row menu for the rows it is opened on; acts only on those of them on show.
    std::unique_ptr<QMenu> contextMenu(const QSet<QUuid>& transactionIDs);
    // The rows a right-click on a shown row opens the menu on: the selection when the row is
    // in it, else that row alone, which becomes the selection.
    QSet<QUuid> menuRows(int shownRow);
    // Double-click: opens the editor on one of the rows.
    void openEditor(const QSet<QUuid>& transactionIDs);
    // Asks before deleting the rows (those on show); nothing for none.
    void requestDelete(const QSet<QUuid>& transactionIDs);
    Alert* deleteConfirmation() const { return m_confirmation; }
    const QSet<QUuid>& pendingDelete() const { return m_pendingDelete; }
    // The badge click on a shown row.
    void toggleCleared(int shownRow);

    QTableView* table() const { return m_table; }
    RegisterTableModel* model() const { return m_model; }
    RegisterFooter* footer() const { return m_footer; }
    QLineEdit* searchField() const { return m_search; }
    QComboBox* filterPicker() const { return m_filterPicker; }
    QWidget* emptyStateView() const { return m_empty; }
    RegisterEmptyState emptyState() const { return m_emptyState; }
    QLabel* titleLabel() const { return m_title; }
    QLabel* subtitleLabel() const { return m_subtitle; }
    QAction* action(const QString& objectName) const;

protected:
    void refresh() override;
    QWidget* keyboardHome() override;

private:
    void buildToolbar();
    QWidget* buildEmptyState();
    // After an edit the first row on screen stays; a new sort, search or filter shows its top.
    enum class Scroll { keepTopRow, toNewOrder };
    void recompute(Scroll scroll);
    void showNewOrder();
    void showAccount();
    void showFooter(std::span<const Transaction* const> selectedEntries);
    void showEmptyState();
    void tableSelectionChanged();
    void restoreSelection();
    void showContextMenu(const QPoint& position);
    QSet<QUuid> onShow(const QSet<QUuid>& transactionIDs) const;
    void newTransaction();
    void importStatement();

    Account m_account;
    ShellContext m_context;
    std::function<void()> m_importStatement;
    Formatting m_formatting;
    RegisterQuery m_query;
    RegisterQuery::Criteria m_criteria;
    RegisterTableModel* m_model;
    QTableView* m_table;
    RegisterFooter* m_footer;
    FittedLabel* m_title;
    FittedLabel* m_subtitle;
    QWidget* m_empty = nullptr;
    QLabel* m_emptySymbol = nullptr;
    QLabel* m_emptyTitle = nullptr;
    QLabel* m_emptyDescription = nullptr;
    QWidget* m_emptyButtons = nullptr;
    RegisterEmptyState m_emptyState = RegisterEmptyState::none;
    QLineEdit* m_search = nullptr;
    QComboBox* m_filterPicker = nullptr;
    QList<QAction*> m_toolbar;
    QSet<QUuid> m_selection;
    // The first row on screen and the selection, kept across a reset of the table.
    QUuid m_topRowID;
    bool m_restoring = false;
    QSet<QUuid> m_pendingDelete;
    QPointer<Alert> m_confirmation;
};

} // namespace tobaru
