#pragma once

#include "model/ByteSink.h"
#include "money/Decimal.h"
#include "money/Instant.h"

#include <QByteArray>
#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <string_view>

namespace tobaru
{

// A streaming writer of compact JSON (no spaces, no line breaks) into one growing buffer, or,
// given a sink, into a buffer of about `expectedSize` that goes to the sink each time it fills.
// The caller writes keys in the order it wants them; the writer places the commas and colons.
//
// Text is written as UTF-8 with the escapes JSON requires (quote, backslash, control
// characters) plus the solidus as "\/"; an unpaired UTF-16 surrogate, which has no UTF-8
// form, is written as U+FFFD so the output is always readable. UUIDs are written in upper
// case, instants as whole-second UTC ("2026-03-01T05:00:00Z", any fraction floored, years
// clamped to 0000...9999), decimals in plain notation.
class JsonWriter
{
public:
    explicit JsonWriter(qsizetype expectedSize = 4096);

    void beginObject();
    void endObject();
    void beginArray();
    void endArray();
    // An object key: ASCII, written as it stands.
    void key(std::string_view name);

    void string(QStringView text);
    void string(std::string_view ascii);
    void number(const Decimal& value);
    void integer(std::int64_t value);
    void boolean(bool value);
    void uuid(const QUuid& id);
    void date(Instant instant);

    // The text written so far; the writer is empty afterwards.
    QByteArray take();

    // From here on, whenever the buffer is full, what it holds goes to `sink` (which must outlive
    // the writer's use) and the buffer starts over. What is left at the end goes with flush().
    void setSink(const ByteSink* sink) { m_sink = sink; }
    // Hands what the buffer holds to the sink.
    void flush();

    // How deep containers may nest.
    static constexpr int maxDepth = 64;

private:
    // Writes the comma that goes before a value or key, unless it follows a key or opens a container.
    void separate()
    {
        if (m_afterKey) {
            m_afterKey = false;
            return;
        }
        if (m_depth > 0) {
            const std::uint64_t bit = std::uint64_t(1) << (m_depth - 1);
            if (m_hasElement & bit) {
                *reserve(1) = ',';
                ++m_size;
            }
            m_hasElement |= bit;
        }
    }
    char* reserve(qsizetype bytes)
    {
        if (m_size + bytes > m_out.size()) {
            grow(bytes);
        }
        return m_out.data() + m_size;
    }
    void grow(qsizetype bytes);
    void commit(char* end) { m_size = end - m_out.data(); }
    void raw(std::string_view bytes);
    void open(char bracket);
    void close(char bracket);

    QByteArray m_out;
    qsizetype m_size = 0;
    const ByteSink* m_sink = nullptr;
    // Bit d - 1: whether the open container at depth d already holds an element.
    std::uint64_t m_hasElement = 0;
    int m_depth = 0;
    bool m_afterKey = false;
};

} // namespace tobaru
