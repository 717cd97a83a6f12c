#pragma once

#include "money/Decimal.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One category's total over a period, rounded to cents. No category is the uncategorised
// bucket.
struct CategoryTotal {
    std::optional<QUuid> categoryID;
    QString name;
    Decimal total;

    // The id in upper-case text, or "uncategorized".
    QString id() const;

    friend bool operator==(const CategoryTotal&, const CategoryTotal&) = default;
};

size_t qHash(const CategoryTotal& total, size_t seed = 0);

} // namespace tobaru
