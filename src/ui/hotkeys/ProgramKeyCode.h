#pragma once

#include <QtGlobal>

#include <optional>

class QKeyEvent;

namespace scrivio {

// The program's own (US-layout position) key code of a Qt key event: from the physical key where
// the platform knows it, otherwise from the key Qt names, which is what the offscreen tests send.
std::optional<quint32> programKeyCode(const QKeyEvent& event);

} // namespace scrivio
