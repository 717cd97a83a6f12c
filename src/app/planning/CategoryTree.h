#pragma once

#include "model/Category.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QHash>
#include <QList>
#include <QUuid>

#include <optional>

namespace tobaru
{

class Formatting;
class LibraryIndex;

// One row of the categories screen: a top-level category with its total including its
// subcategories, or a subcategory with its own total.
struct CategoryTreeRow {
    Category category;
    Decimal total;
    bool isParent = false;
    // The category's monthly budget, when it has an entry (0 included).
    std::optional<Decimal> budget;

    friend bool operator==(const CategoryTreeRow&, const CategoryTreeRow&) = default;
};

// The rows and texts of the categories screen, read from the index and the budget.
class CategoryTree
{
public:
    // Each top-level category of `kind` by name, followed by its subcategories of any kind by
    // name. A category below a subcategory has no row; its lines count in its top-level total.
    static QList<CategoryTreeRow> rows(
        const LibraryIndex& index, const QHash<QUuid, Decimal>& budget, CategoryKind kind, DateInterval interval);

    // "Budget 250/mo": the amount as a grouped whole number without currency.
    static QString budgetText(const Decimal& amount, const Formatting& formatting);
    // The delete confirmation's title: Delete “Name”?
    static QString deleteTitle(const QString& name);
    static QString deleteMessage();
};

} // namespace tobaru
