#pragma once

#include "money/Decimal.h"
#include "money/Instant.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One categorised amount: a whole entry, or one line of a split entry. Signed as stored.
struct CategoryLine {
    QUuid transactionID;
    QUuid accountID;
    Instant date;
    QString payee;
    // The split line's category for a split line, else the entry's.
    std::optional<QUuid> categoryID;
    Decimal amount;

    friend bool operator==(const CategoryLine&, const CategoryLine&) = default;
};

size_t qHash(const CategoryLine& line, size_t seed = 0);

} // namespace tobaru
