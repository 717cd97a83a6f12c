#pragma once

#include "frame/SidebarItem.h"
#include "model/Account.h"
#include "model/AccountGroup.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <cstdint>
#include <optional>

namespace tobaru
{

class Calendar;
struct Library;
class LibraryIndex;

// What the sidebar lists, read from the library and its index: the account groups with their
// rows and totals, the bills badge, each account's credit use and tooltip, and the texts of
// the delete confirmation. Figures come from the index; nothing here is a balance of its own.
class SidebarContent
{
public:
    // One account line: a copy of the account as listed, with its balance.
    struct AccountRow {
        Account account;
        Decimal balance;
    };

    // The accounts of one group as listed, and the group's total.
    struct Section {
        AccountGroup group = AccountGroup::banking;
        QList<AccountRow> rows;
        // Over the open accounts only: a listed closed account never counts.
        Decimal total;
    };

    SidebarContent() = delete;

    // One section per group that has an account to list, in group order; closed accounts only
    // when `showClosedAccounts` is on. Rows are sorted by name.
    static QList<Section> sections(const LibraryIndex& index, bool showClosedAccounts);

    // The count shown beside an overview row: for Bills & Income, the reminders due by the
    // end of today (overdue ones included); 0, which shows no badge, for every other row.
    static int badge(const SidebarItem& item, const Library& library, Instant now, const Calendar& calendar);
    // The reminders due by the end of today, overdue ones included, in the library's order: the
    // bills badge counts them and Transactions ▸ Enter Due Reminders enters them.
    static QList<QUuid> dueReminders(const Library& library, Instant now, const Calendar& calendar);

    // The share of the credit limit in use, in whole percent cut toward zero: only for a
    // liability account with a limit above 0. A debt gives a positive share, a balance in
    // credit a negative one; a share beyond the 64-bit range is held at its end.
    static std::optional<std::int64_t> creditUsePercent(const Account& account, const Decimal& balance);
    // "45% of limit used".
    static QString creditUseText(std::int64_t percent);

    // The account type's title, then " · " and the institution when there is one.
    static QString tooltip(const Account& account);

    // "Delete “Name”?"
    static QString deleteTitle(const QString& accountName);
    static QString deleteMessage();
};

} // namespace tobaru
