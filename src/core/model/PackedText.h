#pragma once

#include "model/PackedBlock.h"

#include <QHashFunctions>
#include <QString>
#include <QStringView>

#include <optional>
#include <string_view>
#include <utility>

namespace tobaru
{

// An immutable text in eight bytes, for fields most entries leave empty: empty is a null
// handle and allocates nothing; a set text is one block holding its length and UTF-16 units.
// Copies share the block. It reads like a QString (isEmpty, size, ==, qHash give the answers
// the QString it stands for gives), converts to QStringView without copying and to QString
// by copying; assigning a QString replaces the whole text.
class PackedText
{
public:
    PackedText() noexcept = default;
    PackedText(QStringView text)
        : m_block(make(text))
    {
    }
    PackedText(const QString& text)
        : PackedText(QStringView(text))
    {
    }
    PackedText(const char* utf8)
        : PackedText(fromUtf8(utf8))
    {
    }
    // The text of UTF-8 bytes; invalid sequences read as QString::fromUtf8 reads them.
    static PackedText fromUtf8(std::string_view utf8);

    qsizetype size() const { return m_block ? static_cast<qsizetype>(m_block.get()->size) : 0; }
    qsizetype length() const { return size(); }
    bool isEmpty() const { return size() == 0; }
    // UTF-16 units: with size() and begin()/end() they let a QStringView be made from the text.
    const QChar* data() const { return m_block ? m_block.get()->elements<QChar>() : nullptr; }
    const QChar* begin() const { return data(); }
    const QChar* end() const { return data() + size(); }
    QStringView view() const { return QStringView(data(), size()); }
    bool startsWith(QStringView prefix, Qt::CaseSensitivity cs = Qt::CaseSensitive) const
    {
        return view().startsWith(prefix, cs);
    }
    QString toString() const { return view().toString(); }
    operator QString() const { return toString(); }

    friend bool operator==(const PackedText& a, const PackedText& b)
    {
        return a.m_block == b.m_block || a.view() == b.view();
    }
    friend bool operator==(const PackedText& a, const QString& b) { return a.view() == QStringView(b); }
    friend bool operator==(const PackedText& a, QStringView b) { return a.view() == b; }
    friend bool operator==(const PackedText& a, const char* utf8) { return a == QString::fromUtf8(utf8); }

private:
    friend class OptionalText;
    // Takes over the caller's reference to `block`.
    explicit PackedText(PackedBlock* block) noexcept
        : m_block(block)
    {
    }
    static PackedBlock* make(QStringView text);

    // Null when empty, except in an `OptionalText` holding an empty text.
    PackedBlockRef<char16_t> m_block;
};

inline size_t qHash(const PackedText& text, size_t seed = 0) noexcept
{
    return ::qHash(text.view(), seed);
}

// An optional `PackedText` in eight bytes, like std::optional<QString>: absent is a null
// handle; an empty text that is present is kept apart from an absent one.
class OptionalText
{
public:
    OptionalText() noexcept = default;
    OptionalText(std::nullopt_t) noexcept { }
    OptionalText(const QString& text)
        : m_text(present(QStringView(text)))
    {
    }
    OptionalText(QStringView text)
        : m_text(present(text))
    {
    }
    OptionalText(const PackedText& text)
        : m_text(text.isEmpty() ? PackedText(emptyBlock()) : text)
    {
    }
    OptionalText(const std::optional<QString>& text)
    {
        if (text) {
            m_text = present(QStringView(*text));
        }
    }
    // Present, with the text of UTF-8 bytes.
    static OptionalText fromUtf8(std::string_view utf8) { return OptionalText(PackedText::fromUtf8(utf8)); }

    bool has_value() const { return bool(m_text.m_block); }
    explicit operator bool() const { return has_value(); }
    const PackedText& operator*() const { return m_text; }
    const PackedText* operator->() const { return &m_text; }
    const PackedText& value() const { return m_text; }
    void reset() { m_text = PackedText(); }
    std::optional<QString> toOptional() const
    {
        return has_value() ? std::optional<QString>(m_text.toString()) : std::nullopt;
    }
    operator std::optional<QString>() const { return toOptional(); }

    friend bool operator==(const OptionalText& a, const OptionalText& b)
    {
        return a.has_value() == b.has_value() && a.m_text == b.m_text;
    }
    friend bool operator==(const OptionalText& a, std::nullopt_t) { return !a.has_value(); }
    friend bool operator==(const OptionalText& a, const QString& b) { return a.has_value() && a.m_text == b; }
    friend bool operator==(const OptionalText& a, const std::optional<QString>& b)
    {
        return b ? a == *b : !a.has_value();
    }

private:
    static PackedText present(QStringView text) { return text.isEmpty() ? PackedText(emptyBlock()) : PackedText(text); }
    // The one block of every present empty text, counted once more for the caller; never
    // freed, as it starts with a count of its own.
    static PackedBlock* emptyBlock();

    PackedText m_text;
};

} // namespace tobaru
