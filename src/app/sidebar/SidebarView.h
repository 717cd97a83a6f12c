#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "frame/SidebarItem.h"
#include "kit/Alert.h"
#include "kit/Formatting.h"
#include "model/Account.h"
#include "sidebar/SidebarContent.h"

#include <QPointer>

#include <memory>
#include <optional>

class QListWidget;
class QListWidgetItem;
class QMenu;
class QTimer;
class QToolButton;

namespace tobaru
{

class NetWorthFooter;

// The main window's navigator: the seven overview rows, then the accounts by group with
// their balances and group totals, and below the list the net-worth footer. The list's
// selection is AppState's selection. Each account row has a context menu (edit, reconcile,
// new transaction, close or reopen, delete after a confirmation); the "Add" menu above the
// list opens the new-account, new-category and new-reminder sheets and shows or hides
// closed accounts. It reads the store's library and index, and edits only through
// LibraryStore::mutate.
class SidebarView : public Screen
{
    Q_OBJECT
public:
    // The setting that lists closed accounts too.
    static constexpr const char* showClosedAccountsKey = "showClosedAccounts";

    explicit SidebarView(ShellContext context, QWidget* parent = nullptr);
    ~SidebarView() override;

    bool showClosedAccounts() const;
    void setShowClosedAccounts(bool show);

    // The count beside an item's row; 0 shows none.
    int badge(const SidebarItem& item) const;

    // The context menu of an account's row, acting on this copy of the account.
    std::unique_ptr<QMenu> accountMenu(const Account& account);

    // The account awaiting the delete confirmation, while it is shown.
    const std::optional<Account>& accountToDelete() const { return m_accountToDelete; }
    // Asks whether to delete the account; the answer deletes it or changes nothing.
    void requestDelete(const Account& account);
    Alert* deleteConfirmation() const { return m_confirmation; }

    QListWidget* list() const { return m_list; }
    QToolButton* addButton() const { return m_addButton; }
    QMenu* addMenu() const { return m_addMenu; }
    NetWorthFooter* footer() const { return m_footer; }
    // The sections listed now.
    const QList<SidebarContent::Section>& sections() const { return m_sections; }

    // The list row of an item; null when it is not listed.
    QListWidgetItem* row(const SidebarItem& item) const;

protected:
    void refresh() override;
    bool eventFilter(QObject* watched, QEvent* event) override;

private:
    void buildAddMenu();
    void showSelection();
    void listSelectionChanged();
    void showContextMenu(const QPoint& position);
    void deleteConfirmed(const Account& account);
    void setClosed(const Account& account, bool closed);
    const Account* listedAccount(const QUuid& id) const;
    // Redraws when today ends, so the bills badge follows the clock.
    void scheduleDayChange();

    ShellContext m_context;
    Formatting m_formatting;
    QListWidget* m_list;
    QToolButton* m_addButton;
    QMenu* m_addMenu;
    NetWorthFooter* m_footer;
    QTimer* m_dayChange;
    QList<SidebarContent::Section> m_sections;
    std::optional<Account> m_accountToDelete;
    QPointer<Alert> m_confirmation;
    bool m_filling = false;
};

} // namespace tobaru
