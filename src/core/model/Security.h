#pragma once

#include "model/PricePoint.h"
#include "model/SecurityKind.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QList>
#include <QString>
#include <QUuid>

namespace tobaru
{

// A stock, fund or other holding with its current price and its dated price history.
struct Security {
    QUuid id {};
    QString symbol {};
    QString name {};
    SecurityKind kind = SecurityKind::stock;
    // The current price per unit; `priceOn` uses it only while the history is empty.
    Decimal price {};
    // Ascending by date (the operations that write it keep that order). Implicitly shared.
    QList<PricePoint> priceHistory {};

    // The price that applies at `date`, comparing exact instants: the most recent point not
    // after it (the later of two points at one instant); before the first point, the first
    // point's price; with no history, `price`.
    Decimal priceOn(Instant date) const;

    friend bool operator==(const Security&, const Security&) = default;
};

size_t qHash(const Security& security, size_t seed = 0);

} // namespace tobaru
