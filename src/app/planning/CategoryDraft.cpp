/*
 * Turns the editor's working copy into the category that gets stored. The constructor loads the
 * stored category, its parent and whether it has subcategories from the index. saved() then cleans
 * the name and settles the parent, and apply() checks that parent again against the live library
 * before upserting.
 */
#include "CategoryDraft.h"

#include "index/LibraryIndex.h"
#include "money/Text.h"
#include "ops/LibraryOperations.h"

#include <algorithm>

namespace tobaru
{

CategoryDraft::CategoryDraft(std::optional<QUuid> categoryID, CategoryKind kind, const LibraryIndex& index)
    : m_categoryID(categoryID)
{
    // A fresh id and the requested kind are set first, so an id that isn't found in the index
    // leaves a new category of that kind.
    category.id = QUuid::createUuid();
    category.kind = kind;
    if (categoryID) {
        const auto found = index.categories().constFind(*categoryID);
        if (found != index.categories().cend()) {
            category = *found;
            parent = found->parentID;
            m_originalParent = found->parentID;
            // Read once here, so canChooseParent gives the same answer for the editor's whole
            // life.
            m_hasChildren = !index.children(found->id).isEmpty();
        }
    }
}

QString CategoryDraft::title() const
{
    return isNew() ? QStringLiteral("New Category") : QStringLiteral("Edit Category");
}

QString CategoryDraft::actionName() const
{
    return title();
}

bool CategoryDraft::canSave() const
{
    return !Text::trimmed(category.name).isEmpty();
}

QString CategoryDraft::parentLockedReason()
{
    return QStringLiteral("A category with subcategories stays at the top level.");
}

QList<CategoryDraft::ParentChoice> CategoryDraft::parentChoices(const LibraryIndex& index) const
{
    QList<ParentChoice> choices {{std::nullopt, QStringLiteral("None (Top Level)")}};
    if (!canChooseParent()) {
        return choices;
    }
    for (const Category& top : index.topLevelCategories(category.kind)) {
        if (top.id != category.id) {
            choices.append({top.id, top.name});
        }
    }
    return choices;
}

Category CategoryDraft::saved() const
{
    Category result = category;
    // For example "  Rent: Home " is stored as "Rent- Home".
    result.name = Text::trimmed(category.name).replace(QLatin1Char(':'), QLatin1Char('-'));
    if (!canChooseParent()) {
        result.parentID = m_originalParent;
    } else {
        // A category chosen as its own parent is saved at the top level instead.
        result.parentID = parent == category.id ? std::nullopt : parent;
    }
    return result;
}

void CategoryDraft::apply(Library& library) const
{
    Category result = saved();
    // A newly chosen parent is checked again against the library as it is now, so a parent
    // that became a subcategory, or this category having gained subcategories, never makes a
    // third level. The parent it had stays.
    if (result.parentID && result.parentID != m_originalParent) {
        const Category* chosen = library.categories.findById(*result.parentID);
        // A parent id that is no longer in the library is not treated as a subcategory here.
        const bool chosenIsSub = chosen && chosen->parentID;
        const bool hasChildren = std::any_of(library.categories.begin(), library.categories.end(),
            [&result](const Category& c) { return c.parentID == result.id; });
        if (chosenIsSub || hasChildren) {
            result.parentID = std::nullopt;
        }
    }
    LibraryOperations::upsert(library, result);
}

} // namespace tobaru
