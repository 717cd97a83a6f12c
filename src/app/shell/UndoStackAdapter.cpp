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
    StepCommand(LibraryUndoStep step, std::shared_ptr<const UndoStackAdapter::BeforeStep> before)
        : QUndoCommand(step.actionName())
        , m_step(std::move(step))
        , m_before(std::move(before))
    {
    }

    void undo() override { perform(); }
    void redo() override
    {
        // QUndoStack::push calls redo() at once, but the change is already applied.
        if (m_pushed) {
            perform();
        }
        m_pushed = true;
    }

private:
    void perform()
    {
        if (*m_before) {
            (*m_before)(m_step.library());
        }
        m_step.perform();
    }

    LibraryUndoStep m_step;
    std::shared_ptr<const UndoStackAdapter::BeforeStep> m_before;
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
        m_stack->push(new StepCommand(std::move(step), m_before));
    }
}

void UndoStackAdapter::setBeforeStep(BeforeStep before)
{
    *m_before = std::move(before);
}

void UndoStackAdapter::removeAllSteps()
{
    if (m_stack) {
        m_stack->clear();
    }
}

} // namespace tobaru
