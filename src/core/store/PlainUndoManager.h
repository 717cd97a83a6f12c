#pragma once

#include "LibraryUndoManager.h"

#include <vector>

namespace tobaru
{

// Undo and redo stacks in memory, for a store without a window.
class PlainUndoManager : public LibraryUndoManager
{
    Q_OBJECT

public:
    using LibraryUndoManager::LibraryUndoManager;

    void registerStep(LibraryUndoStep step) override;
    void removeAllSteps() override;

    bool canUndo() const { return !m_undo.empty(); }
    bool canRedo() const { return !m_redo.empty(); }
    // The action name of the step undo() or redo() would perform; empty when there is none.
    QString undoActionName() const;
    QString redoActionName() const;
    std::size_t undoCount() const { return m_undo.size(); }

    // Do nothing when there is nothing to undo or redo.
    void undo();
    void redo();

private:
    std::vector<LibraryUndoStep> m_undo;
    std::vector<LibraryUndoStep> m_redo;
};

} // namespace tobaru
