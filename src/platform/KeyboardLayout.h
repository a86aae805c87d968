#pragma once

#include <QString>

#include <optional>

namespace scrivio {

// The character a key types in the current layout without modifiers, for naming keys.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    virtual std::optional<QString> character(quint16 keyCode) const = 0;
};

} // namespace scrivio
