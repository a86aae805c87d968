#pragma once

#include "EnumTable.h"

namespace scrivio {

// The eleven user actions, in hot-key number order. The raw value names the action in URLs, in the
// log and in the "hotkey." settings keys.
enum class HotKeyAction {
    annotate,
    highlight,
    spotlight,
    zoom,
    zoomFullScreen,
    keystrokes,
    timer,
    whiteboard,
    blackboard,
    clearAnnotations,
    screenshot,
};

template <> std::span<const EnumCase<HotKeyAction>> enumCases();

// The settings key of an action's stored shortcut.
QString hotKeyPrefsKey(HotKeyAction action);

} // namespace scrivio
