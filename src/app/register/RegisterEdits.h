#pragma once

#include "index/RegisterRow.h"
#include "model/ClearedState.h"
#include "model/Transaction.h"
#include "money/Instant.h"

#include <QSet>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;
class LibraryStore;

// The register's edits of its rows, each one undo step through the store. Callers pass only
// rows the user can see.
class RegisterEdits
{
public:
    RegisterEdits() = delete;

    // The badge click: uncleared becomes cleared and cleared uncleared; a reconciled entry is
    // left alone. Only this entry changes, not a transfer's other leg.
    static void toggleCleared(LibraryStore& store, const RegisterRow& row);

    // A copy of the entry dated `now`, uncleared, with new ids (its split lines' too), no
    // import id and no mirror: saved, a transfer gets a new pair of its own. None for an id
    // the index does not hold.
    static std::optional<Transaction> duplicate(const LibraryIndex& index, const QUuid& transactionID, Instant now);
    static void duplicate(LibraryStore& store, const QUuid& transactionID, Instant now);

    // "Mark Uncleared", "Mark Cleared", "Mark Reconciled".
    static QString markTitle(ClearedState state);
    static void markAs(LibraryStore& store, ClearedState state, const QSet<QUuid>& transactionIDs);
    // Transfers keep their category; split entries lose their lines.
    static void setCategory(LibraryStore& store, const QUuid& categoryID, const QSet<QUuid>& transactionIDs);
    // Transfers go from both accounts.
    static void deleteTransactions(LibraryStore& store, const QSet<QUuid>& transactionIDs);
    // "Delete 1 transaction?", "Delete 3 transactions?".
    static QString deleteTitle(qsizetype count);
    static QString deleteMessage();
};

} // namespace tobaru
