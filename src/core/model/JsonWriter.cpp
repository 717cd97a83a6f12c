/*
 * Writes JSON text directly into a byte buffer. Each value call first reserves room, then writes
 * bytes through a raw pointer, then commits the new end. Without a sink, the whole document builds
 * up and take() hands it out. With a sink, grow() passes the filled bytes to the sink before the
 * buffer is reused. The nesting depth, a per-level bit mask of levels that already hold an
 * element, and an after-key flag carry the state that comma placement needs. Strings go from
 * UTF-16 to escaped UTF-8, dates become UTC text, and uuids become uppercase hex.
 */
#include "model/JsonWriter.h"

#include "money/CivilDate.h"

#include <algorithm>
#include <array>
#include <charconv>
#include <cstring>

namespace tobaru
{

namespace
{

constexpr char hexUpper[] = "0123456789ABCDEF";
constexpr char hexLower[] = "0123456789abcdef";

// 0: copy as is; 1: two-character escape in `shortEscape`; 2: \u00XX.
constexpr std::array<std::uint8_t, 128> escapeKinds = [] {
    std::array<std::uint8_t, 128> kinds {};
    for (int c = 0; c < 0x20; ++c) {
        kinds[c] = 2;
    }
    for (char c : {'"', '\\', '/', '\b', '\f', '\n', '\r', '\t'}) {
        kinds[static_cast<unsigned char>(c)] = 1;
    }
    return kinds;
}();

// One ASCII character, escaped as JSON text needs it.
char* putAscii(char* p, unsigned char c)
{
    switch (escapeKinds[c]) {
    case 0:
        *p++ = static_cast<char>(c);
        break;
    case 1:
        *p++ = '\\';
        switch (c) {
        case '\b':
            *p++ = 'b';
            break;
        case '\f':
            *p++ = 'f';
            break;
        case '\n':
            *p++ = 'n';
            break;
        case '\r':
            *p++ = 'r';
            break;
        case '\t':
            *p++ = 't';
            break;
        default:
            *p++ = static_cast<char>(c); // '"', '\\' and '/' escape as themselves
            break;
        }
        break;
    default:
        *p++ = '\\';
        *p++ = 'u';
        *p++ = '0';
        *p++ = '0';
        *p++ = hexLower[c >> 4];
        *p++ = hexLower[c & 0xF];
        break;
    }
    return p;
}

// Fills exactly width digits from the right with zero padding, and digits beyond the width are
// dropped. For example, 7 with width 2 gives "07".
char* putDigits(char* p, int value, int width)
{
    for (int i = width - 1; i >= 0; --i) {
        p[i] = static_cast<char>('0' + value % 10);
        value /= 10;
    }
    return p + width;
}

// Fills exactly the given number of upper-case hex digits from the right. For example, 0xAB with 4
// digits gives "00AB".
char* putHex(char* p, std::uint64_t value, int digits)
{
    for (int i = digits - 1; i >= 0; --i) {
        p[i] = hexUpper[value & 0xF];
        value >>= 4;
    }
    return p + digits;
}

} // namespace

JsonWriter::JsonWriter(qsizetype expectedSize)
{
    // This sets the buffer's size, not the amount written; m_size counts the bytes in use. The
    // buffer starts at 64 bytes or more.
    m_out.resize(std::max<qsizetype>(expectedSize, 64));
}

void JsonWriter::grow(qsizetype bytes)
{
    // With a sink, the buffer is emptied into the sink instead of growing. It grows only when a
    // single request is larger than the whole buffer.
    if (m_sink) {
        flush();
        if (bytes > m_out.size()) {
            m_out.resize(bytes);
        }
        return;
    }
    // Without a sink, the buffer doubles or grows just enough to fit, whichever is larger. For
    // example, with size 64, 60 bytes used and 20 more needed, it becomes max(128, 80) = 128
    // bytes.
    m_out.resize(std::max(m_out.size() * 2, m_size + bytes));
}

void JsonWriter::flush()
{
    // The sink's view is valid only during the call, so m_size can be reset and the same bytes
    // overwritten right after it.
    if (m_sink && m_size > 0) {
        (*m_sink)(QByteArrayView(m_out.constData(), m_size));
        m_size = 0;
    }
}

void JsonWriter::raw(std::string_view bytes)
{
    // The pointer from reserve is filled, and commit then takes the new end as the used size.
    char* p = reserve(static_cast<qsizetype>(bytes.size()));
    std::memcpy(p, bytes.data(), bytes.size());
    commit(p + bytes.size());
}

void JsonWriter::open(char bracket)
{
    Q_ASSERT(m_depth < maxDepth);
    separate();
    *reserve(1) = bracket;
    // A one-byte write moves m_size directly instead of going through commit.
    ++m_size;
    ++m_depth;
    // Clears the bit for the new level so it starts with no element. The mask has 64 bits, which
    // is why the depth is checked against maxDepth.
    m_hasElement &= ~(std::uint64_t(1) << (m_depth - 1));
}

void JsonWriter::close(char bracket)
{
    // Unlike open, closing writes no separator.
    --m_depth;
    *reserve(1) = bracket;
    ++m_size;
}

void JsonWriter::beginObject()
{
    open('{');
}

void JsonWriter::endObject()
{
    close('}');
}

void JsonWriter::beginArray()
{
    open('[');
}

void JsonWriter::endArray()
{
    close(']');
}

void JsonWriter::key(std::string_view name)
{
    separate();
    // The name is copied without escaping, so it must hold no character that JSON needs escaped.
    // The 3 extra bytes are the two quotes and the colon.
    char* p = reserve(static_cast<qsizetype>(name.size()) + 3);
    *p++ = '"';
    std::memcpy(p, name.data(), name.size());
    p += name.size();
    *p++ = '"';
    *p++ = ':';
    commit(p);
    // Marks that the next value follows this key.
    m_afterKey = true;
}

void JsonWriter::string(QStringView text)
{
    separate();
    // At most six bytes per UTF-16 unit ("\u001f"), plus the quotes.
    char* p = reserve(text.size() * 6 + 2);
    *p++ = '"';
    const char16_t* s = text.utf16();
    const char16_t* const end = s + text.size();
    while (s < end) {
        const char16_t c = *s++;
        // ASCII takes one byte, or an escape from the table. Code units below 0x800 take two UTF-8
        // bytes.
        if (c < 0x80) {
            if (escapeKinds[c] == 0) {
                *p++ = static_cast<char>(c);
            } else {
                p = putAscii(p, static_cast<unsigned char>(c));
            }
        } else if (c < 0x800) {
            *p++ = static_cast<char>(0xC0 | (c >> 6));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        } else if (c >= 0xD800 && c <= 0xDFFF) {
            // A lone surrogate, or a high surrogate with no low one after it, becomes U+FFFD,
            // written as EF BF BD.
            std::uint32_t code = 0xFFFD;
            if (c <= 0xDBFF && s < end && *s >= 0xDC00 && *s <= 0xDFFF) {
                // For example, the pair D83D DE00 gives 0x10000 + (0x3D << 10) + 0x200 = 0x1F600,
                // which is written as four bytes.
                code = 0x10000 + ((std::uint32_t(c) - 0xD800) << 10) + (std::uint32_t(*s) - 0xDC00);
                ++s;
            }
            if (code == 0xFFFD) {
                *p++ = static_cast<char>(0xEF);
                *p++ = static_cast<char>(0xBF);
                *p++ = static_cast<char>(0xBD);
            } else {
                *p++ = static_cast<char>(0xF0 | (code >> 18));
                *p++ = static_cast<char>(0x80 | ((code >> 12) & 0x3F));
                *p++ = static_cast<char>(0x80 | ((code >> 6) & 0x3F));
                *p++ = static_cast<char>(0x80 | (code & 0x3F));
            }
        } else {
            *p++ = static_cast<char>(0xE0 | (c >> 12));
            *p++ = static_cast<char>(0x80 | ((c >> 6) & 0x3F));
            *p++ = static_cast<char>(0x80 | (c & 0x3F));
        }
    }
    *p++ = '"';
    commit(p);
}

void JsonWriter::string(std::string_view ascii)
{
    separate();
    char* p = reserve(static_cast<qsizetype>(ascii.size()) * 6 + 2);
    *p++ = '"';
    for (const char ch : ascii) {
        const auto c = static_cast<unsigned char>(ch);
        // Bytes of 0x80 and above pass through unchanged, so the output is valid UTF-8 only if the
        // input is.
        if (c >= 0x80) {
            *p++ = ch;
        } else {
            p = putAscii(p, c);
        }
    }
    *p++ = '"';
    commit(p);
}

void JsonWriter::number(const Decimal& value)
{
    separate();
    // The decimal text is written without quotes, as a JSON number.
    raw(value.toString());
}

void JsonWriter::integer(std::int64_t value)
{
    separate();
    // 24 bytes hold any int64, which needs at most 20 characters with its sign.
    char* p = reserve(24);
    commit(std::to_chars(p, p + 24, value).ptr);
}

void JsonWriter::boolean(bool value)
{
    separate();
    raw(value ? "true" : "false");
}

void JsonWriter::uuid(const QUuid& id)
{
    separate();
    // 38 bytes are the 36 characters of the 8-4-4-4-12 form plus the two quotes.
    char* p = reserve(38);
    *p++ = '"';
    p = putHex(p, id.data1, 8);
    *p++ = '-';
    p = putHex(p, id.data2, 4);
    *p++ = '-';
    p = putHex(p, id.data3, 4);
    *p++ = '-';
    p = putHex(p, id.data4[0], 2);
    p = putHex(p, id.data4[1], 2);
    *p++ = '-';
    for (int i = 2; i < 8; ++i) {
        p = putHex(p, id.data4[i], 2);
    }
    *p++ = '"';
    commit(p);
}

void JsonWriter::date(Instant instant)
{
    // The four-digit years of the text form: 0000-01-01T00:00:00Z to 9999-12-31T23:59:59Z.
    constexpr std::int64_t first = -62167219200LL;
    constexpr std::int64_t last = 253402300799LL;
    // Instants outside the range are clamped to its ends, so the year always has four digits.
    const std::int64_t secs = std::clamp(instant.seconds(), first, last);

    // floorDiv rounds down for times before the epoch. For example, -1 second gives day -1 with
    // 86399 seconds into it, which is 1969-12-31T23:59:59Z.
    const std::int64_t days = CivilDate::floorDiv(secs, CivilDate::secondsPerDay);
    const auto secOfDay = static_cast<int>(secs - days * CivilDate::secondsPerDay);
    const CivilDate civil = CivilDate::fromDays(days);

    separate();
    // 22 bytes are the 20 characters of YYYY-MM-DDTHH:MM:SSZ plus the two quotes.
    char* p = reserve(22);
    *p++ = '"';
    p = putDigits(p, static_cast<int>(civil.year), 4);
    *p++ = '-';
    p = putDigits(p, civil.month, 2);
    *p++ = '-';
    p = putDigits(p, civil.day, 2);
    *p++ = 'T';
    p = putDigits(p, secOfDay / 3600, 2);
    *p++ = ':';
    p = putDigits(p, secOfDay / 60 % 60, 2);
    *p++ = ':';
    p = putDigits(p, secOfDay % 60, 2);
    *p++ = 'Z';
    *p++ = '"';
    commit(p);
}

QByteArray JsonWriter::take()
{
    // Cuts the buffer to the bytes in use and resets the nesting state, so the writer can start a
    // new document. The buffer left behind is empty, so the next write must grow it.
    m_out.truncate(m_size);
    m_size = 0;
    m_hasElement = 0;
    m_depth = 0;
    m_afterKey = false;
    return std::exchange(m_out, QByteArray());
}

} // namespace tobaru
