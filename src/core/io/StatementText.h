#pragma once

#include "money/Text.h"

#include <QRandomGenerator>
#include <QStringView>
#include <QUuid>

#include <array>
#include <cstring>

namespace tobaru
{

// Small text helpers the statement readers share, written for files of half a million lines.
class StatementText
{
public:
    StatementText() = delete;

    // Text::isTrimmedSpace, with the ASCII answer (space and tab) taken without a table lookup.
    static bool isTrimmedSpace(char16_t c) { return c < 0x80 ? c == u' ' || c == u'\t' : Text::isTrimmedSpace(c); }

    // The view without spaces and tabs at either end; nothing is copied.
    static QStringView trimmed(QStringView text)
    {
        qsizetype begin = 0;
        qsizetype end = text.size();
        while (begin < end && isTrimmedSpace(text[begin].unicode())) {
            ++begin;
        }
        while (end > begin && isTrimmedSpace(text[end - 1].unicode())) {
            --end;
        }
        return text.sliced(begin, end - begin);
    }
};

// Random (version 4) ids for the lines of one statement, from a generator seeded once from the
// system's source rather than a system call per line.
class LineIds
{
public:
    LineIds()
        : m_random(QRandomGenerator::securelySeeded())
    {
    }

    QUuid next()
    {
        std::array<quint32, 4> words {};
        m_random.fillRange(words.data(), words.size());
        std::array<char, 16> bytes {};
        std::memcpy(bytes.data(), words.data(), bytes.size());
        bytes[6] = static_cast<char>((bytes[6] & 0x0F) | 0x40);
        bytes[8] = static_cast<char>((bytes[8] & 0x3F) | 0x80);
        return QUuid::fromRfc4122(QByteArrayView(bytes.data(), static_cast<qsizetype>(bytes.size())));
    }

private:
    QRandomGenerator m_random;
};

} // namespace tobaru
