#pragma once

#include "store/LibraryUndoManager.h"

#include <QPointer>

#include <functional>
#include <memory>

class QUndoStack;

namespace tobaru
{

// The store's undo steps on the window's QUndoStack, so Edit ▸ Undo and Redo carry the
// action names ("Undo Enter Reminders").
class UndoStackAdapter : public LibraryUndoManager
{
    Q_OBJECT
public:
    explicit UndoStackAdapter(QUndoStack* stack, QObject* parent = nullptr);

    void registerStep(LibraryUndoStep step) override;
    void removeAllSteps() override;

    // Called before each undo and redo with the library it puts back.
    using BeforeStep = std::function<void(const Library& next)>;
    void setBeforeStep(BeforeStep before);

private:
    QPointer<QUndoStack> m_stack;
    // Shared with the steps on the stack.
    std::shared_ptr<BeforeStep> m_before = std::make_shared<BeforeStep>();
};

} // namespace tobaru
