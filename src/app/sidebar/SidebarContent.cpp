/*
 * Turns the library index and the library into what the sidebar lists, using static functions that
 * hold no state. sections walks the account groups in allCases order and asks the index for each
 * group's accounts and balances. badge and dueReminders scan the library's scheduled transactions
 * against the end of the current day. creditUsePercent computes a limit share in decimal and
 * clamps it to 64 bits, and the remaining functions assemble simple texts.
 */
#include "SidebarContent.h"

#include "index/LibraryIndex.h"
#include "model/Library.h"
#include "money/Calendar.h"

#include <charconv>
#include <limits>
#include <string>

namespace tobaru
{

QList<SidebarContent::Section> SidebarContent::sections(const LibraryIndex& index, bool showClosedAccounts)
{
    QList<Section> sections;
    // Section order follows allCases; a group with nothing to list gets no section at all, not an
    // empty one.
    for (const AccountGroup group : allCases<AccountGroup>()) {
        const QList<Account> accounts = index.accounts(group, showClosedAccounts);
        if (accounts.isEmpty()) {
            continue;
        }
        Section section;
        section.group = group;
        section.rows.reserve(accounts.size());
        for (const Account& account : accounts) {
            const Decimal balance = index.balance(account.id);
            // A listed closed account still shows its own balance in its row but is left out of
            // the group total.
            if (!account.isClosed) {
                section.total += balance;
            }
            section.rows.append(AccountRow {account, balance});
        }
        sections.append(std::move(section));
    }
    return sections;
}

int SidebarContent::badge(const SidebarItem& item, const Library& library, Instant now, const Calendar& calendar)
{
    // Every item other than bills gets 0; for bills the count of dueReminders is narrowed to int.
    if (item.kind != SidebarItem::Kind::bills) {
        return 0;
    }
    return static_cast<int>(dueReminders(library, now, calendar).size());
}

QList<QUuid> SidebarContent::dueReminders(const Library& library, Instant now, const Calendar& calendar)
{
    // Everything up to the end of the current day counts, so at 09:00 a reminder dated 23:00 that
    // day is due, as is one whose date has passed.
    const Instant cutoff = calendar.endOfDay(now);
    QList<QUuid> due;
    for (const ScheduledTransaction& reminder : library.scheduled) {
        if (reminder.nextDate <= cutoff) {
            due.append(reminder.id);
        }
    }
    return due;
}

std::optional<std::int64_t> SidebarContent::creditUsePercent(const Account& account, const Decimal& balance)
{
    // There is no figure for a non-liability, an account without a limit, or a limit of 0 or
    // below, which also keeps the division below from dividing by zero.
    if (!isLiability(account.type) || !account.creditLimit || *account.creditLimit <= Decimal(0)) {
        return std::nullopt;
    }
    constexpr std::int64_t lowest = std::numeric_limits<std::int64_t>::min();
    constexpr std::int64_t highest = std::numeric_limits<std::int64_t>::max();
    // Worked out in decimal rather than in binary floating point, so that 290 of 1000 is 29
    // and not 28.999...; the share is held to the 64-bit range before it becomes an integer.
    Decimal percent;
    try {
        // The balance is negated so a debt, held negative, gives a positive share: -290 against a
        // limit of 1000 gives 29.
        percent = -balance * Decimal(100) / *account.creditLimit;
    } catch (const DecimalError&) {
        // Too large for any decimal: the debt dwarfs the limit.
        return balance.isNegative() ? highest : lowest;
    }
    // Clamped against the 64-bit ends before conversion, so the digits parsed below always fit in
    // the result.
    if (percent >= Decimal(static_cast<long long>(highest))) {
        return highest;
    }
    if (percent <= Decimal(static_cast<long long>(lowest))) {
        return lowest;
    }
    // The rounding mode is chosen by the share's sign; rounded to 0 places, the text is plain
    // digits with an optional minus for from_chars to read.
    const std::string digits
        = percent.rounded(0, percent.isNegative() ? RoundingMode::up : RoundingMode::down).toString();
    std::int64_t whole = 0;
    // from_chars leaves whole untouched, at 0, if the text does not parse.
    std::from_chars(digits.data(), digits.data() + digits.size(), whole);
    return whole;
}

QString SidebarContent::creditUseText(std::int64_t percent)
{
    // The percent is printed as given, so a negative share reads "-12% of limit used".
    return QString::number(static_cast<qlonglong>(percent)) + QStringLiteral("% of limit used");
}

QString SidebarContent::tooltip(const Account& account)
{
    // title is the free function giving the account type's title.
    QString text = title(account.type);
    if (!account.institution.isEmpty()) {
        text += QStringLiteral(" · ") + account.institution;
    }
    return text;
}

QString SidebarContent::deleteTitle(const QString& accountName)
{
    // The name is inserted between curly quotes as given, without escaping.
    return QStringLiteral("Delete “") + accountName + QStringLiteral("”?");
}

QString SidebarContent::deleteMessage()
{
    return QStringLiteral(
        "All of this account’s transactions will be removed. Transfers to other accounts stay but become "
        "uncategorized.");
}

} // namespace tobaru
