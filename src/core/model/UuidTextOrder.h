#pragma once

#include <QUuid>

#include <cstring>

namespace tobaru
{

// The order of ids' text forms (either letter case, the same for both): the fixed order of
// lists whose order nothing else decides, such as the stored budget and ties between equal
// figures. Field by field, which is the text's order, without making the text.
inline bool uuidTextLess(const QUuid& a, const QUuid& b)
{
    if (a.data1 != b.data1) {
        return a.data1 < b.data1;
    }
    if (a.data2 != b.data2) {
        return a.data2 < b.data2;
    }
    if (a.data3 != b.data3) {
        return a.data3 < b.data3;
    }
    return std::memcmp(a.data4, b.data4, sizeof a.data4) < 0;
}

} // namespace tobaru
