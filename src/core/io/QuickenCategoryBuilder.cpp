/*
 * Keeps tag rows in a key-ordered map, then prunes and converts them. Placeholders leave early;
 * build marks each used tag's ancestors as used, drops unused system tags, totals usage per
 * top-level tag, mints ids and emits one category per remaining tag. root() is shared by the sums
 * and the kind decision.
 */
#include "QuickenCategoryBuilder.h"

#include <initializer_list>

namespace tobaru
{

namespace
{

// Links followed up a tag's parents; loops in the store's links end here.
constexpr int maximumParentLinks = 16;

// Type 0 marks the program's own tags; in build, a top-level type of 1 or 2 fixes a tree as
// expense or income.
bool isSystemTag(const QuickenRawCategory& tag)
{
    return tag.type == 0;
}

bool namedOneOf(const QuickenRawCategory& tag, std::initializer_list<const char*> names)
{
    for (const char* name : names) {
        if (tag.name == QLatin1StringView(name) || tag.internalName == QLatin1StringView(name)) {
            return true;
        }
    }
    return false;
}

// A substring match on the lowered name, so "Interest Income" matches "interest inc" and "Refunds"
// matches "refund".
bool looksLikeIncome(const QString& name)
{
    const QString text = name.toLower();
    for (const char* word :
        {"income", "salary", "wage", "paycheck", "paycheque", "interest inc", "dividend", "bonus", "refund"}) {
        if (text.contains(QLatin1StringView(word))) {
            return true;
        }
    }
    return false;
}

} // namespace

void QuickenCategoryBuilder::addTag(std::int64_t key, QuickenRawCategory tag)
{
    m_tags[key] = std::move(tag);
}

void QuickenCategoryBuilder::settlePlaceholders()
{
    for (const auto& [key, tag] : m_tags) {
        if (!isSystemTag(tag)) {
            continue;
        }
        if (namedOneOf(tag, {"Uncategorized"})) {
            m_placeholders.insert(key);
        }
        if (namedOneOf(tag, {"Transfer", "Credit Card Payment"})) {
            m_transfers.insert(key);
        }
    }
    // Erased after the loop, since erasing during the range-for would invalidate it.
    for (const std::int64_t key : std::as_const(m_placeholders)) {
        m_tags.erase(key);
    }
}

void QuickenCategoryBuilder::addUsage(std::int64_t key, const Decimal& amount)
{
    m_sums[key] += amount;
    m_used.insert(key);
}

// Stops at a tag with no parent, a parent missing from the map, or after sixteen links. If A's
// parent is B and B's parent is C with none, root(A) is C.
std::int64_t QuickenCategoryBuilder::root(std::int64_t key) const
{
    std::int64_t current = key;
    for (int moves = 0; moves < maximumParentLinks; ++moves) {
        const auto found = m_tags.find(current);
        if (found == m_tags.end() || !found->second.parent || !m_tags.contains(*found->second.parent)) {
            return current;
        }
        current = *found->second.parent;
    }
    return current;
}

QList<Category> QuickenCategoryBuilder::build()
{
    // A used tag keeps its ancestors.
    const QSet<std::int64_t> directlyUsed = m_used;
    // Iterates a copy because parents are inserted into m_used during the walk; a parent key is
    // marked even when it is not in the map.
    for (const std::int64_t key : directlyUsed) {
        auto current = m_tags.find(key);
        for (int step = 0; step < maximumParentLinks && current != m_tags.end() && current->second.parent; ++step) {
            const std::int64_t parent = *current->second.parent;
            m_used.insert(parent);
            current = m_tags.find(parent);
        }
    }
    std::erase_if(
        m_tags, [this](const auto& item) { return isSystemTag(item.second) && !m_used.contains(item.first); });

    // Only keys still in the map count, so amounts filed under placeholders never reach a tree.
    QHash<std::int64_t, Decimal> rootSums;
    for (auto sum = m_sums.cbegin(); sum != m_sums.cend(); ++sum) {
        if (m_tags.contains(sum.key())) {
            rootSums[root(sum.key())] += sum.value();
        }
    }
    // Every id exists before the next loop, so a child that comes earlier in key order than its
    // parent still finds the parent's id.
    for (const auto& [key, tag] : m_tags) {
        m_ids.insert(key, QUuid::createUuid());
    }

    QList<Category> categories;
    categories.reserve(static_cast<qsizetype>(m_tags.size()));
    for (const auto& [key, tag] : m_tags) {
        const std::int64_t topKey = root(key);
        const QuickenRawCategory& top = m_tags.at(topKey);
        CategoryKind kind = CategoryKind::expense;
        if (top.type == 1) {
            kind = CategoryKind::expense;
        } else if (top.type == 2) {
            kind = CategoryKind::income;
        } else if (const auto sum = rootSums.constFind(topKey); sum != rootSums.constEnd()) {
            kind = *sum > 0 ? CategoryKind::income : CategoryKind::expense;
        } else {
            kind = looksLikeIncome(top.name) ? CategoryKind::income : CategoryKind::expense;
        }
        Category category;
        category.id = m_ids.value(key);
        category.name = QString(tag.name).replace(u':', u'-');
        category.kind = kind;
        // A self-parent, or a parent that was not imported, leaves the category at the top level.
        if (tag.parent && *tag.parent != key && m_tags.contains(*tag.parent)) {
            category.parentID = m_ids.value(*tag.parent);
        }
        category.isTaxRelated = tag.tax;
        categories.append(std::move(category));
    }
    return categories;
}

// Also absent before build has run.
std::optional<QUuid> QuickenCategoryBuilder::categoryID(std::int64_t key) const
{
    const auto found = m_ids.constFind(key);
    if (found == m_ids.constEnd()) {
        return std::nullopt;
    }
    return *found;
}

} // namespace tobaru
