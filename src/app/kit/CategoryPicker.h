#pragma once

#include "SectionedPicker.h"

namespace tobaru
{

class LibraryIndex;

// The choice of a category: "Uncategorized" (none), then the "Expenses" and "Income"
// sections, each listing its kind's categories by full path ("Food & Dining: Groceries"),
// so a subcategory follows its parent. Both sections are always there, even empty.
class CategoryPicker : public SectionedPicker
{
    Q_OBJECT
public:
    CategoryPicker(const QString& title, LibraryStore* store, QWidget* parent = nullptr);

    static QList<PickerEntry> entries(const LibraryIndex& index);

protected:
    QList<PickerEntry> makeEntries() const override;
};

} // namespace tobaru
