#pragma once

#include <QCollator>
#include <QLocale>
#include <QString>
#include <QStringView>

#include <algorithm>
#include <cstddef>
#include <numeric>
#include <ranges>
#include <utility>
#include <vector>

namespace tobaru
{

// The text rules shared by every part of the system: trimming, the plain (case-sensitive)
// string order and the localized case-insensitive order of names.
class Text
{
public:
    // Space separators (Unicode category Zs) and tabs are trimmed from both ends; line
    // breaks are kept.
    static bool isTrimmedSpace(char16_t c);
    static QString trimmed(QStringView text);
    // How a payee is matched when its latest entry is remembered: trimmed, then lower-cased
    // without regard to locale.
    static QString payeeKey(QStringView payee) { return trimmed(payee).toLower(); }

    // Plain string order: both texts in NFC, then compared by code point (not by UTF-16
    // unit, which misplaces characters beyond U+FFFF). Canonically equivalent texts are equal.
    static int comparePlain(QStringView a, QStringView b);
    static bool plainLess(QStringView a, QStringView b) { return comparePlain(a, b) < 0; }

    // A collator for names in the locale: case-insensitive, accents significant. The C
    // locale (an unset LANG) gets the root collation instead, whose sort keys honour the
    // case setting.
    static QCollator nameCollator(const QLocale& locale);
    static int compareLocalized(QStringView a, QStringView b, const QCollator& collator);

    // Sorts items stably by the collator's order of their names; each name's sort key is
    // computed once. nameOf maps an item to its name (a QString).
    template <std::ranges::random_access_range Range, typename NameOf>
    static void sortByName(Range& items, const QCollator& collator, NameOf nameOf)
    {
        std::vector<QCollatorSortKey> keys;
        keys.reserve(static_cast<std::size_t>(std::ranges::size(items)));
        for (const auto& item : items)
            keys.push_back(collator.sortKey(nameOf(item)));
        std::vector<std::size_t> order(keys.size());
        std::iota(order.begin(), order.end(), std::size_t {0});
        std::stable_sort(
            order.begin(), order.end(), [&keys](std::size_t a, std::size_t b) { return keys[a].compare(keys[b]) < 0; });
        using Item = std::ranges::range_value_t<Range>;
        std::vector<Item> sorted;
        sorted.reserve(order.size());
        const auto first = std::ranges::begin(items);
        for (const std::size_t i : order)
            sorted.push_back(std::move(*(first + static_cast<std::ranges::range_difference_t<Range>>(i))));
        std::ranges::move(sorted, first);
    }

    static void sortNames(QStringList& names, const QCollator& collator)
    {
        sortByName(names, collator, [](const QString& name) { return name; });
    }
};

} // namespace tobaru
