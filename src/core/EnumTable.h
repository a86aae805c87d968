#pragma once

#include <QString>
#include <QStringView>

#include <optional>
#include <span>

namespace scrivio {

// Enumerations whose raw value is what the settings store holds (and, for tools, what a key names).
// Each enumeration specialises enumCases<E>() with one table; raw values, labels, the order of
// pickers and parsing all come from it.
template <typename E> struct EnumCase {
    E value;
    const char16_t* raw;
    const char16_t* label = u"";
};

template <typename E> std::span<const EnumCase<E>> enumCases();

template <typename E> const EnumCase<E>& enumCase(E value)
{
    for (const auto& c : enumCases<E>())
        if (c.value == value)
            return c;
    return enumCases<E>().front();
}

template <typename E> QString rawValue(E value)
{
    return QString::fromUtf16(enumCase(value).raw);
}
template <typename E> QString label(E value)
{
    return QString::fromUtf16(enumCase(value).label);
}

template <typename E> std::optional<E> fromRaw(QStringView raw)
{
    for (const auto& c : enumCases<E>())
        if (raw == QStringView(c.raw))
            return c.value;
    return std::nullopt;
}

template <typename E> E fromRaw(QStringView raw, E fallback)
{
    return fromRaw<E>(raw).value_or(fallback);
}

} // namespace scrivio
