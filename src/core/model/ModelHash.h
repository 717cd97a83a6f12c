#pragma once

#include "model/PackedList.h"
#include "model/PackedText.h"
#include "money/Decimal.h"
#include "money/EnumText.h"
#include "money/Instant.h"

#include <QHashFunctions>
#include <QList>
#include <QString>
#include <QUuid>

#include <optional>

namespace tobaru
{

// Feeds fields into one hash, in the order given; the entities' qHash functions hash every
// stored field in declaration order with it. Decimals hash by value (1.5 and 1.50 alike).
class ModelHash
{
public:
    explicit ModelHash(size_t seed)
        : m_seed(seed)
    {
    }

    ModelHash& add(const QUuid& v) { return mix(::qHash(v)); }
    ModelHash& add(const QString& v) { return mix(::qHash(v)); }
    // Packed texts and lists hash as the QString, std::optional<QString> or QList they stand for.
    ModelHash& add(const PackedText& v) { return mix(::qHash(v.view())); }
    ModelHash& add(const OptionalText& v) { return v ? add(*v) : mix(0); }
    ModelHash& add(const Decimal& v) { return mix(v.hash()); }
    ModelHash& add(Instant v) { return mix(::qHash(static_cast<qint64>(v.microseconds()))); }
    ModelHash& add(bool v) { return mix(v ? 1u : 2u); }
    template <RawEnum E> ModelHash& add(E v) { return mix(static_cast<size_t>(v) + 1); }
    template <typename T> ModelHash& add(const std::optional<T>& v) { return v ? add(*v) : mix(0); }
    template <typename T> ModelHash& add(const QList<T>& list) { return addList(list); }
    template <typename T> ModelHash& add(const PackedList<T>& list) { return addList(list); }

    size_t result() const { return m_seed; }

private:
    template <typename List> ModelHash& addList(const List& list)
    {
        mix(static_cast<size_t>(list.size()));
        for (const auto& element : list) {
            mixElement(element);
        }
        return *this;
    }
    template <typename T> void mixElement(const T& element)
    {
        if constexpr (requires { add(element); }) {
            add(element);
        } else {
            mix(qHash(element, 0));
        }
    }
    ModelHash& mix(size_t h)
    {
        m_seed ^= h + 0x9e3779b97f4a7c15ULL + (m_seed << 6) + (m_seed >> 2);
        return *this;
    }

    size_t m_seed;
};

} // namespace tobaru
