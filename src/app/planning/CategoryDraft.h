#pragma once

#include "model/Category.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

struct Library;
class LibraryIndex;

// The working copy of the category editor: the category as typed, and the chosen parent
// ("Subcategory Of"), which reaches the category only when it is saved.
class CategoryDraft
{
public:
    struct ParentChoice {
        std::optional<QUuid> id;
        QString title;
        friend bool operator==(const ParentChoice&, const ParentChoice&) = default;
    };

    // `categoryID` absent: a new category of `kind`. A category that no longer exists starts as
    // a new one but keeps editing's title.
    CategoryDraft(std::optional<QUuid> categoryID, CategoryKind kind, const LibraryIndex& index);

    Category category;
    std::optional<QUuid> parent;

    bool isNew() const { return !m_categoryID; }
    QString title() const;
    QString actionName() const;

    // Save needs a name that is not empty once spaces and tabs are trimmed.
    bool canSave() const;
    // Whether "Subcategory Of" can be changed: a category with subcategories of its own stays
    // at the top level, so the tree never gets a third level.
    bool canChooseParent() const { return !m_hasChildren; }
    static QString parentLockedReason();
    // "None (Top Level)", then the top-level categories of the chosen type other than this one.
    QList<ParentChoice> parentChoices(const LibraryIndex& index) const;

    // What Save stores: the name trimmed, every ":" turned into "-", the chosen parent. A
    // parent the category already had is kept even where it couldn't be chosen (imports bring
    // three-level trees), so saving never moves a category.
    Category saved() const;
    // Writes the category in place, or appends it when the library has none with its id.
    void apply(Library& library) const;

private:
    std::optional<QUuid> m_categoryID;
    // The parent the category had when the editor opened.
    std::optional<QUuid> m_originalParent;
    bool m_hasChildren = false;
};

} // namespace tobaru
