#pragma once

#include "model/Library.h"
#include "model/LibraryDecodingError.h"

#include <QByteArray>
#include <QByteArrayView>

namespace tobaru
{

// The library document: one compact JSON object, UTF-8, keys in ascending order at every level,
// UUIDs in upper case, dates as whole-second UTC ("2026-03-01T05:00:00Z", any fraction floored),
// amounts as plain decimal numbers, absent optionals left out, the budget as a flat
// [id, amount, ...] array sorted by id so one library always writes the same bytes.
class LibraryJson
{
public:
    // Deepest nesting the reader accepts (the document itself needs five levels).
    static constexpr int maxDepth = 64;

    static QByteArray encode(const Library& library);

    // Strict: a missing key, null where a value is required, a wrong JSON type, a malformed
    // UUID, date or number, an unknown enumeration text, invalid UTF-8 or trailing bytes fail
    // the whole read (nothing is loaded in part). Unknown keys are passed over; in one object
    // a repeated key's last value wins. A version above Library::currentVersion is refused.
    // Throws LibraryDecodingError.
    static Library decode(QByteArrayView document);
    // The same; a buffer with at least 64 bytes of spare capacity is read without a copy.
    static Library decode(const QByteArray& document);
};

} // namespace tobaru
