/*
 * Builds the categories screen's rows and fixed texts. rows() walks the index's top-level
 * categories of one kind and, right after each one, its direct children. It pairs each category
 * with its total over the interval and its budget entry.
 */
#include "CategoryTree.h"

#include "index/LibraryIndex.h"
#include "kit/Formatting.h"

namespace tobaru
{

QList<CategoryTreeRow> CategoryTree::rows(
    const LibraryIndex& index, const QHash<QUuid, Decimal>& budget, CategoryKind kind, DateInterval interval)
{
    // A missing entry gives no budget, while a stored zero is kept, so the view can tell the two
    // apart.
    const auto budgetOf = [&budget](const QUuid& id) -> std::optional<Decimal> {
        const auto found = budget.constFind(id);
        if (found == budget.cend()) {
            return std::nullopt;
        }
        return *found;
    };
    QList<CategoryTreeRow> rows;
    for (const Category& parent : index.topLevelCategories(kind)) {
        rows.append({parent, index.actual(parent.id, interval, true), true, budgetOf(parent.id)});
        for (const Category& child : index.children(parent.id)) {
            rows.append({child, index.actual(child.id, interval, false), false, budgetOf(child.id)});
        }
    }
    return rows;
}

QString CategoryTree::budgetText(const Decimal& amount, const Formatting& formatting)
{
    return QStringLiteral("Budget ") + formatting.number(amount, 0, 0) + QStringLiteral("/mo");
}

QString CategoryTree::deleteTitle(const QString& name)
{
    return QStringLiteral("Delete “%1”?").arg(name);
}

QString CategoryTree::deleteMessage()
{
    return QStringLiteral("Transactions using it become uncategorized; subcategories move up a level.");
}

} // namespace tobaru
