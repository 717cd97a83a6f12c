#pragma once

#include "index/Holding.h"
#include "model/Security.h"
#include "money/Decimal.h"

#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

class LibraryIndex;

// What the security inspector shows for one security: the security itself (none: "No Security
// Selected"), the portfolio's position in it (none when it is not held) and the allocation of
// the whole portfolio by security, largest first, with this security's slice highlighted.
struct SecurityInspection {
    struct Slice {
        QUuid securityID;
        // The holding's symbol; empty for a security the index no longer has.
        QString name;
        Decimal value;
        bool highlighted = false;

        friend bool operator==(const Slice&, const Slice&) = default;
    };

    std::optional<Security> security;
    std::optional<Holding> position;
    QList<Slice> allocation;

    static SecurityInspection of(const LibraryIndex& index, const std::optional<QUuid>& securityID);
};

} // namespace tobaru
