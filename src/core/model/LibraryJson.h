#pragma once

#include "model/ByteSink.h"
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

    // Throws AmountRangeError for a number isStorable refuses.
    static QByteArray encode(const Library& library);
    // The same bytes, handed to `sink` in pieces of about `pieceBytes`, so the document is never
    // held whole. A refused number throws midway, after some pieces went to the sink.
    static void encode(const Library& library, const ByteSink& sink, qsizetype pieceBytes = 1 << 20);

    // Whether a number lies in the range a library file may hold: zero, or a magnitude from
    // 10^-1000 up to but not including 10^1000. Within it no product, quotient or sum the
    // index makes can leave the Decimal's range; beyond it a number can only come from a
    // damaged or crafted file. Whatever takes amounts from the user keeps to it too.
    static bool isStorable(const Decimal& value);
    // Whether an investment entry's figures may be stored: shares times price, which is its
    // cost or proceeds in every figure made from it, and its cash.
    static bool isStorable(const InvestmentTransaction& entry);

    // Throws AmountRangeError when `edited`, a copy of `base` after an edit, holds an amount
    // isStorable refuses in anything the edit added or changed. Unchanged parts are skipped in
    // a few steps, so it costs about as much as the edit.
    static void checkStorable(const Library& edited, const Library& base);

    // Strict: a missing key, null where a value is required, a wrong JSON type, a malformed
    // UUID, date or number, an unknown enumeration text, invalid UTF-8 or trailing bytes fail
    // the whole read (nothing is loaded in part). Unknown keys are passed over; in one object
    // a repeated key's last value wins. A version above Library::currentVersion is refused.
    // Throws LibraryDecodingError, or std::bad_alloc when memory runs out (which says nothing
    // about the document).
    static Library decode(QByteArrayView document);
    // The same; a buffer with at least 64 bytes of spare capacity is read without a copy.
    static Library decode(const QByteArray& document);
    // The same, for a document the caller gives up (it is left empty). A buffer of its own with
    // that spare capacity has its long lists read in windows of about `windowBytes`, and each
    // part it has read given back to the system, so the document and the library decoded from
    // it are never both held whole: the reader's memory stays near the larger of the two.
    static Library decode(QByteArray&& document, qsizetype windowBytes = 1 << 20);
};

} // namespace tobaru
