/*
 * Swaps the step's library with the store's through exchange and keeps what comes back, so each
 * perform() reverses the previous one; once the store is deleted, it does nothing.
 */
#include "LibraryUndoStep.h"

#include "LibraryStore.h"

namespace tobaru
{

LibraryUndoStep::LibraryUndoStep(LibraryStore* store, Library snapshot, QString actionName, bool whole)
    : m_store(store)
    , m_snapshot(std::move(snapshot))
    , m_actionName(std::move(actionName))
    , m_whole(whole)
{
}

void LibraryUndoStep::perform()
{
    if (m_store) {
        m_snapshot = m_store->exchange(std::move(m_snapshot), m_whole);
    }
}

} // namespace tobaru
