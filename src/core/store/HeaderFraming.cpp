/*
 * Splits and builds the length-prefixed framing shared by the header-carrying layouts. split reads
 * a 4-byte big-endian length after the magic and returns three views into the caller's own data,
 * so that data must outlive the result. appendLength writes that length field in the same byte
 * order.
 */
#include "HeaderFraming.h"

namespace tobaru
{

std::optional<HeaderFraming::Split> HeaderFraming::split(
    QByteArrayView data, qsizetype magicSize, qsizetype maxHeaderLength)
{
    if (data.size() < magicSize + lengthSize) {
        return std::nullopt;
    }
    std::uint32_t length = 0;
    for (qsizetype i = 0; i < lengthSize; ++i) {
        // The length is read big-endian: the bytes 00 00 01 02 give (1 << 8) | 2 = 258.
        length = (length << 8) | static_cast<std::uint8_t>(data[magicSize + i]);
    }
    if (length > static_cast<std::uint64_t>(maxHeaderLength)) {
        return std::nullopt;
    }
    const qsizetype headerStart = magicSize + lengthSize;
    const qsizetype headerEnd = headerStart + static_cast<qsizetype>(length);
    // If headerEnd equals the size, the body would be empty, so that case is refused as well as
    // one that runs past the end.
    if (headerEnd >= data.size()) {
        return std::nullopt;
    }
    return Split {data.sliced(headerStart, length), data.first(headerEnd), data.sliced(headerEnd)};
}

void HeaderFraming::appendLength(QByteArray& out, std::uint32_t length)
{
    for (int shift = 24; shift >= 0; shift -= 8) {
        out += static_cast<char>((length >> shift) & 0xff);
    }
}

} // namespace tobaru
