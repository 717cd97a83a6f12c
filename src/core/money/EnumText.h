#pragma once

#include <QString>
#include <QStringView>

#include <array>
#include <cstddef>
#include <optional>
#include <span>
#include <string_view>

namespace tobaru
{

// The raw text and the title of every case of an enumeration, in declaration order. Each
// enumeration of the data model specialises it with two arrays of `std::string_view`:
// `rawValues` (the case names: the coded JSON form and the `id`) and `titles` (UTF-8, shown
// to the user). The cases are numbered 0, 1, 2... in declaration order.
template <typename E> struct EnumInfo;

template <typename E>
concept RawEnum = requires
{
    EnumInfo<E>::rawValues;
};

template <RawEnum E> constexpr std::size_t caseCount = EnumInfo<E>::rawValues.size();

template <RawEnum E>
inline constexpr std::array<E, caseCount<E>> enumCases = [] {
    std::array<E, caseCount<E>> cases {};
    for (std::size_t i = 0; i < cases.size(); ++i) {
        cases[i] = static_cast<E>(i);
    }
    return cases;
}();

// Every case in declaration order.
template <RawEnum E> constexpr std::span<const E> allCases()
{
    return enumCases<E>;
}

// The case name as ASCII bytes.
template <RawEnum E> constexpr std::string_view rawName(E value)
{
    return EnumInfo<E>::rawValues[static_cast<std::size_t>(value)];
}

template <RawEnum E> QString rawValue(E value)
{
    const std::string_view name = rawName(value);
    return QString::fromLatin1(name.data(), static_cast<qsizetype>(name.size()));
}

// The name shown to the user.
template <RawEnum E> QString title(E value)
{
    const std::string_view text = EnumInfo<E>::titles[static_cast<std::size_t>(value)];
    return QString::fromUtf8(text.data(), static_cast<qsizetype>(text.size()));
}

// Exactly the case names, letter case included; any other text (a title, "") gives no value.
template <RawEnum E> constexpr std::optional<E> fromRaw(std::string_view text)
{
    for (std::size_t i = 0; i < caseCount<E>; ++i) {
        if (EnumInfo<E>::rawValues[i] == text) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

template <RawEnum E> std::optional<E> fromRaw(QStringView text)
{
    for (std::size_t i = 0; i < caseCount<E>; ++i) {
        const std::string_view name = EnumInfo<E>::rawValues[i];
        if (text == QLatin1StringView(name.data(), static_cast<qsizetype>(name.size()))) {
            return static_cast<E>(i);
        }
    }
    return std::nullopt;
}

} // namespace tobaru
