#pragma once

#include <QByteArray>
#include <QByteArrayView>

#include <cstdint>
#include <optional>

namespace tobaru
{

// The framing both header-carrying layouts share: after the magic, a 4-byte big-endian header
// length, the header, then the sealed box.
class HeaderFraming
{
public:
    static constexpr qsizetype lengthSize = 4;

    struct Split {
        QByteArrayView header;
        // Magic, length field and header, as stored.
        QByteArrayView authenticated;
        QByteArrayView body;
    };

    // None when the data is too short for the length field, the length exceeds maxHeaderLength,
    // or not one byte follows the header.
    static std::optional<Split> split(QByteArrayView data, qsizetype magicSize, qsizetype maxHeaderLength);
    static void appendLength(QByteArray& out, std::uint32_t length);
};

} // namespace tobaru
