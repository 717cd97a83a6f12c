#pragma once

#include "money/Decimal.h"

#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// One line of a split entry; its amount has the same direction as the entry's.
struct Split {
    QUuid id {};
    std::optional<QUuid> categoryID {};
    QString memo {};
    Decimal amount {};

    friend bool operator==(const Split&, const Split&) = default;
};

size_t qHash(const Split& split, size_t seed = 0);

} // namespace tobaru
