#pragma once

#include "model/Library.h"

#include <QPointer>
#include <QString>

namespace tobaru
{

class LibraryStore;

// One undoable change of the library: the whole library to go back to, under the change's
// action name ("Edit Transaction"). perform() puts that library back and keeps the one it
// replaced, so the next perform() goes forward again: undo and redo are the same call.
class LibraryUndoStep
{
public:
    const QString& actionName() const { return m_actionName; }
    // The library the next perform() puts back.
    const Library& library() const { return m_snapshot; }

    // Applies the held library through the store (index rebuilt, save scheduled). Does nothing
    // once the store is gone.
    void perform();

private:
    friend class LibraryStore;
    // `whole`: the step of a replacement of the library, not of an edit.
    LibraryUndoStep(LibraryStore* store, Library snapshot, QString actionName, bool whole);

    QPointer<LibraryStore> m_store;
    Library m_snapshot;
    QString m_actionName;
    bool m_whole;
};

} // namespace tobaru
