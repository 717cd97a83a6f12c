/*
 * Turns register commands into store mutations. Each edit is one titled store.mutate call whose
 * lambda runs a LibraryOperations function on the Library. Calls given an empty ID set return
 * before mutate, so nothing is recorded. Duplicating is split in two: one overload builds the copy
 * from an index alone, and the other saves that copy through upsert.
 */
#include "RegisterEdits.h"

#include "index/LibraryIndex.h"
#include "kit/Formatting.h"
#include "ops/LibraryOperations.h"
#include "store/LibraryStore.h"

namespace tobaru
{

void RegisterEdits::toggleCleared(LibraryStore& store, const RegisterRow& row)
{
    // Reconciled rows return before mutate, so clicking their badge records nothing.
    if (row.cleared == ClearedState::reconciled) {
        return;
    }
    const ClearedState next = row.cleared == ClearedState::uncleared ? ClearedState::cleared : ClearedState::uncleared;
    markAs(store, next, {row.id});
}

std::optional<Transaction> RegisterEdits::duplicate(const LibraryIndex& index, const QUuid& transactionID, Instant now)
{
    const Transaction* original = index.transactionByID(transactionID);
    if (!original) {
        return std::nullopt;
    }
    // Every id is replaced and the transfer and import ids are dropped, so the copy shares no id
    // with the original, its split lines included.
    Transaction copy = *original;
    copy.id = QUuid::createUuid();
    copy.transferID.reset();
    copy.date = now;
    copy.cleared = ClearedState::uncleared;
    copy.importID.reset();
    for (Split& split : copy.splits) {
        split.id = QUuid::createUuid();
    }
    return copy;
}

void RegisterEdits::duplicate(LibraryStore& store, const QUuid& transactionID, Instant now)
{
    // An id the index lacks yields no copy, and nothing is saved.
    const std::optional<Transaction> copy = duplicate(*store.index(), transactionID, now);
    if (!copy) {
        return;
    }
    store.mutate(QStringLiteral("Duplicate Transaction"),
        [&copy](Library& library) { LibraryOperations::upsert(library, *copy); });
}

QString RegisterEdits::markTitle(ClearedState state)
{
    return QStringLiteral("Mark ") + title(state);
}

void RegisterEdits::markAs(LibraryStore& store, ClearedState state, const QSet<QUuid>& transactionIDs)
{
    if (transactionIDs.isEmpty()) {
        return;
    }
    // The undo title comes from markTitle, for example "Mark Cleared" for ClearedState::cleared.
    // The state is captured by value and the id set by reference.
    store.mutate(markTitle(state),
        [state, &transactionIDs](Library& library) { LibraryOperations::setCleared(library, state, transactionIDs); });
}

void RegisterEdits::setCategory(LibraryStore& store, const QUuid& categoryID, const QSet<QUuid>& transactionIDs)
{
    if (transactionIDs.isEmpty()) {
        return;
    }
    store.mutate(QStringLiteral("Set Category"), [&categoryID, &transactionIDs](Library& library) {
        LibraryOperations::setCategory(library, categoryID, transactionIDs);
    });
}

void RegisterEdits::deleteTransactions(LibraryStore& store, const QSet<QUuid>& transactionIDs)
{
    if (transactionIDs.isEmpty()) {
        return;
    }
    store.mutate(QStringLiteral("Delete Transactions"),
        [&transactionIDs](Library& library) { LibraryOperations::deleteTransactions(library, transactionIDs); });
}

QString RegisterEdits::deleteTitle(qsizetype count)
{
    // count fills %1 in whichever of the two patterns Formatting::count picks for it.
    return Formatting().count(count, u"Delete %1 transaction?", u"Delete %1 transactions?");
}

QString RegisterEdits::deleteMessage()
{
    return QStringLiteral("Transfers are removed from both accounts. You can undo this.");
}

} // namespace tobaru
