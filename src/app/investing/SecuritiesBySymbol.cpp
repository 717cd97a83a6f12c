/*
 * Copies the library's securities and stable-sorts them by symbol with Text::plainLess, so equal
 * symbols keep their library order.
 */
#include "SecuritiesBySymbol.h"

#include "model/Library.h"
#include "money/Text.h"

#include <algorithm>

namespace tobaru
{

QList<Security> SecuritiesBySymbol::of(const Library& library)
{
    QList<Security> securities(library.securities.begin(), library.securities.end());
    std::stable_sort(securities.begin(), securities.end(),
        [](const Security& a, const Security& b) { return Text::plainLess(a.symbol, b.symbol); });
    return securities;
}

} // namespace tobaru
