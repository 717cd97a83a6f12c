#pragma once

#include "store/LibraryUndoManager.h"

#include <QPointer>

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

private:
    QPointer<QUndoStack> m_stack;
};

} // namespace tobaru
