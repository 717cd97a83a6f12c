#pragma once

#include <atomic>
#include <cstddef>
#include <cstdint>
#include <memory>
#include <new>
#include <utility>

namespace tobaru
{

// The head of a reference-counted block that holds `size` elements right behind it, in one
// allocation: the storage of `PackedText` and `PackedList`. Copies of a handle share the
// block; the count is atomic, as copies are read on other threads (library snapshots).
struct PackedBlock {
    std::atomic<std::uint32_t> refs;
    std::uint32_t size;

    // A block for `size` elements of `elementSize` bytes, counted once, elements not yet made.
    static PackedBlock* allocate(std::size_t size, std::size_t elementSize)
    {
        void* memory = ::operator new(sizeof(PackedBlock) + size * elementSize);
        return new (memory) PackedBlock {{1}, static_cast<std::uint32_t>(size)};
    }
    void retain() { refs.fetch_add(1, std::memory_order_relaxed); }
    // True when this was the last handle: the caller destroys the elements and frees the block.
    bool release() { return refs.fetch_sub(1, std::memory_order_acq_rel) == 1; }
    bool isShared() const { return refs.load(std::memory_order_acquire) != 1; }
    void free() { ::operator delete(static_cast<void*>(this)); }

    template <typename T> T* elements() { return reinterpret_cast<T*>(this + 1); }
    template <typename T> const T* elements() const { return reinterpret_cast<const T*>(this + 1); }
};

static_assert(sizeof(PackedBlock) == 8, "the elements follow an eight-byte head");

// One counted reference to a block of `T`, or none: copying counts one more, and the last
// reference destroys the elements and frees the block.
template <typename T> class PackedBlockRef
{
public:
    PackedBlockRef() noexcept = default;
    // Takes over the reference the caller holds.
    explicit PackedBlockRef(PackedBlock* block) noexcept
        : m_block(block)
    {
    }
    PackedBlockRef(const PackedBlockRef& other) noexcept
        : m_block(other.m_block)
    {
        if (m_block) {
            m_block->retain();
        }
    }
    PackedBlockRef(PackedBlockRef&& other) noexcept
        : m_block(std::exchange(other.m_block, nullptr))
    {
    }
    PackedBlockRef& operator=(PackedBlockRef other) noexcept
    {
        std::swap(m_block, other.m_block);
        return *this;
    }
    ~PackedBlockRef()
    {
        if (m_block && m_block->release()) {
            std::destroy_n(m_block->elements<T>(), m_block->size);
            m_block->free();
        }
    }

    PackedBlock* get() const { return m_block; }
    explicit operator bool() const { return m_block != nullptr; }
    friend bool operator==(const PackedBlockRef& a, const PackedBlockRef& b) { return a.m_block == b.m_block; }

private:
    PackedBlock* m_block = nullptr;
};

} // namespace tobaru
