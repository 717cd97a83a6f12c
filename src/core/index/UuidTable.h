#pragma once

#include <QUuid>

#include <cstdint>
#include <cstring>
#include <vector>

namespace tobaru
{

// A flat open-addressing map from an id to a 32-bit number: the index's hot lookups (an
// entry, account or category by id) cost one hash and a probe or two in one array, where a
// node-based map would chase pointers. Ids need not be random; every byte enters the hash.
class UuidTable
{
public:
    static constexpr std::uint32_t none = 0xFFFFFFFFu;

    explicit UuidTable(std::size_t expected = 0) { reserve(expected); }

    std::size_t size() const { return m_size; }

    // The value stored under `key`, or `none`.
    std::uint32_t find(const QUuid& key) const
    {
        if (m_slots.empty()) {
            return none;
        }
        for (std::size_t i = hash(key) & m_mask;; i = (i + 1) & m_mask) {
            const Slot& slot = m_slots[i];
            if (slot.value == none) {
                return none;
            }
            if (slot.key == key) {
                return slot.value;
            }
        }
    }

    // Stores `value` under `key` unless the key is present; returns the value the key then
    // holds.
    std::uint32_t emplace(const QUuid& key, std::uint32_t value) { return put(key, value, false); }
    // Stores `value` under `key`, replacing what was there; returns the previous value or `none`.
    std::uint32_t assign(const QUuid& key, std::uint32_t value) { return put(key, value, true); }

private:
    struct Slot {
        QUuid key;
        std::uint32_t value = none;
    };

    static std::uint64_t hash(const QUuid& key)
    {
        std::uint64_t tail;
        std::memcpy(&tail, key.data4, sizeof tail);
        std::uint64_t h = (std::uint64_t {key.data1} << 32 | std::uint64_t {key.data2} << 16 | key.data3)
            ^ (tail * 0x9E3779B97F4A7C15ULL);
        h ^= h >> 31;
        h *= 0xBF58476D1CE4E5B9ULL;
        h ^= h >> 29;
        return h;
    }

    void reserve(std::size_t expected)
    {
        std::size_t capacity = 16;
        while (capacity < expected * 2) {
            capacity *= 2;
        }
        if (capacity <= m_slots.size()) {
            return;
        }
        std::vector<Slot> old = std::move(m_slots);
        m_slots.assign(capacity, Slot {});
        m_mask = capacity - 1;
        m_size = 0;
        for (const Slot& slot : old) {
            if (slot.value != none) {
                put(slot.key, slot.value, true);
            }
        }
    }

    std::uint32_t put(const QUuid& key, std::uint32_t value, bool replace)
    {
        if ((m_size + 1) * 2 > m_slots.size()) {
            reserve(m_size + 1);
        }
        for (std::size_t i = hash(key) & m_mask;; i = (i + 1) & m_mask) {
            Slot& slot = m_slots[i];
            if (slot.value == none) {
                slot.key = key;
                slot.value = value;
                ++m_size;
                return replace ? none : value;
            }
            if (slot.key == key) {
                const std::uint32_t previous = slot.value;
                if (replace) {
                    slot.value = value;
                }
                return previous;
            }
        }
    }

    std::vector<Slot> m_slots;
    std::size_t m_mask = 0;
    std::size_t m_size = 0;
};

} // namespace tobaru
