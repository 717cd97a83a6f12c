#pragma once

#include <QUuid>

#include <algorithm>
#include <cstddef>
#include <functional>
#include <initializer_list>
#include <iterator>
#include <memory>
#include <optional>
#include <utility>
#include <vector>

namespace tobaru
{

// An ordered list with value semantics whose copies share storage: the elements live in
// chunks of at most `chunkCapacity`, held by shared pointers.
//
// - Copying the list copies one pointer per chunk; the elements are shared.
// - Changing an element (`replace`, `mutableAt`, `erase`, `removeIf`, `push_back`) copies only
//   the chunk that holds it, and only when another list still shares that chunk.
// - `==` compares element by element but skips, in one step, every chunk the two lists share,
//   so comparing a list with a lightly edited copy of itself costs a few chunk comparisons.
//
// Reading is like a `std::vector`: size, operator[], at, front, back, forward iteration.
// There is no insertion in the middle (the library only replaces in place or appends), and no
// mutable iteration: write through `replace`, `mutableAt` or `modify`.
//
// Copies may be read from any thread; like any value, one list is not written from two
// threads at once.
template <typename T> class SharedList
{
    using Chunk = std::vector<T>;
    using ChunkPtr = std::shared_ptr<Chunk>;

public:
    static constexpr std::size_t chunkCapacity = 64;

    using value_type = T;
    using size_type = std::size_t;

    class const_iterator
    {
    public:
        using iterator_category = std::forward_iterator_tag;
        using value_type = T;
        using difference_type = std::ptrdiff_t;
        using pointer = const T*;
        using reference = const T&;

        const_iterator() = default;
        reference operator*() const { return *m_current; }
        pointer operator->() const { return m_current; }
        const_iterator& operator++()
        {
            if (++m_current == m_chunkEnd) {
                ++m_chunk;
                settle();
            }
            return *this;
        }
        const_iterator operator++(int)
        {
            const_iterator old = *this;
            ++*this;
            return old;
        }
        friend bool operator==(const const_iterator& a, const const_iterator& b) { return a.m_current == b.m_current; }

    private:
        friend class SharedList;
        const_iterator(const ChunkPtr* chunk, const ChunkPtr* chunksEnd)
            : m_chunk(chunk)
            , m_chunksEnd(chunksEnd)
        {
            settle();
        }
        void settle()
        {
            if (m_chunk == m_chunksEnd) {
                m_current = nullptr;
                m_chunkEnd = nullptr;
                return;
            }
            m_current = (*m_chunk)->data();
            m_chunkEnd = m_current + (*m_chunk)->size();
        }

        const ChunkPtr* m_chunk = nullptr;
        const ChunkPtr* m_chunksEnd = nullptr;
        const T* m_current = nullptr;
        const T* m_chunkEnd = nullptr;
    };
    using iterator = const_iterator;

    SharedList() = default;
    SharedList(std::initializer_list<T> elements)
    {
        for (const T& element : elements) {
            push_back(element);
        }
    }
    template <std::input_iterator It> SharedList(It first, It last)
    {
        for (; first != last; ++first) {
            push_back(*first);
        }
    }

    size_type size() const { return m_size; }
    bool empty() const { return m_size == 0; }
    bool isEmpty() const { return m_size == 0; }

    const T& operator[](size_type index) const
    {
        const auto [chunk, offset] = locate(index);
        return (*m_chunks[chunk])[offset];
    }
    const T& at(size_type index) const { return (*this)[index]; }
    const T& front() const { return m_chunks.front()->front(); }
    const T& back() const { return m_chunks.back()->back(); }

    const_iterator begin() const { return const_iterator(m_chunks.data(), m_chunks.data() + m_chunks.size()); }
    const_iterator end() const { return const_iterator(); }
    const_iterator cbegin() const { return begin(); }
    const_iterator cend() const { return end(); }

    // The position of the first element whose `id` equals `id`.
    std::optional<size_type> indexOfId(const QUuid& id) const
    {
        size_type index = 0;
        for (const ChunkPtr& chunk : m_chunks) {
            for (const T& element : *chunk) {
                if (element.id == id) {
                    return index;
                }
                ++index;
            }
        }
        return std::nullopt;
    }
    // The first element whose `id` equals `id`, or null; valid until the list next changes.
    const T* findById(const QUuid& id) const
    {
        const auto index = indexOfId(id);
        return index ? &(*this)[*index] : nullptr;
    }

    void push_back(T element)
    {
        if (m_chunks.empty() || m_chunks.back()->size() == chunkCapacity) {
            auto chunk = std::make_shared<Chunk>();
            chunk->reserve(chunkCapacity);
            m_chunks.push_back(std::move(chunk));
            m_starts.push_back(m_size);
        } else {
            detach(m_chunks.size() - 1);
        }
        m_chunks.back()->push_back(std::move(element));
        ++m_size;
    }
    void append(T element) { push_back(std::move(element)); }

    void replace(size_type index, T element) { mutableAt(index) = std::move(element); }

    // The element at `index`, writable: its chunk is copied first if another list shares it.
    // Use it at once: after the list is next copied, writing through it would change the copy
    // too, and erasing or appending may move the element.
    T& mutableAt(size_type index)
    {
        const auto [chunk, offset] = locate(index);
        detach(chunk);
        return (*m_chunks[chunk])[offset];
    }

    template <typename F> void modify(size_type index, F&& change) { change(mutableAt(index)); }

    // Removes one element; the rest keep their order.
    void erase(size_type index)
    {
        const auto [chunk, offset] = locate(index);
        if (m_chunks[chunk]->size() == 1) {
            m_chunks.erase(m_chunks.begin() + static_cast<std::ptrdiff_t>(chunk));
        } else {
            detach(chunk);
            m_chunks[chunk]->erase(m_chunks[chunk]->begin() + static_cast<std::ptrdiff_t>(offset));
        }
        --m_size;
        rebuildStarts();
    }

    // Removes every element for which `predicate` holds, keeping the order of the rest; returns
    // how many went. Chunks without a match stay shared.
    template <typename Predicate> size_type removeIf(Predicate&& predicate)
    {
        size_type removed = 0;
        std::vector<ChunkPtr> kept;
        kept.reserve(m_chunks.size());
        for (ChunkPtr& chunk : m_chunks) {
            const auto first = std::find_if(chunk->begin(), chunk->end(), predicate);
            if (first == chunk->end()) {
                kept.push_back(std::move(chunk));
                continue;
            }
            auto rest = std::make_shared<Chunk>();
            rest->reserve(chunkCapacity);
            for (const T& element : *chunk) {
                if (predicate(element)) {
                    ++removed;
                } else {
                    rest->push_back(element);
                }
            }
            if (!rest->empty()) {
                kept.push_back(std::move(rest));
            }
        }
        m_chunks = std::move(kept);
        m_size -= removed;
        rebuildStarts();
        return removed;
    }

    void clear()
    {
        m_chunks.clear();
        m_starts.clear();
        m_size = 0;
        m_uniform = true;
    }

    std::vector<T> toVector() const { return std::vector<T>(begin(), end()); }

    friend bool operator==(const SharedList& a, const SharedList& b)
    {
        if (a.m_size != b.m_size) {
            return false;
        }
        if (a.m_chunks == b.m_chunks) {
            return true;
        }
        // Walk both lists; where both stand at the start of the same shared chunk, skip it whole.
        std::size_t ca = 0, cb = 0, oa = 0, ob = 0;
        while (ca < a.m_chunks.size() && cb < b.m_chunks.size()) {
            const Chunk& x = *a.m_chunks[ca];
            const Chunk& y = *b.m_chunks[cb];
            if (oa == 0 && ob == 0 && &x == &y) {
                ++ca;
                ++cb;
                continue;
            }
            const std::size_t n = std::min(x.size() - oa, y.size() - ob);
            if (!std::equal(x.begin() + static_cast<std::ptrdiff_t>(oa),
                    x.begin() + static_cast<std::ptrdiff_t>(oa + n), y.begin() + static_cast<std::ptrdiff_t>(ob))) {
                return false;
            }
            oa += n;
            ob += n;
            if (oa == x.size()) {
                ++ca;
                oa = 0;
            }
            if (ob == y.size()) {
                ++cb;
                ob = 0;
            }
        }
        return true;
    }

    // Calls `visit` with every element held in a chunk `base` does not share: after an edit of a
    // copy of `base`, a superset of what the edit added or changed, found in a few steps.
    template <typename Visit> void forEachNotSharedWith(const SharedList& base, Visit&& visit) const
    {
        if (m_chunks == base.m_chunks) {
            return;
        }
        std::vector<const Chunk*> shared;
        shared.reserve(base.m_chunks.size());
        for (const ChunkPtr& chunk : base.m_chunks) {
            shared.push_back(chunk.get());
        }
        std::sort(shared.begin(), shared.end(), std::less<const Chunk*>());
        for (const ChunkPtr& chunk : m_chunks) {
            if (!std::binary_search(shared.begin(), shared.end(), chunk.get(), std::less<const Chunk*>())) {
                for (const T& element : *chunk) {
                    visit(element);
                }
            }
        }
    }

    // How many chunks two lists share (for tests and benchmarks of the sharing itself).
    std::size_t sharedChunkCount(const SharedList& other) const
    {
        std::size_t shared = 0;
        for (const ChunkPtr& chunk : m_chunks) {
            shared += static_cast<std::size_t>(std::count(other.m_chunks.begin(), other.m_chunks.end(), chunk));
        }
        return shared;
    }

private:
    std::pair<std::size_t, std::size_t> locate(size_type index) const
    {
        if (m_uniform) {
            return {index / chunkCapacity, index % chunkCapacity};
        }
        const auto it = std::upper_bound(m_starts.begin(), m_starts.end(), index);
        const auto chunk = static_cast<std::size_t>(it - m_starts.begin()) - 1;
        return {chunk, index - m_starts[chunk]};
    }

    // Makes chunk `i` this list's own before it is written.
    void detach(std::size_t i)
    {
        ChunkPtr& chunk = m_chunks[i];
        if (chunk.use_count() != 1) {
            auto copy = std::make_shared<Chunk>();
            copy->reserve(chunkCapacity);
            copy->assign(chunk->begin(), chunk->end());
            chunk = std::move(copy);
        }
    }

    void rebuildStarts()
    {
        m_starts.resize(m_chunks.size());
        m_uniform = true;
        std::size_t start = 0;
        for (std::size_t i = 0; i < m_chunks.size(); ++i) {
            m_starts[i] = start;
            start += m_chunks[i]->size();
            if (i + 1 < m_chunks.size() && m_chunks[i]->size() != chunkCapacity) {
                m_uniform = false;
            }
        }
    }

    std::vector<ChunkPtr> m_chunks;
    // m_starts[i] is the index of chunk i's first element.
    std::vector<std::size_t> m_starts;
    std::size_t m_size = 0;
    // Every chunk but the last is full, so an index maps to its chunk by division.
    bool m_uniform = true;
};

} // namespace tobaru
