/*
 * Builds the category choices for a SectionedPicker from the store's library index: an
 * "Uncategorized" entry with no id, then one heading per kind, each followed by that kind's sorted
 * categories.
 */
#include "CategoryPicker.h"

#include "index/LibraryIndex.h"
#include "store/LibraryStore.h"

namespace tobaru
{

CategoryPicker::CategoryPicker(const QString& title, LibraryStore* store, QWidget* parent)
    : SectionedPicker(title, store, parent)
{
    // Called in the derived constructor body, so the makeEntries override below is the one that
    // runs.
    rebuild();
}

QList<PickerEntry> CategoryPicker::entries(const LibraryIndex& index)
{
    QList<PickerEntry> entries {PickerEntry::choice(QStringLiteral("Uncategorized"), std::nullopt)};
    const std::pair<CategoryKind, QString> sections[] = {
        {CategoryKind::expense, QStringLiteral("Expenses")},
        {CategoryKind::income, QStringLiteral("Income")},
    };
    for (const auto& [kind, heading] : sections) {
        // The heading is added even when the kind has no categories, so both sections always
        // appear.
        entries.append(PickerEntry::heading(heading));
        for (const Category& category : index.sortedCategories(kind)) {
            entries.append(PickerEntry::choice(index.categoryName(category.id), category.id));
        }
    }
    return entries;
}

QList<PickerEntry> CategoryPicker::makeEntries() const
{
    return entries(*store()->index());
}

} // namespace tobaru
