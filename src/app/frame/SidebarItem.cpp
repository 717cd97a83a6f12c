/*
 * Gives sidebar destinations their symbol names from a table indexed by Kind, a fixed list of the
 * seven overview items, and a hash over the kind plus the account id for account items.
 */
#include "SidebarItem.h"

#include <QHashFunctions>

namespace tobaru
{

namespace
{
// Indexed by the Kind value, so the order must match the enum; Kind::account, value 7, takes the
// last entry.
constexpr std::array<const char*, 8> symbols = {"square.grid.2x2", "calendar.badge.clock", "chart.bar.doc.horizontal",
    "chart.pie", "chart.line.uptrend.xyaxis", "target", "tag", "building.columns"};
}

const std::array<SidebarItem, 7>& SidebarItem::overviewItems()
{
    static const std::array<SidebarItem, 7> items
        = {overview(Kind::dashboard), overview(Kind::bills), overview(Kind::budget), overview(Kind::reports),
            overview(Kind::investing), overview(Kind::goals), overview(Kind::categories)};
    return items;
}

QString SidebarItem::title() const
{
    return tobaru::title(kind);
}

QString SidebarItem::symbolName() const
{
    return QString::fromLatin1(symbols[static_cast<std::size_t>(kind)]);
}

size_t qHash(const SidebarItem& item, size_t seed)
{
    QtPrivate::QHashCombine combine;
    seed = combine(seed, static_cast<int>(item.kind));
    if (item.isAccount()) {
        seed = combine(seed, item.accountID);
    }
    return seed;
}

} // namespace tobaru
