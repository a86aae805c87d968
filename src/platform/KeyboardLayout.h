#pragma once

#include <QString>

#include <optional>

namespace scrivio {

// The character a key types in the current layout without modifiers, for naming keys.
class KeyboardLayout {
public:
    virtual ~KeyboardLayout() = default;
    virtual std::optional<QString> character(quint16 keyCode) const = 0;
    // The program's key code of a key event's native scan code; none when the system has no
    // physical key codes (the offscreen tests).
    virtual std::optional<quint32> keyCodeForScanCode(quint32 scanCode) const = 0;
};

} // namespace scrivio
