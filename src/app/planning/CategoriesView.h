#pragma once

#include "frame/Screen.h"
#include "frame/ShellContext.h"
#include "kit/Alert.h"
#include "planning/CategoryTree.h"

#include <QPointer>

#include <optional>

class QAction;
class QMenu;
class QPalette;
class QTreeWidget;

namespace tobaru
{

// The categories of one kind as a two-level tree with year-to-date totals, tax badges and
// monthly budgets; opens the category editor and deletes a category after asking.
class CategoriesView : public Screen
{
    Q_OBJECT
public:
    explicit CategoriesView(ShellContext context, QWidget* parent = nullptr);

    QList<QAction*> toolbarActions() const override;

    CategoryKind kind() const { return m_kind; }
    void setKind(CategoryKind kind);

    // The rows shown, in order.
    const QList<CategoryTreeRow>& rows() const { return m_rows; }
    QTreeWidget* tree() const { return m_tree; }
    // The menu of the row at `row`; the caller owns it.
    QMenu* contextMenu(int row);
    // Opens the editor for the row, as a double-click does.
    void edit(int row);
    // Asks before deleting the row's category.
    void confirmDelete(int row);
    // The open delete confirmation, if any.
    Alert* deleteConfirmation() const { return m_confirmation; }

    // How many times the tree was rebuilt (a refresh that finds the same rows rebuilds nothing).
    int rebuildCount() const { return m_rebuilds; }

protected:
    void refresh() override;

private:
    void rebuild();
    // The budget column's faded text, in the shade the application's palette gives.
    void shadeBudgets(const QPalette& base);

    ShellContext m_context;
    CategoryKind m_kind = CategoryKind::expense;
    QList<CategoryTreeRow> m_rows;
    QTreeWidget* m_tree = nullptr;
    QAction* m_expenses = nullptr;
    QAction* m_income = nullptr;
    QAction* m_newCategory = nullptr;
    QPointer<Alert> m_confirmation;
    // The category of each row as last drawn.
    QList<QUuid> m_shownIDs;
    bool m_built = false;
    int m_rebuilds = 0;
};

} // namespace tobaru
