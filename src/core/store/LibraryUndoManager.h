#pragma once

#include "LibraryUndoStep.h"

#include <QObject>

namespace tobaru
{

// Where the store registers its undo steps. The main window's QUndoStack stands behind it (the
// core has no QtGui); PlainUndoManager keeps the steps in memory. The store holds it weakly.
class LibraryUndoManager : public QObject
{
    Q_OBJECT

public:
    using QObject::QObject;

    // A change has just been applied and `step` undoes it. Steps that could be redone are
    // dropped, as after any new change.
    virtual void registerStep(LibraryUndoStep step) = 0;
    // Forgets every step (a library was unlocked or loaded again).
    virtual void removeAllSteps() = 0;
};

} // namespace tobaru
