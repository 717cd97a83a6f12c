/*
 * Keeps undo and redo as two stacks of LibraryUndoStep. Performing a step moves it to the other
 * stack, so the same step is performed again by the opposite action.
 */
#include "PlainUndoManager.h"

namespace tobaru
{

void PlainUndoManager::registerStep(LibraryUndoStep step)
{
    m_undo.push_back(std::move(step));
    // A new step discards the undone steps, so redo never replays them onto a later state.
    m_redo.clear();
}

void PlainUndoManager::removeAllSteps()
{
    m_undo.clear();
    m_redo.clear();
}

QString PlainUndoManager::undoActionName() const
{
    return m_undo.empty() ? QString() : m_undo.back().actionName();
}

QString PlainUndoManager::redoActionName() const
{
    return m_redo.empty() ? QString() : m_redo.back().actionName();
}

void PlainUndoManager::undo()
{
    if (m_undo.empty()) {
        return;
    }
    LibraryUndoStep step = std::move(m_undo.back());
    // The step is taken off before perform runs; if perform throws, the step is on neither stack.
    m_undo.pop_back();
    step.perform();
    m_redo.push_back(std::move(step));
}

void PlainUndoManager::redo()
{
    if (m_redo.empty()) {
        return;
    }
    LibraryUndoStep step = std::move(m_redo.back());
    m_redo.pop_back();
    step.perform();
    m_undo.push_back(std::move(step));
}

} // namespace tobaru
