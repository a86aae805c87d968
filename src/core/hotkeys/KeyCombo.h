#pragma once

#include "core/annotate/InputEvents.h"

#include <QString>
#include <QtGlobal>

namespace scrivio {

// The stored modifier mask of a shortcut. For global shortcuts these name the keys physically
// pressed: control is Ctrl, option is Alt, shift is Shift, command is Super.
namespace ModifierMask {
inline constexpr quint32 command = 0x0100;
inline constexpr quint32 shift = 0x0200;
inline constexpr quint32 option = 0x0800;
inline constexpr quint32 control = 0x1000;
} // namespace ModifierMask

// A shortcut: the program's own (US-layout) key code and a modifier mask.
struct KeyCombo {
    quint32 keyCode = 0;
    quint32 modifiers = 0;

    // The held modifiers as words in Qt's order (Meta, Ctrl, Alt, Shift), each followed by "+", then the
    // key's name: "Ctrl+Alt+A", "Meta+Shift+4".
    QString display() const;

    static quint32 carbonModifiers(Modifiers flags);

    friend bool operator==(const KeyCombo&, const KeyCombo&) = default;
};

} // namespace scrivio
