#pragma once

#include "core/hotkeys/KeyCombo.h"

#include <Qt>

#include <optional>

namespace scrivio {

// What the shortcut recorder does with a key pressed while it records.
namespace ShortcutRecording {

enum class Step {
    cancel, // Esc: stop, nothing stored
    remove, // ⌫: store the removal and stop
    store,  // a combination with a modifier, or F1 to F12 alone: store it and stop
    refuse, // a plain key: beep and keep recording
    ignore, // a modifier key on its own: keep recording, it is part of what comes
};

struct Outcome {
    Step step = Step::ignore;
    KeyCombo combo; // for store
};

// The key by the program's key code (none for a key the program has no code for), with the modifier
// keys held as a stored mask.
Outcome keyPressed(std::optional<quint32> keyCode, quint32 modifiers);

// The modifier keys physically held, as global shortcuts store them: Super is command, Ctrl is
// control, Alt is option.
quint32 physicalModifiers(Qt::KeyboardModifiers held);

} // namespace ShortcutRecording
} // namespace scrivio
