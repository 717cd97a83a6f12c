/*
 * Puts an import into a library, either in place of its contents or beside them. Merging runs in a
 * fixed order: categories first, then accounts, transactions, securities and investment entries.
 * Categories fill `categoryMap`, from imported id to library id, which rewrites the category
 * references of transactions and their splits. Securities fill `securityMap`, which rewrites the
 * security references of investment entries. Entities are matched by their lowercased category
 * path, by security symbol, or by id.
 */
#include "QuickenImportMerge.h"

#include "index/LibraryIndex.h"
#include "model/DefaultCategories.h"

#include <QHash>
#include <QSet>
#include <QStringList>
#include <QTextBoundaryFinder>

#include <algorithm>
#include <numeric>
#include <vector>

namespace tobaru
{

namespace
{

// Ancestors named in an imported category's path; longer chains and loops stop here.
constexpr int maximumPathAncestors = 16;

// Copies the items into a SharedList and keeps their order.
template <typename T> SharedList<T> listOf(const QList<T>& items)
{
    return SharedList<T>(items.cbegin(), items.cend());
}

// Duplicate ids collapse into one entry of the set.
template <typename T> QSet<QUuid> idsOf(const SharedList<T>& items)
{
    QSet<QUuid> ids;
    ids.reserve(static_cast<qsizetype>(items.size()));
    for (const T& item : items) {
        ids.insert(item.id);
    }
    return ids;
}

// User-perceived characters.
qsizetype characterCount(const QString& text)
{
    // Each boundary reached after the start ends one character, so "ab" gives boundaries 1 and 2
    // and a count of 2, while a letter followed by a combining mark counts once.
    QTextBoundaryFinder finder(QTextBoundaryFinder::Grapheme, text);
    qsizetype count = 0;
    while (finder.toNextBoundary() != -1) {
        ++count;
    }
    return count;
}

// Builds a fresh Library, so any field not set here keeps a default-constructed Library's value.
// The currency falls back to the library's own when the import has none, and the default
// categories stand in when the import brings no categories.
void replaceWith(Library& library, const QuickenImport& import)
{
    Library replaced;
    replaced.version = 1;
    replaced.currencyCode = import.currencyCode.value_or(library.currencyCode);
    replaced.accounts = listOf(import.accounts);
    replaced.categories = import.categories.isEmpty() ? listOf(DefaultCategories::make()) : listOf(import.categories);
    replaced.transactions = listOf(import.transactions);
    replaced.securities = listOf(import.securities);
    replaced.investmentTransactions = listOf(import.investmentTransactions);
    library = std::move(replaced);
}

// An absent id, or one the map doesn't hold, yields no id, so a reference is dropped rather than
// left pointing at an entity the library lacks.
std::optional<QUuid> mapped(const std::optional<QUuid>& id, const QHash<QUuid, QUuid>& map)
{
    if (!id) {
        return std::nullopt;
    }
    const auto found = map.constFind(*id);
    return found == map.constEnd() ? std::nullopt : std::optional(*found);
}

// Appends each imported entity whose id the library does not hold yet, after `remap` has pointed
// its references at the library's own.
template <typename T, typename Remap> void appendNew(SharedList<T>& list, const QList<T>& imported, Remap remap)
{
    // The id set is taken once, before anything is appended; `remap` works on a copy, so the
    // import itself is never changed.
    const QSet<QUuid> existing = idsOf(list);
    for (const T& item : imported) {
        if (existing.contains(item.id)) {
            continue;
        }
        T added = item;
        remap(added);
        list.push_back(std::move(added));
    }
}

} // namespace

void QuickenImportMerge::apply(
    Library& library, const QuickenImport& import, bool replacing, Instant now, const Calendar& calendar)
{
    // Replacing discards everything and skips all of the matching below.
    if (replacing) {
        replaceWith(library, import);
        return;
    }

    // Categories: an imported path that exists already folds into it.
    QHash<QUuid, Category> importedByID;
    // For a duplicated id, the first category wins.
    for (const Category& category : import.categories) {
        if (!importedByID.contains(category.id)) {
            importedByID.insert(category.id, category);
        }
    }
    // Walks parents only through the imported categories, so a parent missing from the import ends
    // the path early; the ancestor cap also ends loops. A "Food" under "Household" yields
    // "household: food", and lowercasing makes the match ignore letter case.
    const auto importedPath = [&importedByID](const Category& category) {
        QStringList names {category.name};
        std::optional<QUuid> parent = category.parentID;
        for (int ancestors = 0; parent && ancestors < maximumPathAncestors; ++ancestors) {
            const auto found = importedByID.constFind(*parent);
            if (found == importedByID.constEnd()) {
                break;
            }
            names.prepend(found->name);
            parent = found->parentID;
        }
        return names.join(QStringLiteral(": ")).toLower();
    };
    QHash<QString, QUuid> pathTable;
    {
        // The index is scoped to this block and is gone before any category is appended. A
        // category without an indexed path is keyed by its own name, and for paths that are equal
        // after lowercasing the later category wins.
        const LibraryIndex index(library, now, calendar);
        for (const Category& category : library.categories) {
            pathTable.insert(index.categoryPaths().value(category.id, category.name).toLower(), category.id);
        }
    }
    const QSet<QUuid> existingCategories = idsOf(library.categories);
    std::vector<std::pair<QString, const Category*>> ordered;
    ordered.reserve(static_cast<std::size_t>(import.categories.size()));
    for (const Category& category : import.categories) {
        ordered.emplace_back(importedPath(category), &category);
    }
    // Sorting by path length in characters puts a parent before its child, because a child's path
    // is its parent's path plus ": " and a name, so the parent is in `categoryMap` when the
    // child's parent id is mapped. The stable sort keeps import order among equal lengths.
    std::vector<qsizetype> lengths;
    lengths.reserve(ordered.size());
    for (const auto& item : ordered) {
        lengths.push_back(characterCount(item.first));
    }
    std::vector<std::size_t> order(ordered.size());
    std::iota(order.begin(), order.end(), std::size_t {0});
    std::stable_sort(
        order.begin(), order.end(), [&lengths](std::size_t a, std::size_t b) { return lengths[a] < lengths[b]; });
    QHash<QUuid, QUuid> categoryMap;
    for (const std::size_t i : order) {
        const auto& [key, imported] = ordered[i];
        // A matching path folds the imported category into the existing one, and nothing is added.
        if (const auto existing = pathTable.constFind(key); existing != pathTable.constEnd()) {
            categoryMap.insert(imported->id, *existing);
            continue;
        }
        if (existingCategories.contains(imported->id) || categoryMap.contains(imported->id)) {
            // Already here (an earlier application of this import): reuse, never duplicate an id.
            categoryMap.insert(imported->id, imported->id);
            continue;
        }
        // An unmapped parent leaves the added category at the top level. Recording its path lets a
        // later imported category with the same path fold into this one, so two imported top-level
        // "Food" categories with different ids become one.
        Category added = *imported;
        added.parentID = mapped(imported->parentID, categoryMap);
        library.categories.push_back(added);
        categoryMap.insert(added.id, added.id);
        pathTable.insert(key, added.id);
    }

    // Accounts keep their ids; a name already in use gets the suffix once.
    QSet<QString> usedNames;
    // Names are compared lowercased. Recording each final name means a second imported "Cash" also
    // gets the suffix even when the library had none: the first stays "Cash" and the second
    // becomes "Cash (Quicken)".
    for (const Account& account : library.accounts) {
        usedNames.insert(account.name.toLower());
    }
    appendNew(library.accounts, import.accounts, [&usedNames](Account& added) {
        if (usedNames.contains(added.name.toLower())) {
            added.name += QStringLiteral(" (Quicken)");
        }
        usedNames.insert(added.name.toLower());
    });

    // Accounts keep their ids, so only category references need rewriting; a category that
    // couldn't be mapped is cleared on the transaction and on each split.
    appendNew(library.transactions, import.transactions, [&categoryMap](Transaction& added) {
        added.categoryID = mapped(added.categoryID, categoryMap);
        for (Split& split : added.splits) {
            split.categoryID = mapped(split.categoryID, categoryMap);
        }
    });

    // Securities: the first with the same symbol, ignoring case, takes in the new price points.
    QHash<QUuid, QUuid> securityMap;
    // The first library security with the same symbol (ignoring case) or the same id is the match;
    // without one, the imported security is appended unchanged and maps to itself.
    for (const Security& imported : import.securities) {
        std::optional<std::size_t> match;
        for (std::size_t i = 0; i < library.securities.size(); ++i) {
            if (library.securities[i].symbol.compare(imported.symbol, Qt::CaseInsensitive) == 0
                || library.securities[i].id == imported.id) {
                match = i;
                break;
            }
        }
        if (!match) {
            library.securities.push_back(imported);
            securityMap.insert(imported.id, imported.id);
            continue;
        }
        // Dates are compared to the microsecond, so an existing point on the same instant is kept
        // and the imported one is dropped. After sorting by date, the price becomes the latest
        // point's price.
        library.securities.modify(*match, [&imported](Security& found) {
            QSet<std::int64_t> dates;
            for (const PricePoint& point : found.priceHistory) {
                dates.insert(point.date.microseconds());
            }
            for (const PricePoint& point : imported.priceHistory) {
                if (!dates.contains(point.date.microseconds())) {
                    found.priceHistory.append(point);
                }
            }
            std::stable_sort(found.priceHistory.begin(), found.priceHistory.end(),
                [](const PricePoint& a, const PricePoint& b) { return a.date < b.date; });
            if (!found.priceHistory.isEmpty()) {
                found.price = found.priceHistory.back().price;
            }
        });
        // Investment entries that name the imported security are pointed at the matched library
        // security.
        securityMap.insert(imported.id, library.securities[*match].id);
    }

    // A security id that isn't in `securityMap` is cleared on the entry.
    appendNew(library.investmentTransactions, import.investmentTransactions,
        [&securityMap](InvestmentTransaction& added) { added.securityID = mapped(added.securityID, securityMap); });
}

} // namespace tobaru
