#pragma once

#include <QString>
#include <QtGlobal>

#include <functional>
#include <optional>
#include <span>

namespace scrivio::KeyNames {

struct SpecialKey {
    quint16 keyCode;
    const char16_t* name;
};

// Keys named the same on every layout: Return, Tab, Space, the deletes, Esc, arrows, Home/End,
// page keys, keypad Enter and F1…F12.
std::span<const SpecialKey> special();

// The special name, else the character the key types in the current layout (upper-cased), else
// "#" and the key code.
QString name(quint32 keyCode);

// The character a key types without modifiers in the current layout, as the layout provider says.
std::optional<QString> layoutCharacter(quint16 keyCode);

// The US layout, which is what the key codes are named after; the provider until another is set.
std::optional<QString> usLayoutCharacter(quint16 keyCode);

using LayoutProvider = std::function<std::optional<QString>(quint16 keyCode)>;
// The window system's keyboard layout, plugged in at launch. An empty provider restores the US one.
void setLayoutProvider(LayoutProvider provider);

} // namespace scrivio::KeyNames
