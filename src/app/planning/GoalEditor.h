/*
 * Declares the goal sheet: a SheetScaffold that owns a GoalDraft and one widget per goal field,
 * with read-only accessors for the draft and each widget.
 */
#pragma once

#include "frame/SheetScaffold.h"
#include "frame/ShellContext.h"
#include "planning/GoalDraft.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

namespace tobaru
{

class AmountField;
class DateField;

// The sheet that creates, edits or deletes a savings goal; each is one undo step.
class GoalEditor : public SheetScaffold
{
    Q_OBJECT
public:
    GoalEditor(std::optional<QUuid> goalID, ShellContext context, QWidget* parent = nullptr);

    // These accessors let outside code reach the form's widgets and read the draft that they edit.
    const GoalDraft& draft() const { return m_draft; }
    QLineEdit* nameField() const { return m_name; }
    QButtonGroup* iconPicker() const { return m_icons; }
    AmountField* targetField() const { return m_target; }
    AmountField* savedField() const { return m_saved; }
    QCheckBox* dateSwitch() const { return m_hasDate; }
    DateField* datePicker() const { return m_date; }

private:
    // Enables Save from the draft's rules together with the amount fields' unreadable text.
    void refreshCanSave();
    void save();
    void remove();

    // A copy of the context; save() and remove() reach the store through it.
    ShellContext m_context;
    GoalDraft m_draft;
    QLineEdit* m_name = nullptr;
    QButtonGroup* m_icons = nullptr;
    AmountField* m_target = nullptr;
    AmountField* m_saved = nullptr;
    QCheckBox* m_hasDate = nullptr;
    DateField* m_date = nullptr;
};

} // namespace tobaru
