#pragma once

#include <QtGlobal>

#include <optional>

namespace scrivio::KeyCodeTable {

// The program's key codes are US-layout positions; X keycodes (evdev scancode + 8) are physical
// positions too, so one table translates both ways on any layout.
std::optional<quint8> xKeycode(quint32 keyCode);
std::optional<quint32> keyCode(quint8 xKeycode);

} // namespace scrivio::KeyCodeTable
