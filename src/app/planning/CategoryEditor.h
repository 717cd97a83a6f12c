#pragma once

#include "frame/SheetScaffold.h"
#include "frame/ShellContext.h"
#include "planning/CategoryDraft.h"

class QCheckBox;
class QComboBox;
class QLineEdit;
class QToolButton;

namespace tobaru
{

// The sheet that creates or edits one category: name, type, parent and tax flag, saved as
// one undo step.
class CategoryEditor : public SheetScaffold
{
    Q_OBJECT
public:
    CategoryEditor(std::optional<QUuid> categoryID, CategoryKind kind, ShellContext context, QWidget* parent = nullptr);

    const CategoryDraft& draft() const { return m_draft; }
    QLineEdit* nameField() const { return m_name; }
    QToolButton* typeButton(CategoryKind kind) const;
    QComboBox* parentPicker() const { return m_parent; }
    QCheckBox* taxSwitch() const { return m_tax; }

private:
    void fillParents();
    void save();

    ShellContext m_context;
    CategoryDraft m_draft;
    QLineEdit* m_name = nullptr;
    QToolButton* m_income = nullptr;
    QToolButton* m_expense = nullptr;
    QComboBox* m_parent = nullptr;
    QCheckBox* m_tax = nullptr;
};

} // namespace tobaru
