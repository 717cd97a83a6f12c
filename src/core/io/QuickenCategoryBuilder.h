#pragma once

#include "io/QuickenRawRecords.h"
#include "model/Category.h"

#include <QHash>
#include <QList>
#include <QSet>
#include <QUuid>

#include <cstdint>
#include <map>

namespace tobaru
{

// Turns the other program's tags into the library's categories: drops its placeholder tags,
// keeps its own system tags only where entries use them, and decides each tree's kind from its
// top-level tag. Used in three steps by the store reader: add the tag rows, then the entries'
// usage, then build.
class QuickenCategoryBuilder
{
public:
    // A later row with the same key replaces an earlier one.
    void addTag(std::int64_t key, QuickenRawCategory tag);
    // Sets the placeholder and transfer tags aside; the placeholders leave the tag map.
    void settlePlaceholders();
    bool isPlaceholder(std::int64_t key) const { return m_placeholders.contains(key); }
    // The program's "Transfer" and "Credit Card Payment" tags.
    bool isTransferTag(std::int64_t key) const { return m_transfers.contains(key); }

    // One entry filed under `key`, with its amount.
    void addUsage(std::int64_t key, const Decimal& amount);
    // Drops the unused system tags, assigns ids and builds the categories.
    QList<Category> build();

    // The id of an imported category; absent for a tag that was not imported.
    std::optional<QUuid> categoryID(std::int64_t key) const;

private:
    std::int64_t root(std::int64_t key) const;

    // Ordered by key, so the build is the same on every run.
    std::map<std::int64_t, QuickenRawCategory> m_tags;
    QSet<std::int64_t> m_placeholders;
    QSet<std::int64_t> m_transfers;
    QSet<std::int64_t> m_used;
    QHash<std::int64_t, Decimal> m_sums;
    QHash<std::int64_t, QUuid> m_ids;
};

} // namespace tobaru
