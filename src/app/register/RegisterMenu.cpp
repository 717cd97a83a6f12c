/*
 * Builds the row menu's entries as plain values for the caller to turn into actions. An empty
 * selection gives no entries. A single row adds edit, duplicate, an optional "Go to" and a divider
 * ahead of the entries every selection gets.
 */
#include "RegisterMenu.h"

#include "index/LibraryIndex.h"

namespace tobaru
{

QList<RegisterMenuEntry> RegisterMenuEntry::entries(const LibraryIndex& index, const QSet<QUuid>& transactionIDs)
{
    using Kind = RegisterMenuEntry::Kind;
    QList<RegisterMenuEntry> entries;
    if (transactionIDs.isEmpty()) {
        return entries;
    }
    if (transactionIDs.size() == 1) {
        entries.append({Kind::edit, QStringLiteral("Edit…"), std::nullopt});
        entries.append({Kind::duplicate, QStringLiteral("Duplicate"), std::nullopt});
        // With one id in the set, cbegin is that id. "Go to" is added only when the transaction is
        // found and has a transfer account; an account the index lacks is titled "Go to Transfer".
        const Transaction* transaction = index.transactionByID(*transactionIDs.cbegin());
        if (transaction && transaction->transferAccountID) {
            const auto other = index.accounts().constFind(*transaction->transferAccountID);
            const QString name = other == index.accounts().cend() ? QStringLiteral("Transfer") : other->name;
            entries.append({Kind::goTo, QStringLiteral("Go to ") + name, transaction->transferAccountID});
        }
        entries.append({Kind::divider, {}, std::nullopt});
    }
    entries.append({Kind::markAs, QStringLiteral("Mark As"), std::nullopt});
    entries.append({Kind::setCategory, QStringLiteral("Set Category"), std::nullopt});
    entries.append({Kind::divider, {}, std::nullopt});
    entries.append({Kind::remove, QStringLiteral("Delete…"), std::nullopt});
    return entries;
}

} // namespace tobaru
