#pragma once

#include <QtGlobal>

// The key codes the core names. A key code is a key's position, the same on every layout; the
// platform layer maps its own codes to these.
namespace scrivio::KeyCodes {

constexpr quint32 kRightBracket = 30;
constexpr quint32 kLeftBracket = 33;
constexpr quint32 kTab = 48;
constexpr quint32 kDelete = 51;
constexpr quint32 kEscape = 53;
constexpr quint32 kForwardDelete = 117;

// Right Super, Super, Shift, Caps Lock, Alt, Ctrl, Right Shift, Right Alt, Right Ctrl and the
// function modifier: they only change what the next key means.
constexpr bool isModifier(quint32 keyCode)
{
    return keyCode >= 54 && keyCode <= 63;
}

} // namespace scrivio::KeyCodes
