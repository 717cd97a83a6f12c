#pragma once

#include <QStringView>
#include <QUuid>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tobaru
{

// A flat open-addressing table from a key to a 32-bit number (a position or a slot), for the
// index's hot lookups: an entry by id, an account or category slot by id, a payee text's slot.
//
// Each table slot holds 32 bits of the key's hash (which also place it) and the value, 8 bytes,
// so a table of 200,000 entries stays within two megabytes; the caller keeps the keys (in an
// array indexed by value) and confirms a candidate with `equals(value)`, which runs only when
// the hash bits match.
class SlotTable
{
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    explicit SlotTable(std::size_t expected = 0) { grow(expected); }

    std::size_t size() const { return m_size; }

    // The value whose key has `hash` and satisfies `equals`, or `none`.
    template <typename Equals> std::uint32_t find(std::uint64_t hash, Equals equals) const
    {
        const auto tag = tagOf(hash);
        for (std::size_t i = tag & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.value == none) {
                return none;
            }
            if (slot.tag == tag && equals(slot.value)) {
                return slot.value;
            }
        }
    }

    // Stores `value` unless a key equal to it is present; returns the value the key then has.
    template <typename Equals> std::uint32_t emplace(std::uint64_t hash, std::uint32_t value, Equals equals)
    {
        Slot& slot = locate(hash, equals);
        if (slot.value == none) {
            slot = {tagOf(hash), value};
            added();
            return value;
        }
        return slot.value;
    }

    // Stores `value`, replacing the value of an equal key; returns the replaced value or `none`.
    template <typename Equals> std::uint32_t assign(std::uint64_t hash, std::uint32_t value, Equals equals)
    {
        Slot& slot = locate(hash, equals);
        const std::uint32_t previous = slot.value;
        slot = {tagOf(hash), value};
        if (previous == none) {
            added();
        }
        return previous;
    }

    static std::uint64_t hash(const QUuid& id)
    {
        std::uint64_t tail;
        std::memcpy(&tail, id.data4, sizeof tail);
        return mix(std::uint64_t {id.data1} << 32 | std::uint64_t {id.data2} << 16 | id.data3, tail);
    }

    static std::uint64_t hash(QStringView text)
    {
        const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
        std::size_t n = static_cast<std::size_t>(text.size()) * sizeof(char16_t);
        std::uint64_t h = n;
        for (; n >= 16; n -= 16, bytes += 16) {
            h = mix(load(bytes) ^ h, load(bytes + 8));
        }
        std::uint64_t a = 0;
        std::uint64_t b = 0;
        if (n > 0) {
            std::memcpy(&a, bytes, n < 8 ? n : 8);
        }
        if (n > 8) {
            std::memcpy(&b, bytes + 8, n - 8);
        }
        return mix(a ^ h, b ^ n);
    }

private:
    struct Slot {
        std::uint32_t tag = 0;
        std::uint32_t value = none;
    };

    static std::uint64_t load(const unsigned char* p)
    {
        std::uint64_t v;
        std::memcpy(&v, p, sizeof v);
        return v;
    }
    // A multiply-fold mix: every input bit reaches the low bits that pick the slot.
    static std::uint64_t mix(std::uint64_t a, std::uint64_t b)
    {
        const unsigned __int128 product
            = static_cast<unsigned __int128>(a ^ 0xA0761D6478BD642FULL) * (b ^ 0xE7037ED1A0B428DBULL);
        return static_cast<std::uint64_t>(product) ^ static_cast<std::uint64_t>(product >> 64);
    }
    static std::uint32_t tagOf(std::uint64_t hash) { return static_cast<std::uint32_t>(hash >> 32); }

    template <typename Equals> Slot& locate(std::uint64_t hash, Equals equals)
    {
        const auto tag = tagOf(hash);
        for (std::size_t i = tag & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.value == none || (slot.tag == tag && equals(slot.value))) {
                return slot;
            }
        }
    }

    void added()
    {
        // Kept at most four fifths full, so probes stay short and an empty slot always exists.
        if (++m_size * 5 > m_slots.size() * 4) {
            grow(m_size * 2);
        }
    }

    void grow(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity * 4 < expected * 5) {
            capacity *= 2;
        }
        if (capacity <= m_slots.size()) {
            return;
        }
        std::vector<Slot> old(capacity);
        old.swap(m_slots);
        m_mask = capacity - 1;
        // Keys are distinct, so each old slot takes the first free place from its own.
        for (const Slot& slot : old) {
            if (slot.value != none) {
                std::size_t i = slot.tag & m_mask;
                while (m_slots[i].value != none) {
                    i = (i + 1) & m_mask;
                }
                m_slots[i] = slot;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace tobaru
