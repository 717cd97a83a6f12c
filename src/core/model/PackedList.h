#pragma once

#include "model/PackedBlock.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QStringList>

#include <algorithm>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <type_traits>
#include <utility>

namespace tobaru
{

// A list in eight bytes, for lists most entries leave empty (an entry's split lines, its
// tags): empty is a null handle and allocates nothing; a list with elements is one block
// holding its size and the elements. Copies share the block; writing detaches it (copies it
// when another list shares it), like QList.
//
// Reading is QList's: isEmpty, size, operator[], at, first, last, begin/end and range-for.
// `==` and `qHash` give the answers the QList it stands for gives, and it converts to and from
// QList (by copying). There is no spare capacity: append makes a new block, which suits lists
// of a few elements built once.
template <typename T> class PackedList
{
    static_assert(alignof(T) <= alignof(PackedBlock*), "the elements follow an eight-byte head");

public:
    using value_type = T;
    using size_type = qsizetype;
    using difference_type = qsizetype;
    using reference = T&;
    using const_reference = const T&;
    using iterator = T*;
    using const_iterator = const T*;

    PackedList() noexcept = default;
    PackedList(std::initializer_list<T> elements)
        : PackedList(elements.begin(), elements.end())
    {
    }
    PackedList(const QList<T>& list)
        : PackedList(list.begin(), list.end())
    {
    }
    template <std::forward_iterator It> PackedList(It first, It last)
    {
        const auto count = static_cast<std::size_t>(std::distance(first, last));
        if (count == 0) {
            return;
        }
        PackedBlock* block = PackedBlock::allocate(count, sizeof(T));
        T* out = block->elements<T>();
        std::size_t made = 0;
        try {
            for (; first != last; ++first, ++made) {
                new (out + made) T(*first);
            }
        } catch (...) {
            std::destroy_n(out, made);
            block->free();
            throw;
        }
        m_block = PackedBlockRef<T>(block);
    }

    qsizetype size() const { return m_block ? static_cast<qsizetype>(head()->size) : 0; }
    qsizetype count() const { return size(); }
    qsizetype length() const { return size(); }
    bool isEmpty() const { return !m_block; }
    bool empty() const { return isEmpty(); }

    const T* begin() const { return m_block ? head()->template elements<T>() : nullptr; }
    const T* end() const { return begin() + size(); }
    const T* cbegin() const { return begin(); }
    const T* cend() const { return end(); }
    const T* constBegin() const { return begin(); }
    const T* constEnd() const { return end(); }
    const T* constData() const { return begin(); }
    const T& operator[](qsizetype i) const { return begin()[i]; }
    const T& at(qsizetype i) const { return begin()[i]; }
    const T& first() const { return *begin(); }
    const T& last() const { return end()[-1]; }
    const T& front() const { return first(); }
    const T& back() const { return last(); }
    bool contains(const T& value) const { return std::find(begin(), end(), value) != end(); }

    // Writable access detaches first, as QList's does; read a list shared with other threads
    // through a const reference.
    T* begin()
    {
        detach();
        return m_block ? head()->template elements<T>() : nullptr;
    }
    T* end() { return begin() + size(); }
    T& operator[](qsizetype i) { return begin()[i]; }

    void append(T element)
    {
        const auto count = static_cast<std::size_t>(size());
        PackedBlock* block = PackedBlock::allocate(count + 1, sizeof(T));
        T* out = block->elements<T>();
        new (out + count) T(std::move(element));
        if (m_block) {
            // Elements of a list no other one shares are moved, the rest copied.
            const bool own = !head()->isShared();
            T* in = head()->template elements<T>();
            for (std::size_t i = 0; i < count; ++i) {
                if (own) {
                    new (out + i) T(std::move(in[i]));
                } else {
                    new (out + i) T(in[i]);
                }
            }
        }
        m_block = PackedBlockRef<T>(block);
    }
    void push_back(T element) { append(std::move(element)); }
    PackedList& operator<<(T element)
    {
        append(std::move(element));
        return *this;
    }
    void clear() { m_block = PackedBlockRef<T>(); }

    // QStringList's join, for a list of texts.
    template <typename Separator> QString join(const Separator& separator) const requires std::is_same_v<T, QString>
    {
        return toList().join(separator);
    }

    QList<T> toList() const { return QList<T>(begin(), end()); }
    operator QList<T>() const { return toList(); }

    friend bool operator==(const PackedList& a, const PackedList& b)
    {
        return a.m_block == b.m_block || std::equal(a.begin(), a.end(), b.begin(), b.end());
    }
    friend bool operator==(const PackedList& a, const QList<T>& b)
    {
        return std::equal(a.begin(), a.end(), b.begin(), b.end());
    }

private:
    void detach()
    {
        if (m_block && head()->isShared()) {
            *this = PackedList(std::as_const(*this).begin(), std::as_const(*this).end());
        }
    }

    PackedBlock* head() const { return m_block.get(); }

    PackedBlockRef<T> m_block;
};

// The hash of the QList with the same elements.
template <typename T> size_t qHash(const PackedList<T>& list, size_t seed = 0)
{
    return qHashRange(list.begin(), list.end(), seed);
}

} // namespace tobaru
