/*
 * Builds the sectioned list of accounts the picker shows. Each setter changes one option and
 * rebuilds at once. makeEntries overrides the base's entry source and passes the store's index and
 * the current options to the static entries.
 */
#include "AccountPicker.h"

#include "index/LibraryIndex.h"
#include "store/LibraryStore.h"

namespace tobaru
{

AccountPicker::AccountPicker(const QString& title, LibraryStore* store, QWidget* parent)
    : AccountPicker(title, store, Options(), parent)
{
}

AccountPicker::AccountPicker(const QString& title, LibraryStore* store, Options options, QWidget* parent)
    : SectionedPicker(title, store, parent)
    , m_options(options)
{
    // Built at once, so the picker lists its entries from construction on.
    rebuild();
}

void AccountPicker::setExcluding(const std::optional<QUuid>& accountID)
{
    m_options.excluding = accountID;
    rebuild();
}

void AccountPicker::setIncludeNone(bool on)
{
    m_options.includeNone = on;
    rebuild();
}

void AccountPicker::setInvestmentOnly(bool on)
{
    m_options.investmentOnly = on;
    rebuild();
}

QList<PickerEntry> AccountPicker::entries(const LibraryIndex& index, const Options& options)
{
    QList<PickerEntry> entries;
    // The None choice carries no ID and comes before every heading.
    if (options.includeNone) {
        entries.append(PickerEntry::choice(QStringLiteral("None"), std::nullopt));
    }
    for (const AccountGroup group : allCases<AccountGroup>()) {
        QList<PickerEntry> section;
        for (const Account& account : index.accounts(group, false)) {
            // With no exclusion the optional is empty and never equals an account's ID, so nothing
            // is dropped by it.
            if (account.id == options.excluding || (options.investmentOnly && !isInvestment(account.type))) {
                continue;
            }
            section.append(PickerEntry::choice(account.name, account.id, symbolName(account.type)));
        }
        // If every account of a group is filtered out, its heading is dropped too; headings and
        // their accounts are appended together, so order follows allCases.
        if (!section.isEmpty()) {
            entries.append(PickerEntry::heading(tobaru::title(group)));
            entries.append(section);
        }
    }
    return entries;
}

QList<PickerEntry> AccountPicker::makeEntries() const
{
    return entries(*store()->index(), m_options);
}

} // namespace tobaru
