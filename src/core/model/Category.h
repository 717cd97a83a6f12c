#pragma once

#include "model/CategoryKind.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// An income or expense category. The tree has one level of subcategories; a subcategory
// has its parent's kind. A category's path is its name, or "Parent: Name" for a subcategory.
struct Category {
    QUuid id {};
    // The category's own name; never contains a colon (the path separator).
    QString name {};
    CategoryKind kind = CategoryKind::expense;
    std::optional<QUuid> parentID {};
    // Collected by the tax report.
    bool isTaxRelated = false;

    friend bool operator==(const Category&, const Category&) = default;
};

size_t qHash(const Category& category, size_t seed = 0);

} // namespace tobaru
