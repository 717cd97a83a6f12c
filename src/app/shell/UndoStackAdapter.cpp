#include "UndoStackAdapter.h"

#include <QUndoCommand>
#include <QUndoStack>

namespace tobaru
{

namespace
{

// Undo and redo are the same call on a store step: each puts the other library back.
class StepCommand : public QUndoCommand
{
public:
    explicit StepCommand(LibraryUndoStep step)
        : QUndoCommand(step.actionName())
        , m_step(std::move(step))
    {
    }

    void undo() override { m_step.perform(); }
    void redo() override
    {
        // QUndoStack::push calls redo() at once, but the change is already applied.
        if (m_pushed) {
            m_step.perform();
        }
        m_pushed = true;
    }

private:
    LibraryUndoStep m_step;
    bool m_pushed = false;
};

} // namespace

UndoStackAdapter::UndoStackAdapter(QUndoStack* stack, QObject* parent)
    : LibraryUndoManager(parent)
    , m_stack(stack)
{
}

void UndoStackAdapter::registerStep(LibraryUndoStep step)
{
    if (m_stack) {
        m_stack->push(new StepCommand(std::move(step)));
    }
}

void UndoStackAdapter::removeAllSteps()
{
    if (m_stack) {
        m_stack->clear();
    }
}

} // namespace tobaru
